/*
 * Turns pointer presses into picking up, carrying and throwing objects. FixedUpdate reads the
 * button into two flags: isAttracting while the beam is on, isLaunching once the button is let go.
 * Attract casts until Grab takes a target and then pulls it towards HoldPoint, while Charge times
 * the hold from grabTime. Letting go runs Attract once more and then Throw in the same step; a
 * step without attraction goes to Release. target and targetBody are set together in Grab and
 * cleared together by Throw and Release.
 */
#include "game/play/GravityGunPointer.h"
#include "game/play/Explosion.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/shapes/ShapeLine.h"
#include "game/core/GameManager.h"
#include "game/services/CorePlatform.h"
#include "game/play/Enemy.h"
#include "game/play/Grabbable.h"
#include "game/play/GunMath.h"
#include "game/play/HandModel.h"

namespace gh::game {

namespace {
bool IsPlaying()
{
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->currentState() == State::Playing;
}
} // namespace

void GravityGunPointer::Start()
{
    world().time.targetFrameRate = 60;
    if (!animator) animator = gameObject().GetComponent<Animator>();
    // The hand model is built at run time with its animator on the rig it poses.
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>();
    if (!handMesh) handMesh = gameObject().GetComponentInChildren<SkinnedMeshRenderer>();
    if (!sleeveMesh)
        if (auto* hand = gameObject().GetComponentInChildren<HandModel>()) sleeveMesh = hand->sleeveMesh;
    ShowBeam(false);
    if (!EndTarget) {
        GameObject* marker = world().CreateObject("EndTarget", &transform());
        EndTarget = marker;
    }
    ShowEndTarget(false);
    // Looked up once; without a camera Attract neither casts nor pulls.
    cam = Camera::main(world());
}

void GravityGunPointer::SetPose(const char* name, bool on)
{
    if (animator) animator->SetBool(name, on);
}

void GravityGunPointer::ShowBeam(bool on)
{
    if (AimLine) AimLine->gameObject().SetActive(on);
}

void GravityGunPointer::ShowEndTarget(bool on)
{
    if (EndTarget) EndTarget->SetActive(on);
}

void GravityGunPointer::FixedUpdate()
{
    // While canShoot is false nothing here moves on: a held object is neither pulled nor thrown
    // until it is true again or another method is called directly.
    if (!canShoot) return;
    GameManager* gm = GameManager::Instance.get();
    bool playing = IsPlaying();
    if (!playing && gm && gm->isMousePositionOver2DCollider()) return;

    Input& input = world().Sub<Input>();
    bool up = input.GetMouseButtonUp(0);
    bool held = input.GetMouseButton(0);
    bool down = input.GetMouseButtonDown(0);
    // A tap on a button of the play HUD (the bomb) must not also cast the beam.
    if (down && !isAttracting) pressOnButton_ = gm && gm->isMousePositionOver2DCollider();
    // The whole press is ignored, its release included, so letting go of the button does not count
    // as a throw.
    if (pressOnButton_) {
        if (up || !held) pressOnButton_ = false;
        return;
    }

    bool attractPhase = false;
    if (up) {
        SetPose("Idle", true);
        SetPose("Point", false);
        ShowBeam(false);
        ShowEndTarget(false);
        if (isAttracting) isLaunching = true;
    } else if (held) {
        if (playing) {
            ShowBeam(true);
            ShowEndTarget(true);
        }
        isAttracting = true;
        isLaunching = false;
        attractPhase = true;
    } else {
        // Neither the release nor a held button was seen: if the beam was on, the release was
        // missed, and the block below turns it into a launch.
        attractPhase = isAttracting;
    }

    if (attractPhase && !isLaunching) {
        Charge();
        if (!held) {
            SetPose("Idle", true);
            SetPose("Point", false);
            ShowBeam(false);
            if (isAttracting) isLaunching = true;
        }
    }

    // Comes after the release handling, so a press and a release seen in one step still cast the
    // beam.
    if (down) {
        SetPose("Point", true);
        SetPose("Idle", false);
        ShowBeam(true);
        isAttracting = true;
        mouseWasDownThisFrame = true;
        mouseStart = input.mousePosition();
        if (playing) {
            ShowBeam(true);
            ShowEndTarget(true);
        }
    }

    // Developer keys: the hand's poses for pictures.
    bool keys = GameManager::DeveloperKeys();
    bool keyOK = keys && input.GetKeyDown("o");
    bool keyThumb = keys && input.GetKeyDown("t");
    if (keyOK) SetPose("OK", true);
    if (keyThumb) SetPose("ThumbUp", true);
    if ((keyOK || keyThumb) && LookAt) LookAt->transform().LookAt(GunAim::kThumbsUpPoint);

    // Attract goes first, so a throw is judged on where the object stands after this step's pull.
    if (isAttracting) Attract();
    else Release();
    if (isLaunching) Throw();
}

void GravityGunPointer::Charge()
{
    GameManager* gm = GameManager::Instance.get();
    // Charging needs the effect object, an ability force that allows it and a timed grab; Release
    // puts grabTime back to -1.
    if (!chargeFX || !gm || !GunCharge::CanCharge(gm->chargeAbilityForce) || grabTime == -1) return;
    float elapsed = time().time - grabTime;
    if (elapsed <= GunCharge::kChargeStartSeconds || fullyCharged) return;
    chargeFX->SetActive(true);
    float s = GunCharge::EffectScale(elapsed);
    chargeFX->transform().SetLocalScale(Vector3(s));
    if (elapsed <= GunCharge::FullChargeSeconds(gm->chargeAbilitySpeed)) return;
    fullyCharged = true;
    chargeFX->SetActive(false);
    if (target) {
        if (auto* o = target->GetComponent<Outline>()) o->color = kChargedOutlineColor;
        // Explosive applies this when it goes off: a multiplier of 2 turns a blast of radius 2 and
        // force 700 into one of radius 4 and force 1400.
        if (auto* e = target->GetComponent<Explosive>()) e->forceAndRadiusMultiplier = GunCharge::ExplosiveMultiplier(gm->chargeAbilityForce);
        if (gm->FullyChargedEffect && FloatPoint) {
            GameObject* fx = Instantiate(*gm->FullyChargedEffect, &FloatPoint->transform());
            if (fx && cam) {
                Vector3 p = fx->transform().position();
                fx->transform().SetPosition(MoveTowards(p, cam->transform().position(), 0.5f));
            }
        }
    }
    gm->Haptic(HapticPreset::LightImpact);
}

// Keeps in heldTop_ the greatest height of the drawn object above its pivot: a pivot at 1 and a
// top at 2.5 give 1.5. The value only grows during a hold, so the hold point does not bob up and
// down as the object turns.
void GravityGunPointer::MeasureHeld()
{
    GameObject* t = target.get();
    if (!t) return;
    const float pivotY = t->transform().position().y;
    // The held object's renderers are looked up again only when it or the world's tree changed.
    if (heldRenderersOf_ != t || heldRenderersEpoch_ != world().hierarchyEpoch()) {
        heldRenderers_.clear();
        for (Renderer* r : t->GetComponentsInChildren<Renderer>()) heldRenderers_.emplace_back(r);
        heldRenderersOf_ = t;
        heldRenderersEpoch_ = world().hierarchyEpoch();
    }
    for (const Ref<Renderer>& ref : heldRenderers_) {
        Renderer* r = ref.get();
        if (!r || r->destroyPending() || !r->enabled()) continue;
        Bounds b = r->bounds();
        // Bounds with no size in x and y are passed over, so an empty renderer cannot raise the
        // top.
        if (b.size().x > 0 || b.size().y > 0) heldTop_ = std::max(heldTop_, b.max().y - pivotY);
    }
}

// Gives the place for the held object's pivot: FloatPoint, or lower when the object's top would
// pass kHeldTopViewport on screen. Only the height changes. With the top at world height 5 and the
// limit at that depth at 4.2, the point goes down by 0.8.
Vector3 GravityGunPointer::HoldPoint() const
{
    if (!FloatPoint) return target ? target->transform().position() : transform().position();
    Vector3 p = FloatPoint->transform().position();
    if (!cam || heldTop_ <= 0) return p;
    Vector3 top = p + Vector3(0, heldTop_, 0);
    Vector3 v = cam->WorldToViewportPoint(top);
    // A depth of zero or less is not in front of the camera, so the viewport height means nothing
    // there.
    if (v.z <= 0 || v.y <= kHeldTopViewport) return p;
    Vector3 limit = cam->ViewportToWorldPoint(Vector3(v.x, kHeldTopViewport, v.z));
    p.y -= top.y - limit.y;
    return p;
}

// Measures against HoldPoint and not FloatPoint, since a tall object held lower might never come
// close to FloatPoint itself. A true result also guarantees that FloatPoint exists, which Throw
// relies on.
bool GravityGunPointer::HeldArrived() const
{
    return target && FloatPoint && Distance(target->transform().position(), HoldPoint()) < GunThrow::kArrivedDistance;
}

void GravityGunPointer::PointAt(const Vector3& worldPoint)
{
    if (!LookAt) return;
    Transform& t = LookAt->transform();
    // LookAt sets the rotation afresh, so the twist does not add up from call to call.
    t.LookAt(worldPoint);
    t.SetRotation(t.rotation() * GunAim::HandTwist());
}

void GravityGunPointer::SetBeam(const Vector3& from, const Vector3& to)
{
    if (!AimLine) return;
    if (AimLine->useWorldSpace) {
        AimLine->start = from;
        AimLine->end = to;
        return;
    }
    Transform& t = AimLine->transform();
    AimLine->start = t.InverseTransformPoint(from);
    AimLine->end = t.InverseTransformPoint(to);
}

void GravityGunPointer::Attract()
{
    Input& input = world().Sub<Input>();
    Screen& screen = world().Sub<Screen>();
    const float W = float(screen.width), H = float(screen.height);
    Vector2 p = input.mousePosition();
    GunAim::Drag drag = GunAim::DragTerms(p, mouseStart, W, H);
    Vector3 aimStart = AimStart ? AimStart->transform().position() : transform().position();

    if (!target && cam) {
        Vector2 a = GunAim::CastPoint(p, mouseStart, W, H, mouseWasDownThisFrame);
        Ray ray = cam->ScreenPointToRay(Vector3(a, 0));
        RaycastHit hit;
        if (Physics::Raycast(world(), ray.origin, ray.direction, hit, 5000.0f, kDefaultRaycastLayers)) {
            PointAt(hit.point);
            SetBeam(aimStart, hit.point);
            if (EndTarget) EndTarget->transform().SetPosition(hit.point);
            GameObject* obj = hit.rigidbody ? &hit.rigidbody->gameObject() : &hit.collider->gameObject();
            if (obj->CompareTag("CanGrab")) Grab(*obj, p, mouseWasDownThisFrame);
        } else {
            // Nothing was hit, so an offset from an earlier grab must not shift the hand.
            grabDirectOffset = Vector2(0, 0);
        }
    }

    // Also runs in the step that grabs, where it pulls the object a second time and replaces the
    // hand aim and beam end set above.
    if (cam) {
        Vector2 follow = GunAim::FollowPoint(drag, grabDirectOffset, W, H);
        Vector3 P = GunAim::ClampAimPoint(cam->ScreenToWorldPoint(Vector3(follow, 3.0f)));
        PointAt(P);
        Vector3 end = P;
        if (target && FloatPoint) {
            MeasureHeld();
            Transform& tt = target->transform();
            // The same distance in each physics step gives a steady pull, and MoveTowards stops at
            // the hold point instead of passing it.
            tt.SetPosition(MoveTowards(tt.position(), HoldPoint(), GunThrow::kPullPerStep));
            auto* held = target->GetComponent<Grabbable>();
            end = held ? held->BeamPoint() : tt.position();
        }
        SetBeam(aimStart, end);
        if (EndTarget) EndTarget->transform().SetPosition(end);
    }
    // Cleared at the end, so that CastPoint and Grab treat only the first Attract after a press as
    // the press step.
    mouseWasDownThisFrame = false;
}

void GravityGunPointer::Grab(GameObject& hitObject, Vector2 pointer, bool pressStep)
{
    // The grab contract needs a body to carry; a tagged object without one stays where it is.
    if (!hitObject.GetComponent<Rigidbody>()) return;
    GameObject* t = &hitObject;

    // An enemy with a shield loses the shield first, and the shield becomes the target in its
    // place. A shield without a collider is not taken, and then the enemy itself is grabbed.
    if (Enemy* enemy = t->GetComponent<Enemy>(); enemy && enemy->shieldOfChoice && enemy->shieldHolder
        && enemy->shieldHolder->transform().childCount() > 0) {
        GameObject* shield = enemy->shieldOfChoice.get();
        if (Collider* col = shield->GetComponent<Collider>()) {
            col->SetEnabled(true);
            Rigidbody* rb = shield->GetComponent<Rigidbody>();
            if (!rb) rb = shield->AddComponent<Rigidbody>();
            rb->isKinematic = false;
            if (!shield->GetComponent<Grabbable>()) shield->AddComponent<Grabbable>();
            shield->transform().SetParent(nullptr, true);
            shield->layer = 0;
            t = shield;
            enemy->LooseShield();
        }
    }

    target = t;
    // Not null here: the hit object was checked at the top, and a shield without a body has just
    // been given one.
    targetBody = t->GetComponent<Rigidbody>();
    targetBody->SetVelocity(Vec3::zero);
    // Reset before measuring, as MeasureHeld only raises the value and would keep the last
    // object's height.
    heldTop_ = 0;
    heldRenderersOf_ = nullptr;
    MeasureHeld();
    if (FloatPoint) t->transform().SetPosition(MoveTowards(t->transform().position(), HoldPoint(), GunThrow::kPullPerStep));
    targetBody->useGravity = false;

    SetPose("Point", true);
    ShowBeam(true);
    ShowEndTarget(true);
    if (auto* g = t->GetComponent<Grabbable>()) g->OnGrab();
    grabTime = time().time;
    Screen& screen = world().Sub<Screen>();
    // Only a grab in the press step gets the offset; an object met while dragging starts with
    // none.
    grabDirectOffset = pressStep ? GunAim::GrabDirectOffset(pointer, screen.width, screen.height) : Vector2(0, 0);
    if (GameManager* gm = GameManager::Instance.get(); gm && !kIsAndroid) gm->Haptic(HapticPreset::MediumImpact);
    OnGrab.Invoke();
    if (GrabFeedback) GrabFeedback->PlayFeedbacks();
}

void GravityGunPointer::Throw()
{
    if (target)
        if (auto* g = target->GetComponent<Grabbable>()) g->OnRelease();
    if (targetBody) {
        targetBody->useGravity = true;
        // An object still on its way to the hold point gets no impulse and just drops. The charge
        // is read in here, so it must not be cleared before this block.
        if (HeldArrived()) {
            Vector3 d = -FloatPoint->transform().forward();
            if (fullyCharged) {
                auto* kill = targetBody->gameObject().AddComponent<KillInstantly>();
                // Set right after adding, since the marker reads it in its Start; the marker is
                // removed two seconds later.
                kill->autoRemoveSeconds = 2;
                if (GameManager* gm = GameManager::Instance.get()) d *= GunCharge::ThrowMultiplier(gm->chargeAbilityForce);
            }
            targetBody->AddForce(GunThrow::Impulse(d, LaunchSpeed), ForceMode::Impulse);
        }
        target = nullptr;
        targetBody = nullptr;
        isLaunching = false;
        if (ThrowFeedback) ThrowFeedback->PlayFeedbacks();
    }
    // Reached with an empty beam too, so the charge and isAttracting are reset even when nothing
    // was held.
    if (chargeFX) chargeFX->SetActive(false);
    fullyCharged = false;
    target = nullptr;
    targetBody = nullptr;
    isAttracting = false;
}

// Drops the object without an impulse. FixedUpdate calls this in steps without attraction, so it
// has to work with nothing held.
void GravityGunPointer::Release()
{
    if (chargeFX) {
        chargeFX->SetActive(false);
        fullyCharged = false;
    }
    if (target)
        if (auto* g = target->GetComponent<Grabbable>()) {
            g->OnRelease();
            // Clears the flag even if an override of OnRelease leaves out the base call.
            g->isGrabbed = false;
        }
    if (targetBody) targetBody->useGravity = true;
    target = nullptr;
    targetBody = nullptr;
    isAttracting = false;
    // Keeps Charge from counting until the next grab sets a new time.
    grabTime = -1;
}

void GravityGunPointer::ThumbsUp()
{
    SetPose("ThumbUp", true);
    if (LookAt) LookAt->transform().LookAt(GunAim::kThumbsUpPoint);
}

void GravityGunPointer::showUpgradeAbilityFX()
{
    GameManager* gm = GameManager::Instance.get();
    // Without the effect the haptic is left out as well.
    if (!gm || !gm->AbilityUpgradeEffect) return;
    Vector3 at = AimStart ? AimStart->transform().position() : transform().position();
    Instantiate(*gm->AbilityUpgradeEffect, at, kIdentityRotation);
    gm->Haptic(HapticPreset::Success);
}

GH_REFLECT(GravityGunPointer)
{
    t.Field("animator", &GravityGunPointer::animator);
    t.Field("AimLine", &GravityGunPointer::AimLine);
    t.Field("AimStart", &GravityGunPointer::AimStart);
    t.Field("EndTarget", &GravityGunPointer::EndTarget);
    t.Field("FloatPoint", &GravityGunPointer::FloatPoint);
    t.Field("LookAt", &GravityGunPointer::LookAt);
    t.Field("LaunchSpeed", &GravityGunPointer::LaunchSpeed);
    t.Field("handMesh", &GravityGunPointer::handMesh);
    t.Field("sleeveMesh", &GravityGunPointer::sleeveMesh);
    t.Field("canShoot", &GravityGunPointer::canShoot);
    t.Field("chargeFX", &GravityGunPointer::chargeFX);
    t.Field("OnGrab", &GravityGunPointer::OnGrab);
    t.Field("GrabFeedback", &GravityGunPointer::GrabFeedback);
    t.Field("ThrowFeedback", &GravityGunPointer::ThrowFeedback);
    // Registered by name, these methods can also be called from outside FixedUpdate, so each
    // checks its own references.
    t.Method("Attract", &GravityGunPointer::Attract);
    t.Method("Throw", &GravityGunPointer::Throw);
    t.Method("Release", &GravityGunPointer::Release);
    t.Method("ThumbsUp", &GravityGunPointer::ThumbsUp);
    t.Method("showUpgradeAbilityFX", &GravityGunPointer::showUpgradeAbilityFX);
}

} // namespace gh::game
