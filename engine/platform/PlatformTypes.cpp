// The reflected types of engine/platform/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_DECLARE_TYPE(VideoPlayer)

void RegisterPlatformTypes()
{
    RegisterVideoPlayerType();
}

} // namespace gh
