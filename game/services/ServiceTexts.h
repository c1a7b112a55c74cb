// Texts for the screens the services draw themselves (advert card, consent): the game core's text
// table when there is one, else the shipped table read once for this world.
#pragma once
#include <string>

namespace gh {
class World;
}

namespace gh::game {
std::string ServiceText(World& world, const std::string& id);
}
