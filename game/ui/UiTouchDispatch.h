// The touch dispatch every screen controller runs once a frame: at the beginning of the first touch,
// a ray from the controller's UI camera through the touch finds the first 2D collider it meets, and the
// button on that object is pressed. Holding, dragging, a second finger and a touch that began off a
// button and slid onto it press nothing.
//
// Where buttons overlap, the one nearer the camera wins; at the same depth, the one enabled last (a
// popup opened over a screen) wins.
#pragma once
#include "engine/core/Subsystem.h"
#include "engine/core/Math.h"
#include <functional>
#include <string>

namespace gh {
class World;
class Camera;
class GameObject;
}

namespace gh::game {

// How much a controller logs about each touch.
enum class UiTouchLog {
    None,     // the shop
    Touches,  // the level scene, the basket challenge and the developer menu: position, hit, "Touched NAME"
};

// The screen position of the first touch when it began this frame.
bool FirstTouchBegan(World& world, Vector2& screenPosition);

// What a touch on an object with no button is offered to, for the scenes that pass it on (the level
// scene, the basket challenge). The developer tools' secret button fills it in when it wakes.
class UiTouchFallback : public Subsystem {
public:
    explicit UiTouchFallback(World&) {}
    std::function<void(GameObject&)> offer;
};

// The level scene, the basket challenge and the shop. `fallback` is offered the touched object when it
// has no button (the level scene's secret developer button). Returns the touched object, or null.
GameObject* DispatchUiTouch(World& world, const Camera* uiCamera, UiTouchLog log = UiTouchLog::None,
                            const std::function<void(GameObject&)>& fallback = {});

// The base scene: only objects on `layer` answer, through `camera` (the UI camera for the screen's
// buttons, the scene camera for the buildings' world-space buttons). Logs "TOUCHRAY:", "HIT OBJECT:".
GameObject* DispatchUiTouchOnLayer(World& world, const Camera* camera, int layer);
// The base scene on a desktop: the primary mouse button pressed this frame. Logs "MOUSE HIT OBJECT:".
GameObject* DispatchUiMouseOnLayer(World& world, const Camera* camera, int layer);

// The developer menu: a flat 2D ray cast from the camera ray's origin along its x-y direction.
GameObject* DispatchUiTouchFlat(World& world, const Camera* uiCamera);

} // namespace gh::game
