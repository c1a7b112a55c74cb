// The render passes of GlRenderer: shadow map, camera (sky, opaque, outline, transparent, unlit),
// and the scale-up blit.
#include "engine/render/internal/GlRenderer.h"
#include "engine/render/internal/GlUniforms.h"
#include "engine/core/Log.h"
#include "engine/render/ShadowFit.h"
#include <algorithm>

namespace gh::gl {

std::array<int, 4> GlRenderer::ViewportOf(const CameraView& cam, int w, int h)
{
    return {int(std::lround(std::clamp(cam.rect.x, 0.0f, 1.0f) * w)), int(std::lround(std::clamp(cam.rect.y, 0.0f, 1.0f) * h)),
            std::max(1, int(std::lround(std::clamp(cam.rect.width, 0.0f, 1.0f) * w))),
            std::max(1, int(std::lround(std::clamp(cam.rect.height, 0.0f, 1.0f) * h)))};
}

std::array<int, 2> GlRenderer::ViewSizeOf(const FrameData& f, int finalW, int finalH)
{
    return {std::max(1, int(std::lround(float(finalW) * f.renderScale))), std::max(1, int(std::lround(float(finalH) * f.renderScale)))};
}

namespace {

// The corners of the view between two distances, in the light's view.
std::vector<Vector3> ViewSliceInLight(const FrameData& f, const CameraView& cam, float nearD, float farD, const Matrix4& light)
{
    Matrix4 toWorld = glm::inverse(cam.view);
    Vector3 right = Vector3(toWorld[0]), up = Vector3(toWorld[1]);
    float aspect = float(f.screenWidth) / float(std::max(1, f.screenHeight)) * cam.rect.width / std::max(0.01f, cam.rect.height);
    std::vector<Vector3> out;
    for (float d : {nearD, farD}) {
        float h = cam.orthographic ? cam.orthographicSize : d * std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
        float w = h * aspect;
        for (int c = 0; c < 4; ++c) {
            Vector3 p = cam.position + cam.forward * d + right * (c & 1 ? w : -w) + up * (c & 2 ? h : -h);
            out.push_back(Vector3(light * Vector4(p, 1)));
        }
    }
    return out;
}

std::vector<Bounds> ReceiversInLight(const FrameData& f, const Matrix4& light)
{
    std::vector<Bounds> out;
    for (const MeshDraw& m : f.meshes) {
        if (!m.receiveShadows || !m.bones.empty() || m.material.unlit || !m.mesh) continue;
        Bounds b = m.mesh->bounds.Transformed(m.model);
        Bounds l;
        for (int c = 0; c < 8; ++c) {
            Vector3 p(c & 1 ? b.max().x : b.min().x, c & 2 ? b.max().y : b.min().y, c & 4 ? b.max().z : b.min().z);
            Vector3 q = Vector3(light * Vector4(p, 1));
            if (c == 0) l = Bounds(q, Vector3(0.0f));
            else l.Encapsulate(q);
        }
        out.push_back(l);
    }
    return out;
}

} // namespace

void GlRenderer::RenderShadowMap(const FrameData& f, const CameraView& cam, int slot)
{
    ShadowMap& map = shadowMaps_[slot];
    map.Ensure(f.shadowResolution);
    state_.ForgetTextures();
    // Bound the part of the main camera's view that gets shadows with a sphere, so the map does not
    // swim as the camera turns; snap it to whole texels so it does not shimmer as the camera moves.
    float nearD = std::max(cam.nearClip, 0.01f), farD = std::min(cam.farClip, f.shadowDistance);
    if (farD <= nearD) return;
    Vector3 center;
    float radius;
    float aspect = float(f.screenWidth) / float(std::max(1, f.screenHeight)) * cam.rect.width / std::max(0.01f, cam.rect.height);
    if (cam.orthographic) {
        center = cam.position + cam.forward * ((nearD + farD) * 0.5f);
        radius = glm::length(Vector3(cam.orthographicSize * aspect, cam.orthographicSize, (farD - nearD) * 0.5f));
    } else {
        float t = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
        float hf = farD * t, wf = hf * aspect;
        // Centre on the axis where the near and far corner distances match.
        float farCorner2 = wf * wf + hf * hf;
        float hn = nearD * t, wn = hn * aspect;
        float nearCorner2 = wn * wn + hn * hn;
        float z = std::clamp((farD * farD + farCorner2 - nearD * nearD - nearCorner2) / (2 * (farD - nearD)), nearD, farD);
        center = cam.position + cam.forward * z;
        radius = std::sqrt(std::max((farD - z) * (farD - z) + farCorner2, (z - nearD) * (z - nearD) + nearCorner2));
    }
    radius = std::max(radius, 0.5f);
    Vector3 dir = Normalized(f.mainLight.direction);
    if (SqrMagnitude(dir) == 0) dir = Vec3::down;
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward : Vec3::up;
    const float pullBack = 80.0f; // casters between the light and the view still throw shadows
    Matrix4 view = glm::lookAtRH(Vector3(0.0f), dir, up);
    // Across the light, the map covers only the part of the view where shadows are received.
    Vector3 lc = Vector3(view * Vector4(center, 1));
    ShadowRect rect = FitShadowRect(ViewSliceInLight(f, cam, nearD, farD, view), ReceiversInLight(f, view), map.size, 2.0f);
    Matrix4 proj = glm::orthoRH_NO(rect.lo.x, rect.hi.x, rect.lo.y, rect.hi.y, -lc.z - radius - pullBack, -lc.z + radius);
    Matrix4 viewProj = proj * view;
    shadowViewProj_[slot] = viewProj;

    state_.BeginPass(RenderPass::Shadow);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, map.size, map.size);
    glDisable(GL_SCISSOR_TEST);
    state_.SetDepth(true, true);
    glClear(GL_DEPTH_BUFFER_BIT);
    state_.SetCull(false);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (bool skinned : {false, true}) {
        Program* p = shadow_.Get(skinned, [] { return std::vector<std::string>(); });
        state_.UseProgram(p->id);
        SetMat((*p)["uViewProj"], viewProj);
    }
    for (auto& m : f.meshes) {
        if (!m.castShadows || !Visible(m, viewProj)) continue;
        GpuMesh* g = cache_->Upload(m.mesh);
        Program* p = shadow_.Get(!m.bones.empty(), [] { return std::vector<std::string>(); });
        state_.UseProgram(p->id);
        BindModel(*p, m);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        state_.CountDraw();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn_ = true;
}

void GlRenderer::DrawCamera(const FrameData& f, size_t cameraIndex, GLuint fbo, int w, int h)
{
    const CameraView& cam = f.cameras[cameraIndex];
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    auto [vx, vy, vw, vh] = ViewportOf(cam, w, h);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    state_.SetDepth(true, true);
    glStencilMask(0xFF);
    switch (cam.clearFlags) {
    case CameraClearFlags::Skybox: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
    case CameraClearFlags::SolidColor:
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth: break; // below, once it is known whether anything of this camera tests depth
    case CameraClearFlags::Nothing: break;
    }
    // The projection was made for the screen's aspect; the target may differ only by scale.
    Matrix4 viewProj = cam.projection * cam.view;
    camera_.frame = &f;
    camera_.camera = &cam;
    camera_.viewProj = viewProj;
    camera_.width = vw;
    camera_.height = vh;
    ++camera_.stamp;
    state_.SetDepth(true, true);
    glDepthFunc(GL_LEQUAL);
    state_.SetBlend(Blend::Off);
    if (shadowsOn_) state_.BindTexture(1, shadowTexture_);

    // Opaque meshes, then outlines around them, then transparent meshes back to front.
    // Opaque ones go nearest first, so hidden pixels fail the depth test before they are shaded.
    std::vector<const MeshDraw*> transparent;
    std::vector<std::pair<float, const MeshDraw*>> opaque;
    std::vector<std::vector<const MeshDraw*>> outlined(f.outlines.size());
    auto depthOf = [&](const MeshDraw* m) {
        Vector3 c = m->bones.empty() ? Vector3(m->model * Vector4(m->mesh->bounds.center, 1)) : Vector3(m->bones[0][3]);
        return glm::dot(c - cam.position, cam.forward);
    };
    for (auto& m : f.meshes) {
        if (!InMask(cam.cullingMask, m.layer) || !Visible(m, viewProj)) continue;
        if (m.outline >= 0) outlined[size_t(m.outline)].push_back(&m);
        if (m.material.transparent()) transparent.push_back(&m);
        else opaque.push_back({depthOf(&m), &m});
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.first < b.first; });
    const CameraBatches* unlit = cameraIndex < unlitBatches_.size() ? &unlitBatches_[cameraIndex] : nullptr;
    // A camera drawn over another clears the depth the one below left only when something of its own
    // tests it: a screen of UI items alone (or its kept pictures) draws without, and a full-screen
    // clear is a large part of a software rasteriser's frame. The outline clears its own stencil.
    if (cam.clearFlags != CameraClearFlags::Depth && cam.clearFlags != CameraClearFlags::Nothing) depthClearOwed_ = false;
    if (cam.clearFlags == CameraClearFlags::Depth || (cam.clearFlags == CameraClearFlags::Nothing && depthClearOwed_)) {
        bool needsDepth = !opaque.empty() || !transparent.empty() || (unlit && !unlit->effects.empty());
        for (const auto& o : outlined) needsDepth = needsDepth || !o.empty();
        auto tests = [](const std::vector<UnlitBatch>& list) {
            return std::any_of(list.begin(), list.end(), [](const UnlitBatch& b) { return b.depthTest || b.depthWrite; });
        };
        if (unlit) needsDepth = needsDepth || tests(unlit->opaque) || tests(unlit->blended);
        if (needsDepth) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // A camera after it that keeps the depth it finds expects it cleared.
        depthClearOwed_ = !needsDepth;
    }
    state_.BeginPass(RenderPass::Opaque);
    for (auto& [d, m] : opaque) DrawMesh(f, *m);
    // The sky goes behind the opaque meshes, so only the pixels they left free are shaded.
    if (cam.clearFlags == CameraClearFlags::Skybox) {
        state_.BeginPass(RenderPass::Sky);
        state_.SetDepth(true, false);
        state_.SetCull(false);
        state_.UseProgram(sky_->id);
        SetVec4((*sky_)["uTop"], f.skyTop);
        SetVec4((*sky_)["uBottom"], f.skyBottom);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        state_.CountDraw();
        state_.SetDepth(true, true);
    }
    if (unlit && !unlit->opaque.empty()) {
        state_.BeginPass(RenderPass::Unlit);
        DrawUnlit(unlit->opaque);
    }
    for (size_t i = 0; i < outlined.size(); ++i)
        if (!outlined[i].empty()) DrawOutline(f.outlines[i], outlined[i], vx, vy, vw, vh);

