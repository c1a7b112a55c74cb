// Scenes as data: a scene name without a code builder is read from content/scenes/<name>.json.
#pragma once

namespace gh {

// Makes worlds load and probe scenes from their content folder's scenes/ files.
void InstallSceneFiles();

} // namespace gh
