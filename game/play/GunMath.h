// The gravity gun's numbers: how long a hold takes to charge, how the finger's drag moves the aim, and
// how hard a throw pushes. Kept free of objects so the feel can be checked case by case.
#pragma once
#include "engine/core/Math.h"

namespace gh::game {

namespace GunCharge {
// Holding shorter than this never shows the charge effect.
inline constexpr float kChargeStartSeconds = 0.55f;
inline bool CanCharge(int forceLevel) { return forceLevel >= 1; }
// Seconds of holding until full charge: 65 ms less per speed level.
inline float FullChargeSeconds(int speedLevel) { return 2.5f - (float(speedLevel) / 20.0f) * 1.3f; }
// Uniform scale of the charge effect while it grows.
inline float EffectScale(float elapsedSeconds) { return Lerp(0.1f, 0.5f, elapsedSeconds / 3.0f); }
// Factor on the throw direction of a fully charged throw.
inline float ThrowMultiplier(int forceLevel) { return 1.5f + 0.025f * float(forceLevel); }
// Factor on a charged explosive's blast.
inline float ExplosiveMultiplier(int forceLevel) { return 1.0f + 0.05f * float(forceLevel); }
} // namespace GunCharge

namespace GunAim {
// The drag terms of the aim: how far the finger moved from where it went down, exaggerated so a small
// drag on a phone sweeps the whole level. Screen pixels, origin at the bottom left.
struct Drag {
    float dx = 0;
    float dy = 0;
};
Drag DragTerms(Vector2 pointer, Vector2 pressStart, float width, float height);
// Where the beam is cast on screen: the pointer itself in the step of the press, else the dragged aim.
Vector2 CastPoint(Vector2 pointer, Vector2 pressStart, float width, float height, bool pressStep);
// Screen point the hand follows (before it becomes a world point 3 units in front of the camera).
Vector2 FollowPoint(const Drag& drag, Vector2 grabDirectOffset, float width, float height);
// The hand never aims outside this box, however far the finger drags.
Vector3 ClampAimPoint(Vector3 p);
// Offset that keeps the hand pointing where the finger first touched (integer screen halves).
Vector2 GrabDirectOffset(Vector2 pointer, int width, int height);
// Extra turn of the arm after looking at the aim point, so the hand, not the wrist, points there.
inline Quaternion HandTwist() { return Euler(0, -90, 20); }
// Where the hand turns for a thumbs-up: high above, a little to the left.
inline constexpr Vector3 kThumbsUpPoint{-50, 1000, 0};
} // namespace GunAim

namespace GunThrow {
// A held object has arrived when closer than this to the float point; only then is it thrown.
inline constexpr float kArrivedDistance = 0.75f;
// Pull speed: units per physics step.
inline constexpr float kPullPerStep = 0.35f;
// Mass-scaled impulse: flatter sideways and upwards than forwards.
inline Vector3 Impulse(Vector3 direction, float launchSpeed)
{
    return {0.75f * launchSpeed * direction.x, 0.45f * launchSpeed * direction.y, launchSpeed * direction.z};
}
} // namespace GunThrow

} // namespace gh::game