    if (!transparent.empty()) {
        std::stable_sort(transparent.begin(), transparent.end(), [&](const MeshDraw* a, const MeshDraw* b) {
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return depthOf(a) > depthOf(b);
        });
        state_.BeginPass(RenderPass::Transparent);
        state_.SetDepth(true, false);
        for (const MeshDraw* m : transparent) {
            state_.SetBlend(m->material.renderMode == RenderMode::Additive ? Blend::Additive : Blend::Alpha);
            DrawMesh(f, *m);
        }
        state_.SetDepth(true, true);
        state_.SetBlend(Blend::Off);
    }
    if (unlit && unlit->useLayer[0]) DrawKeptUi(cameraIndex, 0, *unlit, fbo, w, h, vx, vy, vw, vh);
    if (unlit && !unlit->blended.empty()) {
        state_.BeginPass(RenderPass::Unlit);
        DrawUnlit(std::span(unlit->blended).first(std::min(unlit->effectsAfter, unlit->blended.size())));
    }
    if (unlit && !unlit->effects.empty()) {
        DrawEffects(*unlit, fbo, vx, vy, vw, vh);
    } else if (effectsWorks_ < 0 && !cam.orthographic && cam.clearFlags != CameraClearFlags::Depth) {
        // The rasteriser builds its code for the depth copy and the laying over when first asked: the
        // first 3D view pays for it (laying over nothing) rather than the first explosion mid-play.
        CameraBatches none;
        none.effectsBox[0] = vx;
        none.effectsBox[1] = vy;
        none.effectsBox[2] = none.effectsBox[3] = 2;
        DrawEffects(none, fbo, vx, vy, vw, vh);
    }
    if (unlit && unlit->effectsAfter < unlit->blended.size()) {
        state_.BeginPass(RenderPass::Unlit);
        DrawUnlit(std::span(unlit->blended).subspan(unlit->effectsAfter));
    }
    if (unlit && unlit->useLayer[1]) DrawKeptUi(cameraIndex, 1, *unlit, fbo, w, h, vx, vy, vw, vh);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawOutline(const OutlineData& o, const std::vector<const MeshDraw*>& draws, int vx, int vy, int vw, int vh)
{
    float width = o.widthPixels * pixelScale_;
    if (width <= 0) return;
    float peak = std::max({o.color.r, o.color.g, o.color.b});
    bool halo = peak > 1;
    // HDR colours get a soft halo whose strength grows with the intensity.
    float haloWidth = width * 2.8f;
    float reach = (halo ? haloWidth : width) + 2;

    // Only the object's rectangle on screen (and the outline's reach around it) is touched: the
    // stencil clear and every pass are scissored to it.
    int x0 = vx, y0 = vy, x1 = vx + vw, y1 = vy + vh;
    {
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        bool behind = false;
        auto add = [&](const Bounds& b, const Matrix4& m) {
            Vector3 l = b.min(), h = b.max();
            for (int i = 0; i < 8 && !behind; ++i) {
                Vector3 p((i & 1) ? h.x : l.x, (i & 2) ? h.y : l.y, (i & 4) ? h.z : l.z);
                Vector4 c = camera_.viewProj * (m * Vector4(p, 1));
                if (c.w <= 1e-4f) {
                    behind = true;
                    break;
                }
                for (int k = 0; k < 2; ++k) {
                    lo[k] = std::min(lo[k], c[k] / c.w);
                    hi[k] = std::max(hi[k], c[k] / c.w);
                }
            }
        };
        for (const MeshDraw* m : draws) {
            if (m->bones.empty()) add(m->mesh->bounds, m->model);
            else
                for (const Matrix4& b : m->bones) add(m->mesh->bounds, b);
        }
        if (!behind) {
            x0 = std::max(vx, int(std::floor(vx + (lo[0] * 0.5f + 0.5f) * float(vw) - reach)));
            x1 = std::min(vx + vw, int(std::ceil(vx + (hi[0] * 0.5f + 0.5f) * float(vw) + reach)));
            y0 = std::max(vy, int(std::floor(vy + (lo[1] * 0.5f + 0.5f) * float(vh) - reach)));
            y1 = std::min(vy + vh, int(std::ceil(vy + (hi[1] * 0.5f + 0.5f) * float(vh) + reach)));
            if (x1 <= x0 || y1 <= y0) return;
        }
    }
    state_.BeginPass(RenderPass::Outline);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    state_.SetCull(false);
    state_.SetStencilTest(true);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);

