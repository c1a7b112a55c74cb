// Meshes by name, for content: "cube", "sphere", "capsule", "cylinder", "cone", "plane", "quad",
// "wedge", "torus" and the art kit's props ("crate", "barrel", "plank", "wall", "ground_tile",
// "railing", "stairs", "building", "hoop"). A zero size means the shape's own default size. Meshes are
// cached by name and size and shared.
#pragma once
#include "engine/render/Mesh.h"
#include <string>
#include <vector>

namespace gh {

class ShapeLibrary {
public:
    static MeshPtr Build(const std::string& shape, const Vector3& size, std::string& error, int segments = 0);
    static std::vector<std::string> Names();
};

} // namespace gh
