// Object templates and data assets from content/, and copying templates into a scene.
//
// A template file (content/templates/crate.json) describes one object tree:
//   {"format": 1, "name": "Crate", "tag": "Pickup", "layer": "Props",
//    "position": [0, 0, 0], "rotation": [0, 45, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Rigidbody", "mass": 2}],
//    "children": [{"name": "Lid", ...},
//                 {"template": "templates/nail", "name": "Nail", "position": [0, 1, 0],
//                  "components": [{"type": "Rigidbody", "mass": 0.1}],   // overrides by type
//                  "overrides": {"Head": {"scale": 2}}}]}                  // overrides by child path
// A data asset file (content/materials/wood.json) is {"format": 1, "type": "Material", <fields>}.
// A scene file (content/scenes/Main.json) is {"format": 1, "objects": [<object>, ...]}.
//
// Reading and writing trees is in ObjectTree.h, the libraries that load by name in Libraries.h, copying
// in Instantiate.h; "#path" and "@name" references resolve in References.cpp, scenes in SceneFiles.cpp.
#pragma once
#include "engine/reflect/Instantiate.h"
#include "engine/reflect/Libraries.h"
#include "engine/reflect/ObjectTree.h"