    auto drawAll = [&](float extrude, const Color& color) {
        for (bool skinned : {false, true}) {
            Program* p = nullptr;
            for (const MeshDraw* m : draws) {
                if (m->bones.empty() == skinned) continue;
                if (!p) {
                    std::vector<std::string> d;
                    if (skinned) d.push_back("SKINNED");
                    p = flat_.Get(skinned, [&] { return d; });
                    state_.UseProgram(p->id);
                    SetCameraUniforms(*p, false);
                    glUniform1f((*p)["uExtrudePixels"], extrude);
                    SetVec4((*p)["uColor"], color);
                }
                GpuMesh* g = cache_->Upload(m->mesh);
                BindModel(*p, *m);
                glBindVertexArray(g->vao);
                glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
                state_.CountDraw();
            }
        }
    };
    // Mark the object's own pixels, then draw a pushed-out shell everywhere else.
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    state_.SetColorWrite(false);
    state_.SetDepth(o.mode == 1, false); // mode 1: only where the object is visible
    drawAll(0.0f, o.color);
    state_.SetColorWrite(true);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Color base = halo ? Color(Vector3(o.color) / peak, o.color.a) : o.color;
    if (halo) {
        float glow = std::clamp((peak - 1.0f) / 8.0f, 0.15f, 1.0f);
        state_.SetBlend(Blend::Additive);
        drawAll(haloWidth, Color(Vector3(base), 0.4f * glow));
        base = Color(glm::min(Vector3(base) * 1.15f + Vector3(0.15f), Vector3(1.0f)), o.color.a);
    }
    state_.SetBlend(o.color.a < 0.999f ? Blend::Alpha : Blend::Off);
    drawAll(width, base);
    state_.SetBlend(Blend::Off);
    state_.SetStencilTest(false);
    state_.SetDepth(true, true);
    glScissor(vx, vy, vw, vh);
    state_.BeginPass(RenderPass::Opaque);
}

