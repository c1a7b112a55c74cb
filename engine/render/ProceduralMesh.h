// Puts a shape of the shape library on its object, for level files:
//   {"type": "ProceduralMesh", "shape": "crate", "size": [1, 1, 1]}
// It fills the object's MeshFilter (adding a MeshFilter and a MeshRenderer when missing).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include <string>

namespace gh {

class ProceduralMesh : public Component {
public:
    std::string shape = "cube";
    Vector3 size{0.0f}; // zero components: the shape's default
    int segments = 0;   // 0: the shape's default
    void Awake() override;
    // Builds the mesh again after a change of the fields; false (logged) for an unknown shape.
    bool Rebuild();
};

} // namespace gh
