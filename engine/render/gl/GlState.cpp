/*
 * Skips GL calls whose value is already set and tallies draws, state changes and pixels per pass.
 * Each setter compares its argument with a cached copy, so the cache must match the context: Reset
 * forces both to the same known values. Counts gather in one running tally, which closing a pass
 * adds to that pass's slot. A frame runs from BeginFrame through its passes to EndFrame, which
 * publishes the totals and hands its pixel queries to the next BeginFrame.
 */
#include "engine/render/internal/GlState.h"

namespace gh::gl {

GlState::~GlState()
{
    // A query name sits in exactly one of the three lists, so gathering them here deletes each
    // once. The context must still be current.
    for (auto& s : open_) freeQueries_.push_back(s.query);
    for (auto& s : pending_) freeQueries_.push_back(s.query);
    if (!freeQueries_.empty()) glDeleteQueries(GLsizei(freeQueries_.size()), freeQueries_.data());
}

void GlState::Reset()
{
    // Calls go out unconditionally and uncounted, since the cached values may not match the
    // context here.
    glUseProgram(0);
    program_ = 0;
    for (int i = 0; i < 4; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_[i] = 0;
    }
    // The loop leaves unit 3 active.
    glActiveTexture(GL_TEXTURE0);
    activeUnit_ = 0;
    glDisable(GL_BLEND);
    blend_ = Blend::Off;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    depthTest_ = depthWrite_ = true;
    glDisable(GL_CULL_FACE);
    cull_ = false;
    glDisable(GL_STENCIL_TEST);
    stencil_ = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    colorWrite_ = true;
}

void GlState::UseProgram(GLuint program)
{
    if (program == program_) return;
    glUseProgram(program);
    program_ = program;
    CountStateChange();
}

void GlState::BindTexture(int unit, GLuint texture)
{
    // Returns without switching units, so the active unit may differ from the one asked for.
    // `unit` must be 0 to 3.
    if (textures_[unit] == texture) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    textures_[unit] = texture;
    CountStateChange();
}

void GlState::SetBlend(Blend blend)
{
    if (blend == blend_) return;
    if (blend == Blend::Off) glDisable(GL_BLEND);
    else {
        if (blend_ == Blend::Off) glEnable(GL_BLEND);
        // Blend factors are set on every change to a blending mode, so Reset need not restore
        // them.
        if (blend == Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else if (blend == Blend::Alpha) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else if (blend == Blend::AlphaOverKeepingCoverage) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else if (blend == Blend::AdditiveKeepingCoverage) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    blend_ = blend;
    CountStateChange();
}

void GlState::SetDepth(bool test, bool write)
{
    if (test != depthTest_) {
        if (test) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        depthTest_ = test;
        CountStateChange();
    }
    if (write != depthWrite_) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        depthWrite_ = write;
        CountStateChange();
    }
}

void GlState::SetCull(bool cull)
{
    if (cull == cull_) return;
    if (cull) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    cull_ = cull;
    CountStateChange();
}

void GlState::SetStencilTest(bool on)
{
    if (on == stencil_) return;
    if (on) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    stencil_ = on;
    CountStateChange();
}

void GlState::SetColorWrite(bool on)
{
    if (on == colorWrite_) return;
    GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
    colorWrite_ = on;
    CountStateChange();
}

// Does nothing outside a pass, so changes counted before a frame's first BeginPass stay in
// `current_` and go to that pass.
void GlState::CloseSegment()
{
    if (!inPass_) return;
    PassCounters& slot = Slot(pass_);
    slot.drawCalls += current_.drawCalls;
    slot.stateChanges += current_.stateChanges;
    current_ = PassCounters();
    // GL allows one active query per target, so this must end before BeginPass begins another.
    if (countPixels_) glEndQuery(PixelCountQuery());
    inPass_ = false;
}

void GlState::BeginPass(RenderPass pass)
{
    // Passes A, B, A make three segments; both A segments add into one slot.
    if (inPass_ && pass == pass_) return;
    CloseSegment();
    pass_ = pass;
    inPass_ = true;
    if (countPixels_) {
        Segment s;
        s.pass = pass;
        if (freeQueries_.empty()) glGenQueries(1, &s.query);
        else {
            s.query = freeQueries_.back();
            freeQueries_.pop_back();
        }
        glBeginQuery(PixelCountQuery(), s.query);
        open_.push_back(s);
    }
}

void GlState::BeginFrame(bool countPixels)
{
    for (auto& c : frame_) c = PassCounters();
    current_ = PassCounters();
    // The frame before has been presented by now; reading its queries rarely waits.
    for (auto& c : frame_) c.pixels = pending_.empty() ? -1 : 0;
    for (const Segment& s : pending_) {
        Slot(s.pass).pixels += int64_t(PixelCountResult(s.query));
        freeQueries_.push_back(s.query);
    }
    pending_.clear();
    // Changes only here, between passes, so each query begun is also ended.
    countPixels_ = countPixels && CanCountPixels();
}

void GlState::EndFrame()
{
    CloseSegment();
    for (int i = 0; i < int(RenderPass::Count); ++i) done_[i] = frame_[i];
    // BeginFrame has emptied `pending_`, so the swap loses no queries.
    pending_.swap(open_);
    open_.clear();
}

} // namespace gh::gl