void GlRenderer::PrepareUnlit(const FrameData& f, int finalW, int finalH, bool fresh)
{
    // Every item goes to world space on the CPU, so items of one look draw as one call whatever
    // their model matrices; each camera's order is then cut into runs of the same state.
    std::vector<DrawVertex> verts;
    std::vector<uint32_t> idx;
    std::vector<GLint> baseOf(f.unlit.items.size());
    std::vector<bool> shows(f.unlit.items.size());
    for (size_t i = 0; i < f.unlit.items.size(); ++i) {
        const DrawItem& item = f.unlit.items[i];
        baseOf[i] = GLint(verts.size());
        // A blended item with no alpha anywhere leaves every pixel as it was.
        bool seen = item.blend == BlendMode::Opaque;
        for (size_t k = 0; k < item.vertices.size() && !seen; ++k) seen = item.vertices[k].color.a > 0;
        shows[i] = seen && !item.indices.empty();
        if (!shows[i]) continue;
        bool identity = item.model == Matrix4(1.0f);
        for (const DrawVertex& v : item.vertices) {
            DrawVertex w = v;
            if (!identity) w.position = Vector3(item.model * Vector4(v.position, 1));
            verts.push_back(w);
        }
    }
    unlitBatches_.assign(f.cameras.size(), CameraBatches());
    keptUi_ = KeptUiCounters();
    // Captures at another size than the screen's, and frames with keeping off, draw every item and
    // leave the kept pictures alone.
    bool keeping = keepUi && (!fresh || (finalW == f.screenWidth && finalH == f.screenHeight));
    if (keeping) {
        for (size_t c = f.cameras.size(); c < keptUiOf_.size(); ++c) keptUiOf_[c].Release();
        keptUiOf_.resize(f.cameras.size());
    }
    auto append = [&](std::vector<UnlitBatch>& out, size_t i) {
        const DrawItem& it = f.unlit.items[i];
        UnlitBatch b;
        b.blend = it.blend;
        b.depthTest = it.depthTest;
        b.depthWrite = it.depthWrite || it.blend == BlendMode::Opaque;
        b.texture = 0;
        b.mode = 0;
        if (it.texture) {
            int ch = 4;
            b.texture = cache_->Texture(it.texture, ch);
            b.mode = ch == 1 ? 1 : 2;
        }
        bool same = !out.empty() && out.back().blend == b.blend && out.back().depthTest == b.depthTest
                 && out.back().depthWrite == b.depthWrite && out.back().texture == b.texture && out.back().mode == b.mode
                 && out.back().firstIndex + size_t(out.back().count) == idx.size();
        if (!same) {
            b.firstIndex = idx.size();
            out.push_back(b);
        }
        uint32_t n = uint32_t(it.vertices.size());
        for (uint32_t k : it.indices) idx.push_back(uint32_t(baseOf[i]) + (k < n ? k : 0));
        out.back().count += GLsizei(it.indices.size());
    };
    std::vector<size_t> order, opaqueOrder;
    std::vector<uint8_t> inLayer;
    const auto [sceneW, sceneH] = ViewSizeOf(f, finalW, finalH);
    for (size_t c = 0; c < f.cameras.size(); ++c) {
        CameraBatches& cb = unlitBatches_[c];
        // The target the camera draws into: the 3D view's, at the render scale, or the screen.
        const CameraView& cam = f.cameras[c];
        bool overlay = cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing;
        bool toScene = !overlay && (sceneW != finalW || sceneH != finalH);
        int targetW = toScene ? sceneW : finalW, targetH = toScene ? sceneH : finalH;
        for (bool blended : {false, true}) {
            order.clear();
            for (size_t i = 0; i < f.unlit.items.size(); ++i) {
                auto& it = f.unlit.items[i];
                if (!shows[i] || !InMask(f.cameras[c].cullingMask, it.layer)) continue;
                if ((it.blend != BlendMode::Opaque) == blended) order.push_back(i);
            }
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f.unlit.items[a].sortingOrder < f.unlit.items[b].sortingOrder; });
            if (!blended) opaqueOrder = order;
            bool redraw[2] = {false, false};
            std::vector<size_t> effects;
            size_t effectsAt = 0;
            if (blended && effectsWorks_ != 0) PlanEffects(f, c, order, verts, baseOf, targetW, targetH, effects, effectsAt);
            inLayer.assign(order.size(), 0);
            if (blended && keeping) PlanKeptUi(f, c, order, opaqueOrder, targetW, targetH, inLayer, redraw);
            auto& out = blended ? cb.blended : cb.opaque;
            for (size_t n = 0; n < effectsAt; ++n) {
                // Items drawn before the effects picture is laid over (those before its last item).
                if (inLayer[n] == 0) append(out, order[n]);
            }
            if (!effects.empty()) {
                cb.effectsAfter = out.size();
                for (size_t i : effects) append(cb.effects, i);
            } else {
                cb.effectsAfter = 0;
            }
            for (size_t n = 0; n < order.size(); ++n) {
                if (n < effectsAt && inLayer[n] == 0) continue;
                int k = inLayer[n];
                if (k == 0) append(out, order[n]);
                else {
                    int l = (k - 1) % 2;
                    cb.useLayer[l] = true;
                    if (k > 2) append(cb.layered[l], order[n]);
                }
            }
        }
    }
    state_.ForgetTextures();
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(DrawVertex)), verts.empty() ? nullptr : verts.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, unlitIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.empty() ? nullptr : idx.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void GlRenderer::PlanEffects(const FrameData& f, size_t cameraIndex, std::vector<size_t>& order, const std::vector<DrawVertex>& verts,
                             const std::vector<GLint>& baseOf, int w, int h, std::vector<size_t>& effects, size_t& effectsAt)
{
    const CameraView& cam = f.cameras[cameraIndex];
    if (cam.orthographic) return; // the UI's cameras
    auto [vx, vy, vw, vh] = ViewportOf(cam, w, h);
    Matrix4 viewProj = cam.projection * cam.view;
    // Soft blended items marked for it; one that writes depth must stay in the view's own picture.
    auto isEffect = [&](size_t item) {
        const DrawItem& it = f.unlit.items[item];
        return it.lowResolution && !it.depthWrite && it.blend != BlendMode::Opaque;
    };
    // Pixels the low-resolution items would cover (overlaps counted as often as drawn) and their bounds.
    double area = 0;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    size_t last = 0;
    bool any = false;
    std::vector<Vector2> screen;
    for (size_t n = 0; n < order.size(); ++n) {
        if (!isEffect(order[n])) continue;
        const DrawItem& it = f.unlit.items[order[n]];
        any = true;
        last = n;
        const DrawVertex* v = verts.data() + baseOf[order[n]];
        uint32_t count = uint32_t(it.vertices.size());
        screen.resize(count);
        bool behind = false;
        for (uint32_t k = 0; k < count; ++k) {
            Vector4 c = viewProj * Vector4(v[k].position, 1);
            if (c.w <= 1e-4f) {
                behind = true;
                break;
            }
            screen[k] = Vector2((c.x / c.w * 0.5f + 0.5f) * float(vw), (c.y / c.w * 0.5f + 0.5f) * float(vh));
        }
        if (behind) { // straddles the camera: take it as covering the view
            area += double(vw) * vh;
            lo[0] = lo[1] = -1e9f;
            hi[0] = hi[1] = 1e9f;
            continue;
        }
        for (size_t t = 0; t + 2 < it.indices.size(); t += 3) {
            uint32_t a = it.indices[t], b = it.indices[t + 1], c = it.indices[t + 2];
            if (a >= count || b >= count || c >= count) continue;
            Vector2 e1 = screen[b] - screen[a], e2 = screen[c] - screen[a];
            area += 0.5 * std::fabs(double(e1.x) * e2.y - double(e1.y) * e2.x);
        }
        for (const Vector2& p : screen) {
            lo[0] = std::min(lo[0], p.x);
            lo[1] = std::min(lo[1], p.y);
            hi[0] = std::max(hi[0], p.x);
            hi[1] = std::max(hi[1], p.y);
        }
    }
    if (!any) return;
    int x0 = std::clamp(int(std::floor(lo[0])) - 2, 0, vw), y0 = std::clamp(int(std::floor(lo[1])) - 2, 0, vh);
    int x1 = std::clamp(int(std::ceil(hi[0])) + 2, 0, vw), y1 = std::clamp(int(std::ceil(hi[1])) + 2, 0, vh);
    if (x1 <= x0 || y1 <= y0) return;
    // At half size the items cost a quarter of their pixels, but the view's depth is copied (a quarter
    // of the view written) and the picture laid over their bounds: only worth it when that is less.
    double view = double(vw) * vh, box = double(x1 - x0) * (y1 - y0);
    if (area < 0.25 * view || area * 0.75 < box + 0.25 * view) return;
    CameraBatches& cb = unlitBatches_[cameraIndex];
    cb.effectsBox[0] = vx + x0;
    cb.effectsBox[1] = vy + y0;
    cb.effectsBox[2] = x1 - x0;
    cb.effectsBox[3] = y1 - y0;
    std::vector<size_t> rest;
    effectsAt = 0;
    for (size_t n = 0; n < order.size(); ++n) {
        if (isEffect(order[n])) effects.push_back(order[n]);
        else {
            rest.push_back(order[n]);
            if (n < last) effectsAt = rest.size();
        }
    }
    order.swap(rest);
}

