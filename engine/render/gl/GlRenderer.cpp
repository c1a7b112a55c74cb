/*
 * Draws one frame of scene data into a target framebuffer with OpenGL. Init builds the shader
 * programs and vertex layouts, which must be done before DrawFrame is called. DrawFrame waits on
 * the fence left by the frame before, brings GPU copies of the meshes up to date, draws the shadow
 * map, then walks the cameras in order and ends with a new fence. Each mesh goes through DrawMesh,
 * which picks its point lights, asks LitProgram for a matching shader variant and binds its
 * transforms. The camera values shared by those steps sit in camera_, whose stamp tells which
 * programs already hold them.
 */
#include "engine/render/internal/GlRenderer.h"
#include "engine/render/internal/GlUniforms.h"
#include <algorithm>

namespace gh::gl {
namespace {

// Sizes the `chosen` array in DrawMesh and must match the number of uniform names listed in its
// two tables.
constexpr int kMaxPointLights = 8;

} // namespace

GlRenderer::GlRenderer() = default;

// The GL context must still be current here and while the members are destroyed after this body,
// since the programs and the resource cache delete their own GL objects then. Buffer and vertex
// array names that are still zero are ignored by GL, so these calls also hold when Init stopped
// early.
GlRenderer::~GlRenderer()
{
    if (lastFrame_) glDeleteSync(lastFrame_);
    scene_.Release();
    effects_.Release();
    for (ShadowMap& m : shadowMaps_) m.Release();
    for (KeptUi& k : keptUiOf_) k.Release();
    glDeleteBuffers(1, &layerVbo_);
    glDeleteVertexArrays(1, &layerVao_);
    glDeleteBuffers(1, &unlitVbo_);
    glDeleteBuffers(1, &unlitIbo_);
    glDeleteVertexArrays(1, &unlitVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Stops at the first program that fails and leaves its message in `error`; the cache, buffers and
// vertex arrays made further down do not exist then, so DrawFrame must not follow a false result.
bool GlRenderer::Init(std::string& error)
{
    // The variants every level uses are built now, so a broken context is found at start and the
    // first frames do not stall on compiles; the rest are built when first drawn.
    for (bool skinned : {false, true}) {
        for (bool shadows : {false, true}) {
            LitFeatures lf;
            lf.skinned = skinned;
            lf.shadows = shadows;
            if (!lit_.Prepare(lf.Key(), DefinesOf(lf), error)) return false;
            // The key is computed again because it changes with each flag; reusing the earlier one
            // would find the variant without rim.
            lf.rim = true;
            if (!lit_.Prepare(lf.Key(), DefinesOf(lf), error)) return false;
            // Textured props (posters, the advert card's picture) are not skinned.
            if (skinned) continue;
            lf.texture = true;
            for (bool rim : {false, true}) {
                lf.rim = rim;
                if (!lit_.Prepare(lf.Key(), DefinesOf(lf), error)) return false;
            }
        }
        std::vector<std::string> d;
        if (skinned) d.push_back("SKINNED");
        if (!shadow_.Prepare(skinned, d, error) || !flat_.Prepare(skinned, d, error)) return false;
    }
    // These keys are the values of UnlitBatch::mode, so the numbers and the defines have to change
    // together.
    for (uint32_t mode : {0u, 1u, 2u})
        if (!unlit_.Prepare(mode, {mode == 0 ? "PLAIN" : mode == 1 ? "COVERAGE" : "RGBA"}, error)) return false;
    sky_ = BuildProgram("sky.vert.glsl", "sky.frag.glsl", {}, error);
    if (!sky_) return false;
    layerProgram_ = BuildProgram("layer.vert.glsl", "layer.frag.glsl", {}, error);
    if (!layerProgram_) return false;
    effectsProgram_ = BuildProgram("effects.vert.glsl", "effects.frag.glsl", {}, error);
    if (!effectsProgram_) return false;
    // Made here and not with the renderer, because its constructor already creates a texture and
    // so needs a current context.
    cache_ = std::make_unique<ResourceCache>();
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &unlitVao_);
    glGenBuffers(1, &unlitVbo_);
    glGenBuffers(1, &unlitIbo_);
    // The vertex array records the element buffer bound while it is bound, and each
    // glVertexAttribPointer call captures the current GL_ARRAY_BUFFER. Both buffers must therefore
    // be bound before the attributes are described.
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, unlitIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glGenVertexArrays(1, &layerVao_);
    glGenBuffers(1, &layerVbo_);
    glBindVertexArray(layerVao_);
    glBindBuffer(GL_ARRAY_BUFFER, layerVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
    // Unbound so that a later element buffer binding cannot end up recorded in this vertex array.
    glBindVertexArray(0);
    return true;
}

void GlRenderer::DrawFrame(const FrameData& f, GLuint finalFbo, int finalW, int finalH, bool fresh)
{
    // Comes before anything is uploaded, freed or drawn, so the previous frame's commands are
    // finished when their resources change.
    WaitForLastFrame();
    cache_->Collect();
    state_.BeginFrame(countPixels);
    state_.Reset();
    glFrontFace(GL_CW);
    // glClear obeys the scissor rectangle, so one left on from earlier would leave part of the
    // target uncleared.
    glDisable(GL_SCISSOR_TEST);

    // Done ahead of the passes so that Upload in DrawMesh normally just finds the finished entry.
    for (auto& m : f.meshes) cache_->Upload(m.mesh);
    PrepareUnlit(f, finalW, finalH, fresh);

    // If several cameras are marked main, the last one wins. With none, the frame has no shadows.
    const CameraView* mainCam = nullptr;
    for (auto& c : f.cameras)
        if (c.main) mainCam = &c;
    // Cleared first and read again after RenderShadowMap, which has to turn it on for the new map
    // to count.
    shadowsOn_ = false;
    if (f.hasMainLight && f.mainLight.shadows && f.shadowDistance > 0 && mainCam) {
        // The two maps take turns: after slot 0 comes slot 1, then 0 again. With no map from the
        // frame before, drawing starts at slot 0.
        int slot = lastShadowSlot_ < 0 ? 0 : 1 - lastShadowSlot_;
        RenderShadowMap(f, *mainCam, slot);
        int use = slot;
        // With slot 0 drawn last frame, this frame draws into slot 1 but samples slot 0. The first
        // shadowed frame has no older map, and after a change of size the older one no longer
        // matches, so both sample the map just drawn.
        if (!fresh && lastShadowSlot_ >= 0 && shadowMaps_[lastShadowSlot_].size == shadowMaps_[slot].size) use = lastShadowSlot_;
        if (shadowsOn_) {
            shadowTexture_ = shadowMaps_[use].texture;
            // Must come from the same slot as the texture: an older map read with the newer matrix
            // would shift the shadows whenever the light's view moves.
            lightViewProj_ = shadowViewProj_[use];
        }
        lastShadowSlot_ = shadowsOn_ ? slot : -1;
    } else {
        // Forgets the old map, so that when shadows come back after a gap the first frame does not
        // sample one from long before.
        lastShadowSlot_ = -1;
    }

    const auto [sceneW, sceneH] = ViewSizeOf(f, finalW, finalH);
    bool scaled = sceneW != finalW || sceneH != finalH;
    if (scaled) {
        scene_.Ensure(sceneW, sceneH);
        // Ensure may bind a new texture with plain GL calls, which state_ does not see; its record
        // of bound textures can no longer be relied on.
        state_.ForgetTextures();
    }
    GLuint worldFbo = scaled ? scene_.fbo : finalFbo;
    bool pendingBlit = false;
    // Outline widths and other pixel sizes are given for a 720-pixel-wide screen.
    pixelScale_ = float(finalW) / 720.0f;

    // Ensure and the shadow pass can leave another framebuffer bound, so the target is bound again
    // before the clear.
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    glViewport(0, 0, finalW, finalH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    depthClearOwed_ = false;

    for (size_t i = 0; i < f.cameras.size(); ++i) {
        const CameraView& cam = f.cameras[i];
        bool overlay = cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing;
        GLuint fbo = finalFbo;
        int w = finalW, h = finalH;
        // World cameras draw into the scaled scene target and leave a blit pending. The first
        // overlay after them triggers that blit before it draws, so it lands on top at full
        // resolution. With world, world, overlay, the blit happens once, between the second and
        // third cameras.
        if (!overlay && scaled) {
            fbo = worldFbo;
            w = sceneW;
            h = sceneH;
            pendingBlit = true;
        } else if (pendingBlit) {
            Blit(finalFbo, finalW, finalH, sceneW, sceneH);
            pendingBlit = false;
        }
        DrawCamera(f, i, fbo, w, h);
    }
    // Needed when no overlay came after the last world camera; otherwise its picture would stay in
    // the scene target.
    if (pendingBlit) Blit(finalFbo, finalW, finalH, sceneW, sceneH);
    glBindVertexArray(0);
    state_.Reset();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    state_.EndFrame();
    // Placed after the frame's last command, so it signals once all of the frame is drawn.
    lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlRenderer::WaitForLastFrame()
{
    if (!lastFrame_) return;
    WaitAndDelete(lastFrame_);
    // A non-null value means a fence that still has to be waited for or deleted, here and in the
    // destructor.
    lastFrame_ = nullptr;
}

// ---- programs -----------------------------------------------------------------------------------

int GlRenderer::PointLightsFor(const FrameData& f, const MeshDraw& m, int* chosen)
{
    int n = 0;
    size_t count = std::min<size_t>(f.pointLights.size(), kMaxPointLights);
    if (count == 0 || m.material.unlit) return 0;
    Bounds b = m.bones.empty() ? m.mesh->bounds.Transformed(m.model) : Bounds();
    for (size_t i = 0; i < count; ++i) {
        const PointLightData& p = f.pointLights[i];
        // Lights whose reach misses the mesh's box add nothing to it.
        if (m.bones.empty()) {
            // The clamp gives the point of the box nearest the light. For a light at x = 5 with
            // range 2 and a box ending at x = 2, level with it on the other axes, the squared
            // distance is 9, more than 4, so it is skipped. A light inside the box has distance 0
            // and stays.
            Vector3 q = glm::clamp(p.position, b.min(), b.max());
            if (SqrMagnitude(q - p.position) > p.range * p.range) continue;
        }
        chosen[n++] = int(i);
    }
    return n;
}

// Unlit materials drop shadows and rim here, and PointLightsFor gives them no lights, so they
// share fewer variants. A null result means there is no usable program, and the caller skips the
// mesh.
Program* GlRenderer::LitProgram(const FrameData& f, const MeshDraw& m, int pointLights)
{
    LitFeatures lf;
    lf.skinned = !m.bones.empty();
    lf.unlit = m.material.unlit;
    lf.texture = m.material.texture != nullptr;
    lf.shadows = shadowsOn_ && m.receiveShadows && !m.material.unlit;
    lf.rim = m.material.smoothness > 0 && !m.material.unlit;
    lf.fog = f.fog;
    lf.pointLights = pointLights;
    Program* p = lit_.Get(lf.Key(), [&] { return DefinesOf(lf); });
    if (!p) return nullptr;
    // glUniform calls write to the program in use, so this has to come before any uniform is set.
    state_.UseProgram(p->id);
    SetCameraUniforms(*p, true);
    return p;
}

// Sends the camera's values once per program and camera, judged by the stamp. A program not seen
// before starts at stamp 0, so a camera being drawn needs a nonzero one. The stamp is stored
// whatever `lit` is, so a given program must be passed the same `lit` each time or its lighting
// values would be left out.
void GlRenderer::SetCameraUniforms(Program& p, bool lit)
{
    uint64_t& stamp = programStamps_[p.id];
    if (stamp == camera_.stamp) return;
    stamp = camera_.stamp;
    const FrameData& f = *camera_.frame;
    const CameraView& cam = *camera_.camera;
    SetMat(p["uViewProj"], camera_.viewProj);
    glUniform2f(p["uTargetSize"], float(camera_.width), float(camera_.height));
    glUniform1i(p["uTexture"], 0);
    if (!lit) return;
    SetMat(p["uLightViewProj"], lightViewProj_);
    SetVec3(p["uAmbientSky"], Vector3(f.ambientSky) * f.ambientIntensity);
    SetVec3(p["uAmbientGround"], Vector3(f.ambientGround) * f.ambientIntensity);
    SetVec3(p["uMainDir"], Normalized(f.mainLight.direction));
    SetVec3(p["uMainColor"], f.hasMainLight ? Vector3(f.mainLight.color) * f.mainLight.intensity : Vector3(0.0f));
    glUniform1f(p["uShadowStrength"], f.mainLight.shadowStrength);
    // A negative bias counts as 0; 0.05 is sent as 1.0.
    glUniform1f(p["uShadowBias"], std::max(0.0f, f.mainLight.shadowBias) * 20.0f);
    SetVec3(p["uShadowFadeCenter"], cam.position);
    glUniform1f(p["uShadowDistance"], std::max(0.01f, f.shadowDistance));
    glUniform1i(p["uFillCount"], int(std::min<size_t>(f.fillLights.size(), 2)));
    static const char* fillDir[] = {"uFillDir[0]", "uFillDir[1]"};
    static const char* fillColor[] = {"uFillColor[0]", "uFillColor[1]"};
    for (size_t i = 0; i < f.fillLights.size() && i < 2; ++i) {
        SetVec3(p[fillDir[i]], Normalized(f.fillLights[i].direction));
        SetVec3(p[fillColor[i]], Vector3(f.fillLights[i].color) * f.fillLights[i].intensity);
    }
    SetVec3(p["uEye"], cam.position);
    SetVec3(p["uFogColor"], Vector3(f.fogColor));
    glUniform2f(p["uFogRange"], f.fogStart, f.fogEnd);
    glUniform1i(p["uShadowMap"], 1);
}

void GlRenderer::BindModel(Program& p, const MeshDraw& m)
{
    if (!m.bones.empty()) {
        // Capped at the same kMaxBones to which Upload limits the vertices' bone indices.
        GLsizei n = GLsizei(std::min<size_t>(m.bones.size(), kMaxBones));
        glUniformMatrix4fv(p["uBones[0]"], n, GL_FALSE, &m.bones[0][0][0]);
    } else {
        SetMat(p["uModel"], m.model);
    }
}

void GlRenderer::DrawMesh(const FrameData& f, const MeshDraw& m)
{
    int chosen[kMaxPointLights];
    int points = PointLightsFor(f, m, chosen);
    Program* pp = LitProgram(f, m, points);
    if (!pp) return;
    Program& p = *pp;
    const MaterialData& mat = m.material;
    SetVec4(p["uColor"], mat.color);
    SetVec3(p["uEmission"], Vector3(mat.emission));
    if (mat.smoothness > 0) glUniform1f(p["uSmoothness"], mat.smoothness);
    glUniform1i(p["uDoubleSided"], mat.doubleSided ? 1 : 0);
    if (mat.texture) {
        int ch = 4;
        GLuint t = cache_->Texture(mat.texture, ch);
        // Texture() may have created or refilled a texture, binding it outside state_. Without
        // this, BindTexture could take a stale record for the truth and skip the bind.
        state_.ForgetTextures();
        state_.BindTexture(0, t);
    }
    if (points > 0) {
        static const char* pos[] = {"uPointPosRange[0]", "uPointPosRange[1]", "uPointPosRange[2]", "uPointPosRange[3]",
                                    "uPointPosRange[4]", "uPointPosRange[5]", "uPointPosRange[6]", "uPointPosRange[7]"};
        static const char* col[] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]",
                                    "uPointColor[4]", "uPointColor[5]", "uPointColor[6]", "uPointColor[7]"};
        // Uniform slots are packed: if lights 2 and 5 were chosen, they fill slots 0 and 1,
        // matching the count compiled into the variant.
        for (int i = 0; i < points; ++i) {
            const PointLightData& pl = f.pointLights[size_t(chosen[i])];
            SetVec4(p[pos[i]], Vector4(pl.position, pl.range));
            SetVec3(p[col[i]], Vector3(pl.color) * pl.intensity);
        }
    }
    state_.SetCull(!mat.doubleSided);
    GpuMesh* g = cache_->Upload(m.mesh);
    BindModel(p, m);
    // Bound after Upload, which leaves no vertex array bound when it has to rebuild the mesh.
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    state_.CountDraw();
}

// Tests the eight box corners in clip space and rejects the mesh when all of them are beyond the
// same plane. The test is conservative: a box outside the view near a corner of the frustum, with
// its corners split between two planes, is still drawn. Skinned meshes always pass, as their
// bounds ignore the bones.
bool GlRenderer::Visible(const MeshDraw& m, const Matrix4& viewProj) const
{
    if (!m.bones.empty()) return true;
    Bounds b = m.mesh->bounds.Transformed(m.model);
    // Reject boxes wholly outside one clip plane.
    Vector3 lo = b.min(), hi = b.max();
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        Vector3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vector4 c = viewProj * Vector4(p, 1);
        // Comparing with w instead of dividing by it keeps corners behind the eye, where w is
        // negative, from flipping to the visible side. With w = 1, a corner at x = -1.5 counts as
        // outside the left plane.
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int k = 0; k < 6; ++k)
        if (outside[k] == 8) return false;
    return true;
}

} // namespace gh::gl
