// Meshes by name, for content: the primitives "cube", "sphere", "capsule", "cylinder", "cone",
// "plane", "quad", "wedge", "torus", and whatever shapes the game registers (its props). A zero size
// means the shape's own default size. Meshes are cached by name and size and shared.
#pragma once
#include "engine/render/Mesh.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {

class ShapeLibrary {
public:
    // Makes a mesh of the given size (zero parts: the shape's default) and segment count (0: default).
    using Maker = std::function<MeshPtr(const Vector3& size, int segments)>;
    // A name already taken is replaced.
    static void Register(const std::string& name, Maker make);
    static MeshPtr Build(const std::string& shape, const Vector3& size, std::string& error, int segments = 0);
    static std::vector<std::string> Names();
};

} // namespace gh