void GlRenderer::DrawEffects(const CameraBatches& cb, GLuint fbo, int vx, int vy, int vw, int vh)
{
    state_.BeginPass(RenderPass::Effects);
    int hw = (vw + 1) / 2, hh = (vh + 1) / 2;
    effects_.Ensure(hw, hh);
    state_.ForgetTextures();
    // The view's depth, halved, so the effects hide behind what stands in front of them.
    glDisable(GL_SCISSOR_TEST);
    if (effectsWorks_ < 0)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, effects_.fbo);
    glBlitFramebuffer(vx, vy, vx + vw, vy + vh, 0, 0, hw, hh, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    if (effectsWorks_ < 0) {
        // A target whose depth is not stored as ours cannot be copied: such a window draws its
        // effects at full size from the next frame on.
        effectsWorks_ = glGetError() == GL_NO_ERROR ? 1 : 0;
        if (!effectsWorks_) {
            Log::Info("The window's depth cannot be copied; effects are drawn at full resolution");
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glViewport(vx, vy, vw, vh);
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
            state_.BeginPass(RenderPass::Unlit);
            DrawUnlit(cb.effects);
            return;
        }
    }
    const int* box = cb.effectsBox;
    int hx0 = std::max(0, (box[0] - vx) / 2 - 1), hy0 = std::max(0, (box[1] - vy) / 2 - 1);
    int hx1 = std::min(hw, (box[0] - vx + box[2] + 1) / 2 + 1), hy1 = std::min(hh, (box[1] - vy + box[3] + 1) / 2 + 1);
    glBindFramebuffer(GL_FRAMEBUFFER, effects_.fbo);
    glViewport(0, 0, hw, hh);
    glEnable(GL_SCISSOR_TEST);
    // One texel more than is laid over: filtering at the edge reads the texel beyond it.
    int cx0 = std::max(0, hx0 - 1), cy0 = std::max(0, hy0 - 1), cx1 = std::min(hw, hx1 + 1), cy1 = std::min(hh, hy1 + 1);
    glScissor(cx0, cy0, cx1 - cx0, cy1 - cy0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawUnlit(cb.effects, UnlitTarget::Effects);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vx, vy, vw, vh);
    // Laid over only where the effects are, in whole half-size texels.
    glScissor(vx + hx0 * 2, vy + hy0 * 2, (hx1 - hx0) * 2, (hy1 - hy0) * 2);
    state_.SetDepth(false, false);
    state_.SetBlend(Blend::Premultiplied);
    state_.UseProgram(effectsProgram_->id);
    glUniform1i((*effectsProgram_)["uLayer"], 0);
    state_.BindTexture(0, effects_.color);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    state_.CountDraw();
    glScissor(vx, vy, vw, vh);
    state_.SetBlend(Blend::Off);
    state_.SetDepth(true, true);
}

