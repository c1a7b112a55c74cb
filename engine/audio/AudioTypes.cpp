// The reflected types of engine/audio/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_DECLARE_TYPE(AudioClip)
GH_DECLARE_TYPE(AudioListener)
GH_DECLARE_TYPE(AudioSource)

void RegisterAudioTypes()
{
    RegisterAudioClipType();
    RegisterAudioListenerType();
    RegisterAudioSourceType();
}

} // namespace gh
