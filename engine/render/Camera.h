// A view into the world: perspective or orthographic projection, a viewport rectangle of the screen,
// what it clears to, which layers it sees, and the conversions between screen, viewport and world.
//
// Screen points are pixels with the origin at the bottom-left of the screen, y up; their z is the
// distance in world units in front of the camera (along its forward axis). Viewport points are the
// same in 0..1 of the camera's rectangle.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include <cstdint>

namespace gh {

class World;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Rect {
    static constexpr bool kIsRecord = true;
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0;               // cameras draw in increasing depth order
    uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Rgb(49, 77, 121);
    Rect rect;                     // normalised viewport

    // The camera tagged "MainCamera" (the first found), or null.
    static Camera* main(World& world);
    // The camera tagged "UICamera", or null.
    static Camera* ui(World& world);

    // Pixel size of the camera's viewport on the current screen.
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;
    Rect pixelRect() const;

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // OpenGL conventions (right-handed eye space, clip depth -1..1), for the renderer.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 ProjectionMatrix(float aspectRatio) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space point (left-handed, +z forward) of a viewport point at a given depth.
    Vector3 ViewportToLocal(const Vector3& v) const;
    Matrix4 CameraToWorldNoScale() const;
};

} // namespace gh
