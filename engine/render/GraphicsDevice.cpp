/*
 * Takes a snapshot of the world each frame and hands it to the current backend. BuildFrame copies
 * settings, cameras, lights, meshes, outlines and unlit geometry into a FrameData; Render keeps
 * that snapshot in last_, draws it and sums up the statistics. Capture replays the kept snapshot
 * at a multiple of the screen size, and CaptureScreenshot passes the result on to SavePng. With a
 * NullBackend the device counts as headless and Render does nothing.
 */
#include "engine/render/GraphicsDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include <stb_image_write.h>
#include <algorithm>
#include <ctime>
#include <unordered_map>

namespace gh {

GraphicsDevice::GraphicsDevice(World& world) : world_(world), backend_(std::make_unique<NullBackend>()) {}
GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::SetBackend(std::unique_ptr<RenderBackend> backend)
{
    // Null selects the NullBackend, so backend_ always points at something and the other methods
    // call it without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

bool GraphicsDevice::headless() const { return dynamic_cast<const NullBackend*>(backend_.get()) != nullptr; }

namespace {

MaterialData ToData(const Material* m, const Color& tint)
{
    MaterialData d;
    if (m) {
        d.color = m->color;
        d.emission = m->emission;
        d.renderMode = m->renderMode;
        d.unlit = m->unlit;
        d.doubleSided = m->doubleSided;
        d.smoothness = m->smoothness;
        d.texture = m->texture;
    }
    // The tint is applied last and also without a material, where it multiplies the default white.
    // Its alpha counts in transparent(): a renderer colour with alpha 0.5 turns an opaque material
    // into a transparent one.
    d.color *= tint;
    return d;
}

DirectionalLightData ToData(const Light& l)
{
    DirectionalLightData d;
    d.direction = Normalized(l.transform().forward());
    d.color = l.color;
    d.intensity = l.intensity;
    d.shadows = l.shadows != LightShadows::None;
    d.shadowStrength = Clamp01(l.shadowStrength);
    d.shadowBias = l.shadowBias;
    return d;
}

} // namespace

void GraphicsDevice::BuildFrame(World& world, FrameData& f)
{
    // The caller reuses one FrameData, so last frame's lists have to go before new entries are
    // added.
    f = FrameData();
    Screen& screen = world.Sub<Screen>();
    RenderSettings& rs = world.Sub<RenderSettings>();
    RenderRegistry& reg = world.Sub<RenderRegistry>();
    f.screenWidth = screen.width;
    f.screenHeight = screen.height;
    f.renderScale = rs.effectiveRenderScale();
    f.shadowDistance = std::max(0.0f, rs.shadowDistance);
    f.shadowResolution = std::clamp(rs.shadowResolution, 256, 4096);
    f.skyTop = rs.skyTop;
    f.skyBottom = rs.skyBottom;
    f.ambientSky = rs.ambientSky;
    f.ambientGround = rs.ambientGround;
    f.ambientIntensity = rs.ambientIntensity;
    f.fog = rs.fog;
    f.fogColor = rs.fogColor;
    f.fogStart = rs.fogStartDistance;
    // Keeps the fog's end past its start, so the fog range has a positive length: start 30 with
    // end 20 gives an end of 30.01.
    f.fogEnd = std::max(rs.fogEndDistance, rs.fogStartDistance + 0.01f);

    // Cameras, in depth order (stable for equal depths).
    std::vector<Camera*> cams;
    for (Camera* c : reg.cameras)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Camera* mainCam = Camera::main(world);
    // Camera::main can return a disabled camera, which has no view in this frame. The first
    // enabled camera in depth order that clears to a sky or a colour then stands in; cameras that
    // clear only depth or nothing are passed over. If none fits, no view is marked main and point
    // lights are ranked from the world origin.
    if (!mainCam || !mainCam->isActiveAndEnabled()) {
        mainCam = nullptr;
        for (Camera* c : cams)
            if (c->clearFlags == CameraClearFlags::Skybox || c->clearFlags == CameraClearFlags::SolidColor) { mainCam = c; break; }
    }
    for (Camera* c : cams) {
        CameraView v;
        v.view = c->worldToCameraMatrix();
        v.projection = c->projectionMatrix();
        v.position = c->transform().position();
        v.forward = c->transform().forward();
        v.rect = c->rect;
        v.clearFlags = c->clearFlags;
        v.backgroundColor = c->backgroundColor;
        v.cullingMask = c->cullingMask;
        v.orthographic = c->orthographic;
        v.fieldOfView = c->fieldOfView;
        v.orthographicSize = c->orthographicSize;
        v.nearClip = c->nearClipPlane;
        v.farClip = c->farClipPlane;
        v.depth = c->depth;
        v.main = c == mainCam;
        f.cameras.push_back(v);
    }

    // Lights: the brightest shadowed directional light is the main one; other directionals fill.
    std::vector<Light*> dirs;
    Vector3 eye = mainCam ? mainCam->transform().position() : Vector3(0.0f);
    std::vector<std::pair<float, PointLightData>> points;
    for (Light* l : reg.lights) {
        if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
        if (l->type == LightType::Directional) dirs.push_back(l);
        else {
            PointLightData p{l->transform().position(), l->color, l->intensity, std::max(0.01f, l->range)};
            // The sort key is the distance from the eye to the edge of the light's range, negative
            // when the eye is inside it. A light 12 away with range 10 gets 2 and so comes before
            // one 5 away with range 1, which gets 4. Only the first eight are kept.
            points.push_back({Distance(p.position, eye) - p.range, p});
        }
    }
    // Casting shadows outranks brightness: a shadowed light of intensity 0.5 sorts before an
    // unshadowed one of intensity 2. When no light casts shadows, the brightest becomes the main
    // light. The next two become fill lights and the rest are dropped.
    std::stable_sort(dirs.begin(), dirs.end(), [](Light* a, Light* b) {
        bool sa = a->shadows != LightShadows::None, sb = b->shadows != LightShadows::None;
        if (sa != sb) return sa;
        return a->intensity > b->intensity;
    });
    for (size_t i = 0; i < dirs.size(); ++i) {
        if (i == 0) {
            f.hasMainLight = true;
            f.mainLight = ToData(*dirs[i]);
        } else if (f.fillLights.size() < 2) {
            auto d = ToData(*dirs[i]);
            // Only the main light may cast shadows, so a fill light loses its own setting here.
            d.shadows = false;
            f.fillLights.push_back(d);
        }
    }
    std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < points.size() && i < 8; ++i) f.pointLights.push_back(points[i].second);

    // Meshes.
    std::unordered_map<const Renderer*, size_t> index;
    for (Renderer* r : reg.renderers) {
        if (!r->isActiveAndEnabled()) continue;
        MeshPtr mesh = r->drawMesh();
        if (!mesh || mesh->triangles.empty()) continue;
        MeshDraw d;
        d.mesh = mesh;
        d.material = ToData(r->drawMaterial(), r->color);
        // Decided after the tint is applied, so an object faded out through its renderer's colour
        // stops casting a shadow too.
        d.castShadows = r->castShadows && !d.material.transparent();
        d.receiveShadows = r->receiveShadows;
        d.layer = r->gameObject().layer;
        d.sortingOrder = r->sortingOrder;
        // A skinned mesh is placed by its bone matrices and its model matrix stays the identity; a
        // SkinnedMeshRenderer whose mesh has no skin is drawn like any other.
        if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r); s && mesh->isSkinned()) s->BoneMatrices(d.bones);
        else d.model = r->transform().localToWorldMatrix();
        // Remembers which slot the renderer got. Renderers skipped above have no entry, so the
        // outline loop below can tell that there is nothing to mark.
        index[r] = f.meshes.size();
        f.meshes.push_back(std::move(d));
    }
    for (Outline* o : reg.outlines) {
        if (!o->isActiveAndEnabled()) continue;
        int oi = int(f.outlines.size());
        f.outlines.push_back({o->color, std::max(0.0f, o->width), int(o->mode)});
        // Each mesh holds a single outline index, so when two outlines reach the same renderer,
        // the later one in the registry wins.
        for (Renderer* r : o->gameObject().GetComponentsInChildren<Renderer>())
            if (auto it = index.find(r); it != index.end()) f.meshes[it->second].outline = oi;
    }

    world.Sub<DrawableRegistry>().Collect(f.unlit);
}

