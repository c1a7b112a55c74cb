// Draws a FrameData with OpenGL 3.3: the shadow map, then per camera the clear, opaque meshes nearest
// first, the sky behind them, grab outlines, transparent meshes back to front and unlit geometry in
// batches, with the 3D view drawn at the render scale and scaled up under the overlays. Needs a
// current context.
#pragma once
#include "engine/render/FrameData.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlState.h"
#include <memory>
#include <string>
#include <vector>

namespace gh::gl {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    // False with a message when the context lacks what the renderer needs.
    bool Init(std::string& error);

    // Draws the frame into `finalFbo` (0: the window) of the given size. Frames on screen shade with
    // the shadow map drawn the frame before (the rasteriser is still drawing this frame's, and waiting
    // for it would hold up everything after); `fresh` frames (captures) wait and use their own.
    void DrawFrame(const FrameData& f, GLuint finalFbo, int finalW, int finalH, bool fresh);
    // Pixel counting costs a little; off unless asked for.
    bool countPixels = false;
    const PassCounters* counters() const { return state_.counters(); }

private:
    struct UnlitBatch {
        size_t firstIndex = 0;
        GLsizei count = 0;
        BlendMode blend = BlendMode::Alpha;
        bool depthTest = true, depthWrite = false;
        GLuint texture = 0;
        int mode = 0; // 0: colour, 1: coverage, 2: RGBA
    };
    struct CameraBatches {
        std::vector<UnlitBatch> opaque, blended;
    };

    // Passes.
    void RenderShadowMap(const FrameData& f, const CameraView& cam, int slot);
    void DrawCamera(const FrameData& f, size_t cameraIndex, GLuint fbo, int w, int h);
    void DrawMesh(const FrameData& f, const MeshDraw& m);
    void DrawOutline(const OutlineData& o, const std::vector<const MeshDraw*>& draws, int vx, int vy, int vw, int vh);
    void PrepareUnlit(const FrameData& f);
    void DrawUnlit(const std::vector<UnlitBatch>& batches);
    void Blit(GLuint finalFbo, int finalW, int finalH, int sceneW, int sceneH);
    // A driver whose swap does not wait (offscreen, software rasterisers) lets frames of commands, and
    // the memory they hold, pile up as fast as the game submits them: a frame starts only once the one
    // before is drawn, so at most one is ever queued.
    void WaitForLastFrame();

    // Programs and their uniforms.
    Program* LitProgram(const FrameData& f, const MeshDraw& m, int pointLights);
    void SetCameraUniforms(Program& p, bool lit);
    void BindModel(Program& p, const MeshDraw& m);
    int PointLightsFor(const FrameData& f, const MeshDraw& m, int* chosen);
    bool Visible(const MeshDraw& m, const Matrix4& viewProj) const;

    GlState state_;
    GLsync lastFrame_ = nullptr;
    std::unique_ptr<ResourceCache> cache_;
    VariantCache lit_{"lit.vert.glsl", "lit.frag.glsl"};
    VariantCache flat_{"flat.vert.glsl", "flat.frag.glsl"};
    VariantCache shadow_{"shadow.vert.glsl", "shadow.frag.glsl"};
    VariantCache unlit_{"unlit.vert.glsl", "unlit.frag.glsl"};
    std::unique_ptr<Program> sky_;
    GLuint emptyVao_ = 0, unlitVao_ = 0, unlitVbo_ = 0, unlitIbo_ = 0;
    ShadowMap shadowMaps_[2];
    Matrix4 shadowViewProj_[2] = {Matrix4(1.0f), Matrix4(1.0f)};
    int lastShadowSlot_ = -1; // the map drawn the frame before; -1: none
    Target scene_;
    bool shadowsOn_ = false;
    GLuint shadowTexture_ = 0;      // the map this frame samples
    Matrix4 lightViewProj_{1.0f};  // and its light's view-projection

    // What the camera being drawn gives every program; a program takes it when first used in it.
    struct CameraContext {
        const FrameData* frame = nullptr;
        const CameraView* camera = nullptr;
        Matrix4 viewProj{1.0f};
        int width = 0, height = 0;
        uint64_t stamp = 0;
    } camera_;
    std::unordered_map<GLuint, uint64_t> programStamps_;
    float pixelScale_ = 1;
    std::vector<CameraBatches> unlitBatches_;
};

} // namespace gh::gl
