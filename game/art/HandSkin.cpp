/*
 * Lists the fields of HandSkin for the reflection system, each under a name spelled exactly as its
 * member, "Title" with its capital included.
 */
#include "game/art/HandSkin.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh::game {

GH_REFLECT(HandSkin)
{
    // The string and the member pointer are separate arguments, so renaming the member leaves the
    // listed name as it was.
    t.Field("id", &HandSkin::id);
    t.Field("Title", &HandSkin::Title);
    t.Field("unlockLevel", &HandSkin::unlockLevel);
    t.Field("secondaryUnlockLevel", &HandSkin::secondaryUnlockLevel);
    t.Field("locked", &HandSkin::locked);
    t.Field("rayColor", &HandSkin::rayColor);
    t.Field("handMaterial", &HandSkin::handMaterial);
    t.Field("sleeveMaterial", &HandSkin::sleeveMaterial);
    t.Field("handPattern", &HandSkin::handPattern);
    t.Field("sleevePattern", &HandSkin::sleevePattern);
    t.Field("handPatternColor", &HandSkin::handPatternColor);
    t.Field("sleevePatternColor", &HandSkin::sleevePatternColor);
}

} // namespace gh::game
