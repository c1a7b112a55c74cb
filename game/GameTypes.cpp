/*
 * Calls the registration function of each game folder in a fixed order, then registers the game's
 * art and last its three code-built scenes.
 */
#include "game/GameTypes.h"
#include "game/art/GameArt.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/ui/UiTestScreen.h"

namespace gh {

// One list per folder, in the folder's <Folder>Types.cpp.
void RegisterArtTypes();
void RegisterBaseTypes();
void RegisterChallengeTypes();
void RegisterCoreTypes();
void RegisterPlayTypes();
void RegisterRewardTypes();
void RegisterScreenTypes();
void RegisterServiceTypes();
void RegisterToolTypes();
void RegisterUiTypes();

// A new folder's list needs both a declaration above and a call here: without the call the program
// still builds, but this function leaves its types unregistered.
void RegisterGameTypes()
{
    RegisterArtTypes();
    RegisterBaseTypes();
    RegisterChallengeTypes();
    RegisterCoreTypes();
    RegisterPlayTypes();
    RegisterRewardTypes();
    RegisterScreenTypes();
    RegisterServiceTypes();
    RegisterToolTypes();
    RegisterUiTypes();
    RegisterGameArt();
    game::RegisterUiTestScene();
    game::RegisterConsentPreviewScene();
    game::RegisterAdvertPreviewScene();
}

} // namespace gh
