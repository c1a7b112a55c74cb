// The reflected types of game/art/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_DECLARE_TYPE(ProceduralModel)
namespace game {
GH_DECLARE_TYPE(TownBuildingModel)
GH_DECLARE_TYPE(TownSpinner)
GH_DECLARE_TYPE(LevelEnvironment)
GH_DECLARE_TYPE(SceneryMotion)
} // namespace game

void RegisterArtTypes()
{
    RegisterProceduralModelType();
    game::RegisterTownBuildingModelType();
    game::RegisterTownSpinnerType();
    game::RegisterLevelEnvironmentType();
    game::RegisterSceneryMotionType();
}

} // namespace gh
