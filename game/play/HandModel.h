// The player's stylised low-poly hand and sleeve, built under this object when it wakes, so a template
// places the hand without spelling out its mesh and finger bones. Poses are set by name.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <string>

namespace gh {
class AnimatorController;
class GameObject;
class MeshRenderer;
class SkinnedMeshRenderer;
} // namespace gh

namespace gh::game {

class HandModel : public Component {
public:
    Color skin{1.0f, 0.8f, 0.667f, 1.0f};
    Color sleeve{0.26f, 0.47f, 0.9f, 1.0f};
    // Poses the built hand: "Point", "Idle", "ThumbUp", "OK".
    Ref<AnimatorController> controller;
    // Filled when the hand is built.
    Ref<GameObject> rigRoot;
    Ref<SkinnedMeshRenderer> handMesh;
    Ref<MeshRenderer> sleeveMesh;

    void Awake() override;
    // Puts the fingers in a named pose ("Point", "Idle", "ThumbUp", "OK") at once.
    bool Pose(const std::string& name);
};

} // namespace gh::game
