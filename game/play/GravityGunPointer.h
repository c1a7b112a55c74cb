// The gravity gun on the player's hand: press to cast the beam and pull the first grabbable it meets to
// the float point, hold to keep (and, with the charge ability, charge) it, release to throw. Works in
// the fixed physics step, reading the primary pointer.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/LevelContracts.h"
#include <vector>

namespace gh {
class Animator;
class Camera;
class FeedbackPlayer;
class GameObject;
class MeshRenderer;
class Renderer;
class Rigidbody;
class ShapeLine;
class SkinnedMeshRenderer;
} // namespace gh

namespace gh::game {

class GravityGunPointer : public Component, public ShootingGun {
public:
    Ref<Animator> animator;
    Ref<ShapeLine> AimLine;
    Ref<GameObject> AimStart;
    Ref<GameObject> EndTarget;
    Ref<GameObject> FloatPoint;
    Ref<GameObject> LookAt;
    float LaunchSpeed = 20;
    Ref<SkinnedMeshRenderer> handMesh;
    Ref<MeshRenderer> sleeveMesh;
    Ref<GameObject> target;
    Ref<Rigidbody> targetBody;
    Ref<Camera> cam;
    bool isLaunching = false;
    bool isAttracting = false;
    bool mouseWasDownThisFrame = false;
    Vector2 mouseStart{0, 0};
    Vector2 grabDirectOffset{0, 0};
    bool canShoot = true;
    Ref<GameObject> chargeFX;
    EventList<> OnGrab;
    float grabTime = -1;
    bool fullyCharged = false;
    Ref<FeedbackPlayer> GrabFeedback;
    Ref<FeedbackPlayer> ThrowFeedback;

    void Start() override;
    void FixedUpdate() override;

    void Attract();
    void Throw();
    void Release();
    void ThumbsUp();
    void SetCanShoot(bool on) override { canShoot = on; }
    void showUpgradeAbilityFX();

    // Where the held object is carried: the float point, lowered for a tall object (an enemy with its
    // arms up) so that its top stays under the HUD and inside the picture.
    Vector3 HoldPoint() const;
    // The held object has reached its hold point (only then is it thrown).
    bool HeldArrived() const;
    // The highest share of the screen's height a held object's top may reach.
    static constexpr float kHeldTopViewport = 0.84f;

private:
    void Charge();
    bool pressOnButton_ = false; // this press began on a screen button: it is the button's, not the gun's
    void Grab(GameObject& hit, Vector2 pointer, bool pressStep);
    void PointAt(const Vector3& worldPoint);
    void SetBeam(const Vector3& from, const Vector3& to);
    void ShowBeam(bool on);
    void ShowEndTarget(bool on);
    void SetPose(const char* name, bool on);
    void MeasureHeld();

    float heldTop_ = 0; // the held object's highest point above its pivot seen while holding it
    std::vector<Ref<Renderer>> heldRenderers_;
    const GameObject* heldRenderersOf_ = nullptr;
    uint64_t heldRenderersEpoch_ = 0;
};

} // namespace gh::game