const char* RenderPassName(RenderPass pass)
{
    switch (pass) {
    case RenderPass::Shadow: return "shadow";
    case RenderPass::Sky: return "sky";
    case RenderPass::Opaque: return "opaque";
    case RenderPass::Outline: return "outline";
    case RenderPass::Transparent: return "transparent";
    case RenderPass::Unlit: return "unlit";
    case RenderPass::Effects: return "effects";
    case RenderPass::UiLayer: return "ui layer";
    case RenderPass::Blit: return "blit";
    case RenderPass::Count: break;
    }
    return "?";
}

namespace {

// This thread's CPU time: a wait for the rasteriser's threads costs none of it.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

} // namespace

void GraphicsDevice::Render(World& world)
{
    if (headless()) return;
    double t0 = ThreadCpuMs();
    BuildFrame(world, last_);
    // From here on Capture replays last_ instead of building a snapshot of its own.
    haveFrame_ = true;
    backend_->Draw(last_);
    double t1 = ThreadCpuMs();
    stats_.cameras = int(last_.cameras.size());
    stats_.meshDraws = int(last_.meshes.size());
    stats_.unlitItems = int(last_.unlit.items.size());
    stats_.triangles = 0;
    stats_.shadowCasters = 0;
    for (auto& m : last_.meshes) {
        stats_.triangles += int(m.mesh->triangleCount());
        stats_.shadowCasters += m.castShadows ? 1 : 0;
    }
    // Covers both building the snapshot and submitting it, as t0 was taken before BuildFrame.
    stats_.submitMs = t1 - t0;
    stats_.drawCalls = stats_.stateChanges = 0;
    stats_.pixels = 0;
    stats_.keptUi = backend_->keptUi() ? *backend_->keptUi() : KeptUiCounters();
    if (const PassCounters* c = backend_->passCounters()) {
        for (int i = 0; i < int(RenderPass::Count); ++i) {
            stats_.passes[i] = c[i];
            stats_.drawCalls += c[i].drawCalls;
            stats_.stateChanges += c[i].stateChanges;
            // One uncounted pass makes the whole sum uncounted, and it stays so: passes of 500, -1
            // and 300 pixels give -1, not 799.
            stats_.pixels = c[i].pixels < 0 || stats_.pixels < 0 ? -1 : stats_.pixels + c[i].pixels;
        }
    }
}