void GlRenderer::DrawUnlit(std::span<const UnlitBatch> batches, UnlitTarget into)
{
    bool intoLayer = into != UnlitTarget::Frame;
    glBindVertexArray(unlitVao_);
    state_.SetCull(false);
    for (const UnlitBatch& b : batches) {
        // Items that write depth must leave none where they are clear; the rest need no discard.
        uint32_t key = uint32_t(b.mode) | (b.depthWrite ? 4u : 0u);
        Program* p = unlit_.Get(key, [&] {
            std::vector<std::string> d{b.mode == 0 ? "PLAIN" : b.mode == 1 ? "COVERAGE" : "RGBA"};
            if (b.depthWrite) d.push_back("DISCARD");
            return d;
        });
        if (!p) continue;
        state_.UseProgram(p->id);
        SetCameraUniforms(*p, false);
        // A layer holds only items that write no depth, over a depth the camera has just cleared:
        // the test would pass everywhere.
        if (into == UnlitTarget::KeptLayer) state_.SetDepth(false, false);
        else state_.SetDepth(b.depthTest, b.depthWrite && into == UnlitTarget::Frame);
        Blend additive = intoLayer ? Blend::AdditiveKeepingCoverage : Blend::Additive;
        state_.SetBlend(b.blend == BlendMode::Opaque ? Blend::Off : b.blend == BlendMode::Additive ? additive : Blend::AlphaOverKeepingCoverage);
        if (b.mode != 0) state_.BindTexture(0, b.texture);
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
        state_.CountDraw();
    }
    state_.SetBlend(Blend::Off);
    state_.SetDepth(true, true);
}

void GlRenderer::Blit(GLuint finalFbo, int finalW, int finalH, int sceneW, int sceneH)
{
    state_.BeginPass(RenderPass::Blit);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
    glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, finalW, finalH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    state_.CountDraw();
}

} // namespace gh::gl
