// The game's build number, written to the saved progress at every start.
#pragma once

namespace gh::game {
extern const int kVersionNumber;
}
