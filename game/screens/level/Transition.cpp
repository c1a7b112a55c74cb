/*
 * Makes the transition's wait time reachable by name through reflection.
 */
#include "game/screens/level/Transition.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(Transition) { t.Field("duration", &Transition::duration); }

} // namespace gh::game
