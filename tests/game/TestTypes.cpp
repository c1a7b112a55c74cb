// The types these tests reflect for their fixtures, registered by the test program's start-up.
#include "engine/reflect/TypeRegistry.h"

namespace gh {
GH_DECLARE_TYPE(PoseProbe)
namespace game::test {
GH_DECLARE_TYPE(TestEnemy)
GH_DECLARE_TYPE(TestSpawner)
GH_DECLARE_TYPE(TestGrabbable)
GH_DECLARE_TYPE(TestPlayer)
} // namespace game::test

void RegisterTestTypes()
{
    RegisterPoseProbeType();
    game::test::RegisterTestEnemyType();
    game::test::RegisterTestSpawnerType();
    game::test::RegisterTestGrabbableType();
    game::test::RegisterTestPlayerType();
}

} // namespace gh
