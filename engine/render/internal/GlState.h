// The GL pipeline state the renderer sets, cached so only real changes reach the driver, and the
// per-pass counters: draw calls, state changes and, when asked for, the pixels each pass drew.
#pragma once
#include "engine/render/FrameData.h"
#include "engine/render/internal/GlApi.h"
#include <vector>

namespace gh::gl {

// AdditiveKeepingCoverage adds colour and leaves alpha as it is; Premultiplied lays a colour already
// multiplied by its alpha over what is there (the retained UI layer).
enum class Blend { Off, Alpha, AlphaOverKeepingCoverage, Additive, AdditiveKeepingCoverage, Premultiplied };

class GlState {
public:
    ~GlState();

    // Puts GL into the state the cache starts from; at the start of every frame and after anything
    // that changed state behind the cache's back.
    void Reset();

    void UseProgram(GLuint program);
    void BindTexture(int unit, GLuint texture);
    void SetBlend(Blend blend);
    void SetDepth(bool test, bool write);
    void SetCull(bool cull);
    void SetStencilTest(bool on);
    void SetColorWrite(bool on);
    // After code outside the cache bound textures (uploads, new targets).
    void ForgetTextures()
    {
        for (GLuint& t : textures_) t = ~0u;
        activeUnit_ = -1;
    }

    // Counters: the pass the following draws belong to; one draw call made.
    void BeginPass(RenderPass pass);
    void CountDraw() { ++current_.drawCalls; }
    void CountStateChange() { ++current_.stateChanges; }

    // Frame bookkeeping: BeginFrame clears the counters (and gathers the pixel counts of the frame
    // before when counting pixels); EndFrame closes the last pass.
    void BeginFrame(bool countPixels);
    void EndFrame();
    // The finished frame's counters; pixels are those of the frame before it (-1: not counted).
    const PassCounters* counters() const { return done_; }

private:
    struct Segment {
        GLuint query = 0;
        RenderPass pass = RenderPass::Shadow;
    };
    void CloseSegment();
    PassCounters& Slot(RenderPass p) { return frame_[int(p)]; }

    GLuint program_ = ~0u;
    GLuint textures_[4] = {~0u, ~0u, ~0u, ~0u};
    int activeUnit_ = -1;
    Blend blend_ = Blend::Off;
    bool depthTest_ = true, depthWrite_ = true, cull_ = false, stencil_ = false, colorWrite_ = true;

    bool countPixels_ = false;
    bool inPass_ = false;
    RenderPass pass_ = RenderPass::Shadow;
    PassCounters current_;
    PassCounters frame_[int(RenderPass::Count)];
    PassCounters done_[int(RenderPass::Count)];
    std::vector<Segment> open_;      // this frame's pixel queries
    std::vector<Segment> pending_;   // the frame before's, read at the next frame start
    std::vector<GLuint> freeQueries_;
};

} // namespace gh::gl
