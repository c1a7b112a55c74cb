// Components that keep screen elements in place on any screen shape: anchoring to the screen's edges,
// constant on-screen size under a zooming camera, a 16:9 letterbox, the UI camera's fit to the
// reference layout, a group's growth into a tall screen, and the back key that quits.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "game/ui/UiLayout.h"

namespace gh {
class Camera;
}

namespace gh::game {

// The screen edges that notches and home bars cover, in pixels. Desktops report none; the
// GRAVHAND_SAFE_AREA setting ("top,bottom[,left,right]") tries a phone's shape.
class ScreenSafeArea : public Subsystem {
public:
    explicit ScreenSafeArea(World&);
    SafeInsets insets;
};

class ScreenAnchor : public Component {
public:
    Ref<Camera> viewCamera;
    float cameraPlaneZ = 10;
    float top = -1, bottom = -1, left = -1, right = -1, verticalCenter = -1;
    bool lookAtCamera = false;

    void Start() override;
    void Update() override;
    // Places the object now (the per-frame step), for code that moved the camera or changed offsets.
    void Apply();
};

class NoScaleOrthographic : public Component {
public:
    Ref<Camera> mainCamera;
    void Start() override;
    void Update() override;
};

class NoScalePerspective : public Component {
public:
    Ref<Camera> mainCamera;
    void Start() override;
    void Update() override;
};

class ForceAspectRatio : public Component {
public:
    void Start() override;
};

// On the UI camera: keeps the whole 720×1280 reference layout in view on taller and wider screens,
// following the screen when it changes size (a resized window, a rotated tablet).
class UiCameraFit : public Component {
public:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
};

// On a screen taller than the reference, grows its object about its own origin and lifts it, by so much
// per unit of height the screen adds, so a group laid out for 9:16 takes up the room a tall phone adds
// around it instead of leaving a wide empty band. At the reference and on wider screens it stays as laid out.
class TallScreenFit : public Component {
public:
    float scalePerUnit = 0; // growth per added unit of height, up to `maxScale`
    float risePerUnit = 0;  // units lifted per added unit of height
    float maxScale = 1;
    void Start() override;
    void Update() override { Apply(); }
    void Apply();

private:
    Vector3 laidOutPosition_{0.0f}, laidOutScale_{1.0f};
    bool started_ = false;
};

class Quit : public Component {
public:
    void Update() override;
};

} // namespace gh::game
