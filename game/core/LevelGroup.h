// One level order: level templates in play order.
#pragma once
#include "engine/reflect/Asset.h"
#include <vector>

namespace gh::game {

class Level;

class LevelGroup : public Asset {
public:
    std::vector<Ref<Level>> levels;
};

} // namespace gh::game
