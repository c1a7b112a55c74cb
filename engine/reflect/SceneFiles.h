// Scenes as data: a scene name without a code builder is read from content/scenes/<name>.json.
#pragma once

namespace gh {

struct WorldSetup;

// Makes the worlds made with `setup` load and probe scenes from their content folder's scenes/ files.
void InstallSceneFiles(WorldSetup& setup);

} // namespace gh
