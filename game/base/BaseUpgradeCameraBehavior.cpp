/*
 * Moves the camera between its resting position and a building by coroutine, with an easing curve
 * shaping both flights. Start looks up the camera and animator on the same object and sets the
 * field of view once from the screen's aspect. The upgrade manager calls PlayZoomSequence, while
 * the intro's end goes the other way, through OnIntroDone to the manager. The return flight ends
 * at the position read when the zoom was requested.
 */
#include "game/base/BaseUpgradeCameraBehavior.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/base/BaseUpgradeManager.h"
#include "game/base/UpgradableBuilding.h"
#include <algorithm>
#include <cmath>

namespace gh::game {

GH_REFLECT(CurveKey)
{
    t.Field("time", &CurveKey::time);
    t.Field("value", &CurveKey::value);
}

GH_REFLECT(EaseCurve) { t.Field("keys", &EaseCurve::keys); }

GH_REFLECT(BaseUpgradeCameraBehavior)
{
    t.Field("distanceFromAnchor", &BaseUpgradeCameraBehavior::distanceFromAnchor);
    t.Field("zoomAnimationCurve", &BaseUpgradeCameraBehavior::zoomAnimationCurve);
    t.Field("camera", &BaseUpgradeCameraBehavior::camera);
    t.Field("animator", &BaseUpgradeCameraBehavior::animator);
    t.Field("playedEndFade", &BaseUpgradeCameraBehavior::playedEndFade);
    t.Method("OnIntroDone", &BaseUpgradeCameraBehavior::OnIntroDone);
}

float EaseCurve::Evaluate(float t) const
{
    if (keys.empty()) return t;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& a = keys[i - 1];
        const CurveKey& b = keys[i];
        if (t > b.time) continue;
        float span = b.time - a.time;
        // Two keys at the same time would divide by zero; u = 1 jumps to the later key's value
        // instead.
        float u = span > 0 ? (t - a.time) / span : 1.0f;
        // Smoothstep flattens the slope at both keys: a quarter of the way (u = 0.25) gives 0.156,
        // halfway stays 0.5.
        u = u * u * (3 - 2 * u);
        return a.value + (b.value - a.value) * u;
    }
    return keys.back().value;
}

float BaseUpgradeCameraBehavior::FieldOfViewFor(float focalLengthMm)
{
    // Half the sensor height over the focal length is the tangent of half the angle: 7.5 mm gives
    // about 53.3 degrees, 8.07 mm about 50.
    return 2.0f * std::atan(kSensorHeightMm * 0.5f / focalLengthMm) * kRad2Deg;
}

void BaseUpgradeCameraBehavior::Start()
{
    camera = gameObject().GetComponent<Camera>();
    animator = gameObject().GetComponent<Animator>();
    if (camera) camera->fieldOfView = FieldOfViewFor(FocalLengthFor(camera->aspect()));
}

void BaseUpgradeCameraBehavior::OnIntroDone()
{
    if (BaseUpgradeManager* manager = BaseUpgradeManager::Instance.get()) manager->OnIntroIsOver();
}

void BaseUpgradeCameraBehavior::PlayZoomSequence(UpgradableBuilding& building, float sequenceDuration)
{
    Vector3 start = transform().position();
    Vector3 anchor = building.CameraAnchor ? building.CameraAnchor->transform().position() : building.transform().position();
    StartCoroutine(ZoomSequence(start, anchor + distanceFromAnchor, sequenceDuration));
}

Routine BaseUpgradeCameraBehavior::ZoomSequence(Vector3 start, Vector3 target, float sequenceDuration)
{
    zooming_ = true;
    // The animator is off for the whole flight so that it can't drive the camera against the
    // positions set below; it comes back on after the return.
    if (animator) animator->SetEnabled(false);
    float zoomTime = sequenceDuration * 0.25f;
    float t = 0;
    while (t < zoomTime) {
        t += time().deltaTime;
        // The last step can carry t past zoomTime, and a curve can overshoot; the clamp keeps the
        // camera between start and target.
        float k = std::clamp(zoomAnimationCurve.Evaluate(t / zoomTime), 0.0f, 1.0f);
        transform().SetPosition(start + (target - start) * k);
        co_await NextFrame();
    }
    // Four seconds split into 1 in, 2 held and 1 out. The hold is rounded down to whole seconds,
    // so 5 seconds gives 1.25 + 2 + 1.25 = 4.5.
    co_await Wait(std::floor(sequenceDuration * 0.5f));
    t = 0;
    while (t < zoomTime) {
        t += time().deltaTime;
        float k = std::clamp(zoomAnimationCurve.Evaluate(t / zoomTime), 0.0f, 1.0f);
        transform().SetPosition(target + (start - target) * k);
        co_await NextFrame();
    }
    if (animator) animator->SetEnabled(true);
    zooming_ = false;
}

} // namespace gh::game
