// The types these tests reflect for their fixtures, registered by the test program's start-up.
#include "engine/reflect/TypeRegistry.h"

namespace gh {
namespace test {
GH_DECLARE_TYPE(TestSkin)
GH_DECLARE_TYPE(Probe)
GH_DECLARE_TYPE(TickCounter)
} // namespace test

void RegisterTestTypes()
{
    test::RegisterTestSkinType();
    test::RegisterProbeType();
    test::RegisterTickCounterType();
}

} // namespace gh
