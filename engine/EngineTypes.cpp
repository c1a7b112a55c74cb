/*
 * Runs each folder's type registration, then passes the one start-up WorldSetup to the installers
 * for scene files, wired calls and layer names. Sound clips are the exception: their provider is
 * registered without that setup object.
 */
#include "engine/EngineTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/WorldSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Codecs.h"
#include "engine/reflect/SceneFiles.h"

namespace gh {

// One list per folder, in the folder's <Folder>Types.cpp.
void RegisterPlatformTypes();
void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterAudioTypes();
void RegisterAnimTypes();

void RegisterEngineTypes()
{
    RegisterPlatformTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterAnimTypes();
    WorldSetup& setup = WorldSetup::Startup();
    InstallSceneFiles(setup);
    detail::InstallWiredCalls(setup);
    InstallLayerNames(setup);
    RegisterAudioClipProvider();
}

} // namespace gh
