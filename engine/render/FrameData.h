// One frame as the renderer sees it: a self-contained snapshot of cameras, lights, meshes and unlit
// geometry. Backends draw from it, and a screen capture replays the last one at another size.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include <memory>
#include <vector>

namespace gh {

struct MaterialData {
    Color color{1.0f};
    Color emission{0.0f};
    RenderMode renderMode = RenderMode::Opaque;
    bool unlit = false;
    bool doubleSided = false;
    float smoothness = 0;
    std::shared_ptr<const Image> texture;
    bool transparent() const { return renderMode != RenderMode::Opaque || color.a < 0.999f; }
};

struct MeshDraw {
    MeshPtr mesh;
    Matrix4 model{1.0f};
    std::vector<Matrix4> bones; // non-empty: skinned, model is unused
    MaterialData material;
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;
    int sortingOrder = 0;
    float viewDepth = 0;  // filled per camera for sorting
    int outline = -1;     // index into FrameData::outlines
};

struct OutlineData {
    Color color{1.0f};
    float widthPixels = 2;
    int mode = 0;
};

struct DirectionalLightData {
    Vector3 direction{0, -1, 0}; // the way the light travels
    Color color{1.0f};
    float intensity = 1;
    bool shadows = false;
    float shadowStrength = 1;
    float shadowBias = 0.05f;
};

struct PointLightData {
    Vector3 position{0.0f};
    Color color{1.0f};
    float intensity = 1;
    float range = 10;
};

struct CameraView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    Vector3 forward{0, 0, 1};
    Rect rect;                   // normalised viewport
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0, 0, 0, 1};
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool orthographic = false;
    float fieldOfView = 60, orthographicSize = 5, nearClip = 0.3f, farClip = 1000;
    float depth = 0;
    bool main = false;           // the camera the shadow map is fitted to
};

struct FrameData {
    int screenWidth = 720, screenHeight = 1280;
    float renderScale = 1;
    float shadowDistance = 40;
    int shadowResolution = 2048;
    Color skyTop{1.0f}, skyBottom{1.0f};
    Color ambientSky{0.5f}, ambientGround{0.3f};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{1.0f};
    float fogStart = 30, fogEnd = 120;

    std::vector<CameraView> cameras; // in drawing order
    bool hasMainLight = false;
    DirectionalLightData mainLight;
    std::vector<DirectionalLightData> fillLights; // up to 2
    std::vector<PointLightData> pointLights;      // up to 8
    std::vector<MeshDraw> meshes;
    std::vector<OutlineData> outlines;
    DrawList unlit;
};

// The render passes a frame goes through, for the per-pass counters.
// UiLayer: laying a camera's kept UI picture over the frame.
enum class RenderPass { Shadow, Sky, Opaque, Outline, Transparent, Unlit, Effects, UiLayer, Blit, Count };
const char* RenderPassName(RenderPass pass);

struct PassCounters {
    int drawCalls = 0;
    int stateChanges = 0; // program, texture, blend, depth, cull and stencil changes actually made
    int64_t pixels = 0;   // samples that passed the depth test (-1: not counted)
};

// UI items of overlay cameras whose picture is kept between frames (see GlRenderer): those drawn
// this frame, into the kept picture or over it, and those shown from the kept picture.
struct KeptUiCounters {
    int itemsDrawn = 0;
    int itemsKept = 0;
    int redraws = 0; // kept pictures drawn again this frame
};

struct FrameStats {
    int cameras = 0;
    int meshDraws = 0;
    int unlitItems = 0;
    int triangles = 0;
    int shadowCasters = 0;
    double submitMs = 0; // CPU time of the last frame's snapshot and draw submission, waits for the rasteriser left out
    // Sums over the passes of the last frame drawn (pixels: -1 when not counted).
    int drawCalls = 0;
    int stateChanges = 0;
    int64_t pixels = 0;
    PassCounters passes[int(RenderPass::Count)];
    KeptUiCounters keptUi;
};

} // namespace gh