bool GraphicsDevice::Capture(Image& out, int multiplier, std::string& error)
{
    if (multiplier < 1 || multiplier > 8) {
        error = "resolution multiplier " + std::to_string(multiplier) + " is outside 1 to 8";
        return false;
    }
    if (!haveFrame_) {
        BuildFrame(world_, last_);
        // A snapshot built here is kept for later captures only when there is a real backend.
        // Headless, Render never refreshes last_, so every capture builds a new one from the
        // current world.
        haveFrame_ = !headless();
    }
    // Changes made to the world since the last Render do not show. The multiplier scales the
    // screen size stored in the snapshot: 720x1280 with 2 gives 1440x2560. The backend may still
    // refuse the size and fill in the error.
    return backend_->DrawToImage(last_, last_.screenWidth * multiplier, last_.screenHeight * multiplier, out, error);
}

bool GraphicsDevice::CaptureScreenshot(const std::string& path, int multiplier, std::string& error)
{
    Image img;
    if (!Capture(img, multiplier, error)) return false;
    return SavePng(img, path, error);
}

bool SavePng(const Image& image, const std::string& path, std::string& error)
{
    // The PNG writer gets only a pointer and the dimensions, so a pixel buffer that is too short
    // would be read past its end. A 2x2 image with 4 channels needs 16 bytes. The factors are
    // widened to size_t first so that the product does not overflow an int.
    if (image.width <= 0 || image.height <= 0 || (image.channels != 1 && image.channels != 3 && image.channels != 4)
        || image.pixels.size() < size_t(image.width) * size_t(image.height) * size_t(image.channels)) {
        error = "cannot write " + path + ": the image is empty or malformed";
        return false;
    }
    // The last argument is the length of a row in bytes; rows are stored without padding, so 2
    // pixels of 4 channels take 8.
    if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(), image.width * image.channels)) {
        error = "cannot write " + path + " (does its folder exist and is it writable?)";
        return false;
    }
    return true;
}

} // namespace gh
