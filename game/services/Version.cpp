/*
 * Holds the build number's value, so changing it recompiles one source.
 */
#include "game/services/Version.h"

namespace gh::game {
const int kVersionNumber = 122;
}
