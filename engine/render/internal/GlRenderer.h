// Draws a FrameData with OpenGL 3.3: the shadow map, then per camera the clear, opaque meshes nearest
// first, the sky behind them, outlines, transparent meshes back to front and unlit geometry in
// batches, with the 3D view drawn at the render scale and scaled up under the overlays. Needs a
// current context.
//
// A camera that clears depth only (an overlay) or to a plain colour keeps the picture of its blended
// unlit items (the UI) in two layers of its own. Items that have looked the same for a frame or more are drawn into a
// layer once; each frame after that the "under" layer is laid over the frame (only where it holds
// anything), the other items are drawn, and the "over" layer is laid on top. An item goes under when
// no earlier item drawn each frame overlaps it on screen, over when no later one does; otherwise it
// is drawn each frame too, so the order of drawing holds wherever it shows. Items that test depth and
// overlap the camera's meshes or opaque items are drawn each frame. An item looks the same when its
// vertices, indices, model matrix, blend, depth test and image (and the image's version) are, and
// the camera and target are the same: a move, a new colour or text, an item shown or hidden, an
// animation step or a new screen size draws the layer holding it again, where the items that left
// or joined it are (with every item it holds there), or whole when that is most of the screen.
#pragma once
#include "engine/render/FrameData.h"
#include "engine/render/internal/GlResources.h"
#include "engine/render/internal/GlShaders.h"
#include "engine/render/internal/GlState.h"
#include <array>
#include <memory>
#include <span>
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
    // Off: every UI item is drawn every frame (what is kept stays for when it is on again).
    bool keepUi = true;
    const KeptUiCounters& keptUiCounters() const { return keptUi_; }

private:
    struct UnlitBatch {
        size_t firstIndex = 0;
        GLsizei count = 0;
        BlendMode blend = BlendMode::Alpha;
        bool depthTest = true, depthWrite = false;
        GLuint texture = 0;
        int mode = 0; // 0: colour, 1: coverage, 2: RGBA
    };
    // One of a camera's two kept pictures: the one laid over the frame before the items drawn each
    // frame, and the one laid over after them.
    struct KeptLayer {
        Target target;
        std::vector<uint64_t> held;      // the items it holds, in drawing order
        std::vector<std::shared_ptr<const Image>> images; // kept alive, so no other image takes their address
        std::vector<Vector2> tiles;      // two triangles per run of tiles it covers, in target pixels
        int box[4] = {0, 0, 0, 0};       // the tiles' bounds: x, y, width, height
        std::vector<std::array<int, 4>> heldBoxes; // their pixels when drawn in: x0, y0, x1, y1
        std::array<int, 4> drawBox{0, 0, 0, 0};   // cleared and drawn into this frame: x, y, width, height
        void Forget()
        {
            held.clear();
            heldBoxes.clear();
            images.clear();
            tiles.clear();
        }
    };
    struct CameraBatches {
        std::vector<UnlitBatch> opaque, blended;
        // Low-resolution items drawn into the half-size effects picture and laid over the view after
        // the first `effectsAfter` blended batches; `effectsBox` bounds them in target pixels (x, y, w, h).
        std::vector<UnlitBatch> effects;
        size_t effectsAfter = 0;
        int effectsBox[4] = {0, 0, 0, 0};
        // Per kept picture (under, over): used this frame, and the items drawn into it when it is drawn again.
        bool useLayer[2] = {false, false};
        std::vector<UnlitBatch> layered[2];
    };
    struct KeptUi {
        KeptLayer layers[2];
        uint64_t view = 0;               // the camera and target they were drawn for
        std::vector<std::pair<uint64_t, int>> last; // every item of the frame before and for how many frames it had looked so, sorted
        int settle = 1;                  // frames an item must have looked the same to go into a layer
        int framesKept = 1 << 20;        // frames the layers have been shown since they were drawn (none: many)
        void Forget()
        {
            for (KeptLayer& l : layers) l.Forget();
            framesKept = 1 << 20;
        }
        void Release()
        {
            for (KeptLayer& l : layers) l.target.Release();
        }
    };

    // A camera's viewport in a target of `w` x `h` pixels: x, y, width, height.
    static std::array<int, 4> ViewportOf(const CameraView& cam, int w, int h);
    // The size the 3D view draws at in a `finalW` x `finalH` frame, at the frame's render scale; the
    // view has its own target (scaled up after) when that differs from the frame's.
    static std::array<int, 2> ViewSizeOf(const FrameData& f, int finalW, int finalH);

    // Passes.
    void RenderShadowMap(const FrameData& f, const CameraView& cam, int slot);
    void DrawCamera(const FrameData& f, size_t cameraIndex, GLuint fbo, int w, int h);
    void DrawMesh(const FrameData& f, const MeshDraw& m);
    void DrawOutline(const OutlineData& o, const std::vector<const MeshDraw*>& draws, int vx, int vy, int vw, int vh);
    void PrepareUnlit(const FrameData& f, int finalW, int finalH, bool fresh);
    // Decides what the camera's kept pictures hold this frame; `order` is its blended items in drawing
    // order, `opaqueOrder` its opaque ones. `inLayer` gets 0 for an item drawn this frame, 1 or 2 for
    // one shown from the picture under or over them, 3 or 4 for one drawn into that picture this
    // frame; `redraw[k]` says picture k is drawn into.
    void PlanKeptUi(const FrameData& f, size_t cameraIndex, const std::vector<size_t>& order, const std::vector<size_t>& opaqueOrder,
                    int w, int h, std::vector<uint8_t>& inLayer, bool redraw[2]);
    void DrawKeptUi(size_t cameraIndex, int which, const CameraBatches& batches, GLuint fbo, int w, int h, int vx, int vy, int vw, int vh);
    // Where unlit batches go: the frame, a kept UI picture (no depth test), or the half-size effects
    // picture (depth tested against the view's depth, halved).
    enum class UnlitTarget { Frame, KeptLayer, Effects };
    void DrawUnlit(std::span<const UnlitBatch> batches, UnlitTarget into = UnlitTarget::Frame);
    // Decides which of a camera's blended items `order` go to the effects picture (taking them out of
    // `order`): its low-resolution items when they cover at least a quarter of the `w` x `h` target.
    void PlanEffects(const FrameData& f, size_t cameraIndex, std::vector<size_t>& order, const std::vector<DrawVertex>& verts,
                     const std::vector<GLint>& baseOf, int w, int h, std::vector<size_t>& effects, size_t& effectsAt);
    void DrawEffects(const CameraBatches& batches, GLuint fbo, int vx, int vy, int vw, int vh);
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
    bool depthClearOwed_ = false; // an overlay camera left the depth below it uncleared, as it drew nothing that tests it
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
    std::vector<KeptUi> keptUiOf_; // per camera, in drawing order
    KeptUiCounters keptUi_;
    std::unique_ptr<Program> layerProgram_, effectsProgram_;
    Target effects_;
    int effectsWorks_ = -1; // the view's depth copies into the effects picture: -1 not tried yet, 0 no, 1 yes
    GLuint layerVao_ = 0, layerVbo_ = 0;
};

} // namespace gh::gl
