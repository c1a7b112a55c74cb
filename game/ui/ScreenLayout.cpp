/*
 * Turns the screen's size and the camera's view into positions, scales and camera settings.
 * ScreenAnchor, the two NoScale components, UiCameraFit and TallScreenFit redo their work each
 * frame and so follow a zoom or a resize, while ForceAspectRatio works once, at Start. UiCameraFit
 * and TallScreenFit both go by FitOrthographicSize, so a group grows with the height its camera
 * gains. ScreenAnchor reads the insets that ScreenSafeArea took from the environment when it was
 * constructed.
 */
#include "game/ui/ScreenLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include <algorithm>
#include <cstdlib>

namespace gh::game {

GH_REFLECT(ScreenAnchor)
{
    t.Field("viewCamera", &ScreenAnchor::viewCamera);
    t.Field("cameraPlaneZ", &ScreenAnchor::cameraPlaneZ);
    t.Field("top", &ScreenAnchor::top);
    t.Field("bottom", &ScreenAnchor::bottom);
    t.Field("left", &ScreenAnchor::left);
    t.Field("right", &ScreenAnchor::right);
    t.Field("verticalCenter", &ScreenAnchor::verticalCenter);
    t.Field("lookAtCamera", &ScreenAnchor::lookAtCamera);
}
GH_REFLECT(NoScaleOrthographic) { t.Field("mainCamera", &NoScaleOrthographic::mainCamera); }
GH_REFLECT(NoScalePerspective) { t.Field("mainCamera", &NoScalePerspective::mainCamera); }
GH_REFLECT(ForceAspectRatio) {}
GH_REFLECT(UiCameraFit) {}
GH_REFLECT(TallScreenFit)
{
    t.Field("scalePerUnit", &TallScreenFit::scalePerUnit);
    t.Field("risePerUnit", &TallScreenFit::risePerUnit);
    t.Field("maxScale", &TallScreenFit::maxScale);
}
GH_REFLECT(Quit) {}

ScreenSafeArea::ScreenSafeArea(World&)
{
    const char* setting = std::getenv("GRAVHAND_SAFE_AREA");
    if (setting && *setting && !ParseSafeInsets(setting, insets))
        Log::Warning(std::string("GRAVHAND_SAFE_AREA \"") + setting + "\" is not \"top,bottom\" or \"top,bottom,left,right\" in pixels; ignored");
}

namespace {

void FaceCamera(Transform& t, const Camera& camera)
{
    // Text and shapes face -Z, the way cameras look: facing the camera means pointing away from it.
    Vector3 away = t.position() - camera.transform().position();
    // An object within 0.0001 units of the camera gives no usable direction, so it keeps its
    // rotation.
    if (SqrMagnitude(away) > 1e-8f) t.SetRotation(LookRotation(away, camera.transform().up()));
}

} // namespace

void ScreenAnchor::Start()
{
    // A camera set beforehand wins over the tag lookup. With neither, Apply returns early and the
    // object stays where it was authored.
    if (!viewCamera)
        if (GameObject* ui = world().FindWithTag("UICamera")) viewCamera = ui->GetComponent<Camera>();
    if (lookAtCamera && viewCamera) FaceCamera(transform(), *viewCamera);
    Apply();
}

void ScreenAnchor::Update() { Apply(); }

void ScreenAnchor::Apply()
{
    Camera* cam = viewCamera.get();
    if (!cam) return;
    const Screen& screen = world().Sub<Screen>();
    // The safe area's corners stand for the screen's: nothing anchored hides under a notch.
    const SafeInsets& safe = world().Sub<ScreenSafeArea>().insets;
    // Insets count inward from each edge: on a screen 2400 pixels high with a top inset of 100,
    // the upper corner is taken at y = 2300.
    Vector3 topRight = cam->ScreenToWorldPoint({float(screen.width) - safe.right, float(screen.height) - safe.top, cameraPlaneZ});
    Vector3 bottomLeft = cam->ScreenToWorldPoint({safe.left, safe.bottom, cameraPlaneZ});
    AnchorOffsets a{top, bottom, left, right, verticalCenter};
    Vector3 p = AnchoredPosition(transform().position(), topRight, bottomLeft, a);
    if (p != transform().position()) transform().SetPosition(p);
    if (lookAtCamera) FaceCamera(transform(), *cam);
}

void NoScaleOrthographic::Start() { mainCamera = Camera::main(world()); }

void NoScaleOrthographic::Update()
{
    // The scale is the view's height over 20: an orthographic size of 10 gives 1, and 15 gives
    // 1.5.
    if (Camera* cam = mainCamera.get()) transform().SetLocalScale(Vector3(1.0f) * (2 * cam->orthographicSize / 20));
}

void NoScalePerspective::Start()
{
    mainCamera = Camera::main(world());
    if (!mainCamera) Log::Error("NoScalePerspective on " + gameObject().name + ": there is no main camera");
}

void NoScalePerspective::Update()
{
    // Scale grows in step with distance, which cancels perspective shrinking: 1 at 10 units from
    // the camera, 2.5 at 25.
    if (Camera* cam = mainCamera.get())
        transform().SetLocalScale(Vector3(0.1f * Distance(cam->transform().position(), transform().position())));
}

void ForceAspectRatio::Start()
{
    Camera* cam = gameObject().GetComponent<Camera>();
    if (!cam) return;
    const Screen& screen = world().Sub<Screen>();
    ViewRect r = ForceAspectRect(float(screen.width), float(screen.height));
    cam->rect = Rect{r.x, r.y, r.width, r.height};
}

void UiCameraFit::Apply()
{
    Camera* cam = gameObject().GetComponent<Camera>();
    if (!cam || !cam->orthographic) return;
    const Screen& screen = world().Sub<Screen>();
    cam->orthographicSize = FitOrthographicSize(float(screen.width), float(screen.height));
}

void TallScreenFit::Start()
{
    // Apply works from these stored values, not from the current transform; otherwise the growth
    // would compound every frame.
    laidOutPosition_ = transform().localPosition();
    laidOutScale_ = transform().localScale();
    started_ = true;
    Apply();
}

void TallScreenFit::Apply()
{
    // Before Start the stored layout is still the default, and applying it would move the object
    // to its parent's origin.
    if (!started_) return;
    const Screen& screen = world().Sub<Screen>();
    // Orthographic size is half the view's height, hence the doubling: a fit 2 above the reference
    // adds 4 units.
    const float added = 2 * (FitOrthographicSize(float(screen.width), float(screen.height)) - kReferenceOrthographicSize);
    // With 4 added units, a `scalePerUnit` of 0.05 asks for 1.2, and a `maxScale` of 1.1 cuts that
    // to 1.1. The inner max keeps the upper bound from falling below 1, which std::clamp does not
    // allow. The rise below has no such cap.
    const float grow = std::clamp(1 + scalePerUnit * added, 1.0f, std::max(1.0f, maxScale));
    Vector3 p = laidOutPosition_ + Vector3(0, risePerUnit * added, 0);
    Vector3 s = laidOutScale_ * grow;
    if (p != transform().localPosition()) transform().SetLocalPosition(p);
    if (s != transform().localScale()) transform().SetLocalScale(s);
}

void Quit::Update()
{
    if (world().Sub<Input>().GetKeyDown(KeyCode::Escape)) world().Quit();
}

} // namespace gh::game
