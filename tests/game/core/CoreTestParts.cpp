/*
 * Registers the test components' fields by name with the reflection system, including fields they
 * inherit from the game's own contracts, such as isAlive and count.
 */
#include "engine/reflect/TypeRegistry.h"
#include "tests/game/core/CoreTestWorld.h"

namespace gh::game::test {

GH_REFLECT(TestEnemy) { t.Field<bool>("isAlive", &TestEnemy::isAlive); }
GH_REFLECT(TestSpawner)
{
    t.Field<int32_t>("count", &TestSpawner::count);
    t.Field<float>("startDelay", &TestSpawner::startDelay);
}
GH_REFLECT(TestGrabbable) { t.Field<bool>("innerPart", &TestGrabbable::innerPart); }
GH_REFLECT(TestPlayer) { t.Field<bool>("isDead", &TestPlayer::isDead); }

} // namespace gh::game::test
