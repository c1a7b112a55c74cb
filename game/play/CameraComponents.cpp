/*
 * Moves cameras and their look targets from per-frame callbacks. `SimpleCameraFollow` works in
 * `LateUpdate`, after the frame's `Update` calls have moved the target, and passes its stored
 * `velocity` through `SmoothDamp` from frame to frame. `SlightlyLookCamera` shifts its target
 * object instead and turns the camera after it. `ExplosionSwitch` keeps one child active by index
 * and runs `CameraShake::Shake` as a coroutine on the shake component.
 */
#include "game/play/CameraComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/play/Movers.h"
#include <algorithm>
#include <cmath>

namespace gh::game {

GH_REFLECT(SimpleCameraFollow)
{
    t.Field("startOffset", &SimpleCameraFollow::startOffset);
    t.Field("target", &SimpleCameraFollow::target);
    t.Field("smooth", &SimpleCameraFollow::smooth);
    t.Field("velocity", &SimpleCameraFollow::velocity);
    t.Field("lockY", &SimpleCameraFollow::lockY);
    t.Field("startPos", &SimpleCameraFollow::startPos);
}
GH_REFLECT(SlightlyLookCamera)
{
    t.Field("Target", &SlightlyLookCamera::Target);
    t.Field("LookAroundFactor", &SlightlyLookCamera::LookAroundFactor);
    t.Field("ScreenDeadZonePercent", &SlightlyLookCamera::ScreenDeadZonePercent);
    t.Field("SlerpSpeed", &SlightlyLookCamera::SlerpSpeed);
    t.Field("startPosTarget", &SlightlyLookCamera::startPosTarget);
}
GH_REFLECT(CameraShake) {}
GH_REFLECT(ExplosionSwitch)
{
    t.Field("cameraShake", &ExplosionSwitch::cameraShake);
    t.Field("selectedExplosion", &ExplosionSwitch::selectedExplosion);
    t.Method("SelectExplosion", &ExplosionSwitch::SelectExplosion);
}
GH_REFLECT_DERIVED(ExplosionSwitchAndroid, ExplosionSwitch) {}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vector3 out = target + (change + temp) * decay;
    // No overshoot past the target.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        // `out` already equals the target here, so this leaves the velocity at zero; the test on
        // `dt` avoids dividing by zero.
        velocity = dt > 0 ? (out - target) / dt : Vector3(0.0f);
    }
    return out;
}

// ---- follow ----

void SimpleCameraFollow::Start()
{
    startPos = transform().position();
    // Replaces any offset set in the content with the distance found at start; without a target
    // the set value stays.
    if (target) startOffset = startPos - target->transform().position();
}

void SimpleCameraFollow::LateUpdate()
{
    if (!target) return;
    Vector3 goal = target->transform().position() + startOffset;
    Vector3 p = SmoothDamp(transform().position(), goal, velocity, smooth, time().deltaTime);
    // The height is overridden after damping, so x and z still follow smoothly.
    if (lockY) p.y = startPos.y;
    transform().SetPosition(p);
}

// ---- glance ----

void SlightlyLookCamera::Start()
{
    if (Target) startPosTarget = Target->transform().position();
}

Vector2 SlightlyLookCamera::Shift(Vector2 pointer, int width, int height) const
{
    auto axis = [](float coordinate, int size, float deadZone, float factor) {
        int half = size / 2;
        if (half <= 0) return 0.0f;
        float d = coordinate - float(half);
        // Inside the dead zone there is no shift; outside it the full distance from the centre
        // counts. With width 1080, zone 0.5 and factor 0.5, a pointer at 810 gives 0, one at 864
        // gives 0.3, and the edge gives 0.5.
        if (std::abs(d) / float(half) <= deadZone) return 0.0f;
        return factor * std::clamp(d, -float(half), float(half)) / float(half);
    };
    return {axis(pointer.x, width, ScreenDeadZonePercent.x, LookAroundFactor.x),
            axis(pointer.y, height, ScreenDeadZonePercent.y, LookAroundFactor.y)};
}

void SlightlyLookCamera::Update()
{
    if (!InPlay() || !Target) return;
    Input& input = world().Sub<Input>();
    Transform& t = Target->transform();
    if (input.GetMouseButton(0)) {
        Screen& screen = world().Sub<Screen>();
        Vector2 s = Shift(input.mousePosition(), screen.width, screen.height);
        t.SetPosition(Vector3(startPosTarget.x + s.x, startPosTarget.y + s.y, t.position().z));
    } else {
        // Releasing the press puts the target back at once; the camera's own turn below is what
        // eases the view home.
        t.SetPosition(startPosTarget);
    }
    Vector3 look = t.position() - transform().position();
    if (SqrMagnitude(look) < 1e-8f) return;
    // Turns by a fraction of the remaining angle: at speed 1.2 and 60 frames a second, 2% each
    // frame.
    transform().SetRotation(Slerp(transform().rotation(), LookRotation(look), time().deltaTime * SlerpSpeed));
}

// ---- shake ----

Routine CameraShake::Shake(float duration, float magnitude)
{
    Vector3 rest = transform().localPosition();
    // A short lead-in: the shake reads as a response to the blast, not a part of it.
    float elapsed = -0.15f;
    // Starting below zero lengthens the run by 0.15 s, so the preview's 0.1 s shake lasts about
    // 0.25 s.
    while (elapsed < duration) {
        Random& r = world().Stream("effects");
        float x = r.Range(-0.7f, 0.7f) * magnitude, y = r.Range(-0.7f, 0.7f) * magnitude;
        // The random x and y replace the local ones rather than adding up, so the camera cannot
        // drift; `rest` is restored at the end.
        transform().SetLocalPosition(Vector3(x, y, rest.z));
        elapsed += time().deltaTime;
        co_await NextFrame();
    }
    transform().SetLocalPosition(rest);
}

// ---- explosion preview ----

void ExplosionSwitch::Start() { SelectExplosion(); }

void ExplosionSwitch::SelectExplosion()
{
    Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(i == selectedExplosion);
}

void ExplosionSwitch::ShakeCamera()
{
    if (cameraShake) cameraShake->StartCoroutine(cameraShake->Shake(0.1f, 0.2f));
}

void ExplosionSwitch::Next()
{
    int n = transform().childCount();
    if (n == 0) return;
    ShakeCamera();
    // Wraps at the end: with three children, 2 is followed by 0. The early return above keeps an
    // empty list from selecting anything.
    selectedExplosion = selectedExplosion + 1 >= n ? 0 : selectedExplosion + 1;
    SelectExplosion();
}

void ExplosionSwitch::Previous()
{
    int n = transform().childCount();
    if (n == 0) return;
    ShakeCamera();
    selectedExplosion = selectedExplosion - 1 < 0 ? n - 1 : selectedExplosion - 1;
    SelectExplosion();
}

void ExplosionSwitch::Update()
{
    Input& input = world().Sub<Input>();
    if (input.GetKeyDown(KeyCode::E)) Next();
    if (input.GetKeyDown(KeyCode::Q)) Previous();
}

// Does not call the base `Update`, so the E and Q keys have no effect here.
void ExplosionSwitchAndroid::Update()
{
    if (world().Sub<Input>().GetMouseButtonDown(0)) Next();
}

} // namespace gh::game
