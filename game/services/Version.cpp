#include "game/core/Version.h"

namespace gh::game {
const int kVersionNumber = 122;
}
