/*
 * Turns a camera's settings and its object's transform into points, rays and matrices. Screen
 * points pass through the pixel rectangle into viewport space, then through a camera-local point
 * at the wanted depth into world space; the reverse conversions run the same steps backwards. The
 * conversions and the view matrix share one scale-free camera transform. Enabling a camera puts it
 * in the world's RenderRegistry, which the tag lookups search first.
 */
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistry.h"

GH_ENUM_NAMES(gh::CameraClearFlags, {{gh::CameraClearFlags::Skybox, "Skybox"}, {gh::CameraClearFlags::SolidColor, "SolidColor"},
                                 {gh::CameraClearFlags::Depth, "Depth"}, {gh::CameraClearFlags::Nothing, "Nothing"}});

namespace gh {

GH_REFLECT(Rect)
{
    t.Field("x", &Rect::x);
    t.Field("y", &Rect::y);
    t.Field("width", &Rect::width);
    t.Field("height", &Rect::height);
}

GH_REFLECT(Camera)
{
    t.Field("orthographic", &Camera::orthographic);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("rect", &Camera::rect);
}

namespace {
// The fallback does not test whether the camera is enabled, so a caller that needs a live one has
// to test the result, as GraphicsDevice::BuildFrame does.
Camera* CameraWithTag(World& world, std::string_view tag)
{
    // Enabled cameras first (the registry), then any tagged object with a camera.
    if (auto* reg = world.GetSubsystem<RenderRegistry>())
        for (Camera* c : reg->cameras)
            if (c->gameObject().CompareTag(tag) && c->isActiveAndEnabled()) return c;
    for (GameObject* go : world.FindGameObjectsWithTag(tag))
        if (auto* c = go->GetComponent<Camera>()) return c;
    return nullptr;
}
} // namespace

Camera* Camera::main(World& world) { return CameraWithTag(world, "MainCamera"); }
Camera* Camera::ui(World& world) { return CameraWithTag(world, "UICamera"); }

Rect Camera::pixelRect() const
{
    Screen& s = world().Sub<Screen>();
    Rect r = rect;
    r.x = std::clamp(r.x, 0.0f, 1.0f);
    r.y = std::clamp(r.y, 0.0f, 1.0f);
    // Width and height are cut to what is left after x and y: x 0.75 with width 0.5 keeps width
    // 0.25, which on an 800-pixel screen gives x 600 and width 200. The one-pixel minimum below
    // keeps aspect() and ScreenToViewportPoint from dividing by zero.
    r.width = std::clamp(r.width, 0.0f, 1.0f - r.x);
    r.height = std::clamp(r.height, 0.0f, 1.0f - r.y);
    return {r.x * float(s.width), r.y * float(s.height), std::max(1.0f, r.width * float(s.width)), std::max(1.0f, r.height * float(s.height))};
}

float Camera::pixelWidth() const { return pixelRect().width; }
float Camera::pixelHeight() const { return pixelRect().height; }
float Camera::aspect() const
{
    Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4 Camera::CameraToWorldNoScale() const
{
    // Built from position and rotation alone: scale would stretch the view and make depths differ
    // from world units.
    return glm::translate(Matrix4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
}

Vector3 Camera::ViewportToLocal(const Vector3& v) const
{
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    // At depth z the view reaches t * z up and down. With a 60 degree field of view t is about
    // 0.577, so at aspect 1 viewport x 0.75 and depth 10 give nx 0.5 and a local x of about 2.89.
    float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return {nx * t * aspect() * v.z, ny * t * v.z, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const
{
    return Vector3(CameraToWorldNoScale() * Vector4(ViewportToLocal(v), 1));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& w) const
{
    Vector3 l = Vector3(glm::inverse(CameraToWorldNoScale()) * Vector4(w, 1));
    if (orthographic) return {(l.x / (orthographicSize * aspect()) + 1) * 0.5f, (l.y / orthographicSize + 1) * 0.5f, l.z};
    float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Points behind the camera mirror through it, as the projection does.
    float z = std::fabs(l.z) < 1e-6f ? 1e-6f : l.z;
    // The returned z is the real depth with its sign, not the tiny substitute, so a negative z
    // tells the caller that the point lies behind the camera.
    return {(l.x / (t * aspect() * z) + 1) * 0.5f, (l.y / (t * z) + 1) * 0.5f, l.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const
{
    Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const
{
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vector3 Camera::WorldToScreenPoint(const Vector3& w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const
{
    Vector3 o = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane));
    // Orthographic rays are parallel and share the forward axis; perspective rays fan out from the
    // camera's position, so the point at depth 1 under the same viewport position fixes the
    // direction.
    Vector3 dir = orthographic ? transform().forward() : Normalized(ViewportToWorldPoint(Vector3(v.x, v.y, 1.0f)) - transform().position());
    return {o, Normalized(dir)};
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Matrix4 Camera::worldToCameraMatrix() const
{
    // Our camera looks along +Z; OpenGL's eye space looks along -Z.
    Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    return flip * glm::inverse(CameraToWorldNoScale());
}

Matrix4 Camera::ProjectionMatrix(float a) const
{
    // Keeps near above zero and far beyond near, since the projections divide by their difference:
    // 0 and 0 become 0.0001 and 0.0011.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) return glm::orthoRH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
    return glm::perspectiveRH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad, a, n, f);
}

Matrix4 Camera::projectionMatrix() const { return ProjectionMatrix(aspect()); }

void Camera::OnEnable() { world().Sub<RenderRegistry>().Add(this); }
void Camera::OnDisable()
{
    if (auto* r = world().GetSubsystem<RenderRegistry>()) r->Remove(this);
}

} // namespace gh
