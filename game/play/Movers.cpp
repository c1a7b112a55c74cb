/*
 * Moves, starts, hides or removes the object each component sits on. SineMove and Rotator run from
 * the first frame, while the two DontStart components hold their motor or tween back and poll
 * InPlay until play begins. Their started flag makes that release happen once.
 */
#include "game/play/Movers.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"
#include <cmath>

namespace gh::game {

GH_REFLECT(SineMove)
{
    t.Field("duration", &SineMove::duration);
    t.Field("offset", &SineMove::offset);
    t.Field("values", &SineMove::values);
    t.Field("startPos", &SineMove::startPos);
    t.Field("startTime", &SineMove::startTime);
}
GH_REFLECT(Rotator) { t.Field("rotationSpeed", &Rotator::rotationSpeed); }
GH_REFLECT(DontStartMotorUntilPlay)
{
    t.Field("motorStartForce", &DontStartMotorUntilPlay::motorStartForce);
    t.Field("started", &DontStartMotorUntilPlay::started);
}
GH_REFLECT(DontStartTweenUntilPlay) { t.Field("started", &DontStartTweenUntilPlay::started); }
GH_REFLECT(AutoDestroy)
{
    t.Field("maxLifeSeconds", &AutoDestroy::maxLifeSeconds);
    t.Field("startTime", &AutoDestroy::startTime);
}
GH_REFLECT(AudioInAnimation) {}
GH_REFLECT(DeactivateMeshRendererOnStart) {}

bool InPlay()
{
    GameManager* gm = GameManager::Instance.get();
    // Without a game manager this is false, so the waiting components keep waiting.
    return gm && gm->currentState() == State::Playing;
}

void SineMove::Start()
{
    startPos = transform().position();
    startTime = time().time;
}

Vector3 SineMove::PositionAt(float now) const
{
    // A zero period would divide by zero: such a mover stands still.
    if (duration == 0) return startPos;
    // The offset is in seconds, like the duration. With a duration of 4, no offset and values of
    // (0, 2, 0), the mover is 2 above its start after 1 s, 2 below after 3 s and back at 4 s.
    return startPos + values * std::sin(6.2831853f * (now - startTime + offset) / duration);
}

// Computed from the clock and not added up per frame, so no drift builds up; any other change to
// the position is overwritten.
void SineMove::Update() { transform().SetPosition(PositionAt(time().time)); }

void Rotator::Update() { transform().Rotate(Vector3(0, -rotationSpeed * time().deltaTime, 0), Space::Self); }

void DontStartMotorUntilPlay::Awake()
{
    if (auto* hinge = gameObject().GetComponent<HingeJoint>()) {
        // Despite its name, the field keeps the motor's target velocity. It must be saved before
        // the next line zeroes it.
        motorStartForce = hinge->motor.targetVelocity;
        hinge->motor.targetVelocity = 0;
    }
}

void DontStartMotorUntilPlay::Update()
{
    if (started || !InPlay()) return;
    if (auto* hinge = gameObject().GetComponent<HingeJoint>()) {
        hinge->motor.targetVelocity = motorStartForce;
        // A body at rest may have gone to sleep and would not respond to the new motor speed by
        // itself.
        if (auto* rb = gameObject().GetComponent<Rigidbody>()) rb->WakeUp();
    }
    // Set even when there is no hinge, so the lookup is not repeated each frame.
    started = true;
}

void DontStartTweenUntilPlay::Start()
{
    if (auto* anim = gameObject().GetComponent<TweenAnimation>()) anim->Pause();
}

void DontStartTweenUntilPlay::Update()
{
    if (started || !InPlay()) return;
    started = true;
    if (auto* anim = gameObject().GetComponent<TweenAnimation>()) anim->Play();
}

void AutoDestroy::Awake() { startTime = time().time; }

void AutoDestroy::Update()
{
    // With the default of 10, an object that woke at 3 s goes in the first update after 13 s.
    if (time().time > startTime + maxLifeSeconds) world().Destroy(gameObject());
}

// Leaves the parent as soon as it is enabled, so destroying or switching off that parent no longer
// affects this object.
void AudioInAnimation::OnEnable() { transform().SetParent(nullptr, true); }

void DeactivateMeshRendererOnStart::Start()
{
    // Only the drawing stops; the object and its other components stay active.
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

} // namespace gh::game
