/*
 * Presses the button under a touch or a mouse click. The dispatchers share one path: take a press
 * that began this frame, cast from the given camera through its screen position, and call OnTouch
 * on the SimpleButton of the object hit. They differ in what they let through and log: one has a
 * fallback, two filter by layer, one casts flat in 2D. No state is kept between calls, so two
 * dispatchers run on the same touch in one frame can both press.
 */
#include "game/ui/UiTouchDispatch.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/ui/SimpleButton.h"
#include <cstdio>

namespace gh::game {
namespace {

std::string HitRecord(const RaycastHit2D& hit)
{
    if (!hit) return "HIT: none";
    return "HIT: " + hit.collider->gameObject().name + " at " + ToText(hit.point, 1) + " distance " + ToText(hit.distance);
}

bool Press(GameObject& object)
{
    if (auto* button = object.GetComponent<SimpleButton>()) {
        button->OnTouch();
        return true;
    }
    return false;
}

RaycastHit2D RayHit(World& world, const Camera& camera, const Vector2& screen)
{
    return Physics2D::GetRayIntersection(world, camera.ScreenPointToRay(Vector3(screen, 0)));
}

} // namespace

// Leaves `screenPosition` unwritten when it returns false, so test the result before using it.
// Only touch 0 is read: a second finger landing while the first is held gives false.
bool FirstTouchBegan(World& world, Vector2& screenPosition)
{
    const Input& input = world.Sub<Input>();
    if (input.touchCount() == 0) return false;
    Touch t = input.GetTouch(0);
    if (t.phase != TouchPhase::Began) return false;
    screenPosition = t.position;
    return true;
}

GameObject* DispatchUiTouch(World& world, const Camera* uiCamera, UiTouchLog log, const std::function<void(GameObject&)>& fallback)
{
    Vector2 pos;
    if (!uiCamera || !FirstTouchBegan(world, pos)) return nullptr;
    RaycastHit2D hit = RayHit(world, *uiCamera, pos);
    if (log == UiTouchLog::Touches) {
        Log::Info("TOUCH " + ToText(pos, 1));
        Log::Info(HitRecord(hit));
    }
    if (!hit) return nullptr;
    GameObject& object = hit.collider->gameObject();
    if (log == UiTouchLog::Touches) Log::Info("Touched " + object.name);
    // An empty `fallback` is skipped. The object is returned whether or not a button was pressed,
    // so non-null means only that something was hit.
    if (!Press(object) && fallback) fallback(object);
    return &object;
}

GameObject* DispatchUiTouchOnLayer(World& world, const Camera* camera, int layer)
{
    Vector2 pos;
    if (!camera || !FirstTouchBegan(world, pos)) return nullptr;
    Ray ray = camera->ScreenPointToRay(Vector3(pos, 0));
    Log::Info("TOUCHRAY:" + ToText(ray.origin));
    RaycastHit2D hit = Physics2D::GetRayIntersection(world, ray);
    if (!hit) return nullptr;
    GameObject& object = hit.collider->gameObject();
    // The layer is tested after the cast, so an object of another layer lying in front swallows
    // the touch; the ray does not look past it.
    if (object.layer != layer) return nullptr;
    Log::Info("HIT OBJECT:" + object.name + " CAMERA:" + camera->gameObject().name);
    Press(object);
    return &object;
}

GameObject* DispatchUiMouseOnLayer(World& world, const Camera* camera, int layer)
{
    const Input& input = world.Sub<Input>();
    if (!camera || !input.GetMouseButtonDown(0, InputClock::Frame)) return nullptr;
    RaycastHit2D hit = RayHit(world, *camera, input.mousePosition());
    if (!hit) return nullptr;
    GameObject& object = hit.collider->gameObject();
    if (object.layer != layer) return nullptr;
    Log::Info("MOUSE HIT OBJECT:" + object.name);
    Press(object);
    return &object;
}

GameObject* DispatchUiTouchFlat(World& world, const Camera* uiCamera)
{
    Vector2 pos;
    if (!uiCamera || !FirstTouchBegan(world, pos)) return nullptr;
    Ray ray = uiCamera->ScreenPointToRay(Vector3(pos, 0));
    Vector2 origin(ray.origin), direction(ray.direction);
    RaycastHit2D hit;
    // A camera looking straight down the z axis gives no flat direction: the cast starts, and ends,
    // inside whatever lies under the touch.
    if (glm::length(direction) < 1e-6f) {
        // The overlap yields a bare collider, so a hit is filled in by hand and the shared code
        // below can treat both cases alike.
        if (Collider2D* c = Physics2D::OverlapPoint(world, origin)) {
            hit.collider = c;
            hit.point = origin;
        }
    } else {
        hit = Physics2D::Raycast(world, origin, direction);
    }
    Log::Info("TOUCH " + ToText(pos, 1));
    Log::Info(HitRecord(hit));
    if (!hit) return nullptr;
    GameObject& object = hit.collider->gameObject();
    Log::Info("Touched " + object.name);
    Press(object);
    return &object;
}

} // namespace gh::game
