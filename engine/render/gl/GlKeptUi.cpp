// The kept UI pictures of overlay cameras: which items a camera's layer holds, drawing it again when
// one of them changed, and laying it over the frame tile by tile.
#include "engine/render/gl/GlRenderer.h"
#include <algorithm>
#include <cstring>

namespace gh::gl {
namespace {

constexpr int kTile = 16; // pixels; the layer is laid over whole tiles that its items touch

bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

// A 64-bit hash of what an item looks like; two items that hash alike are taken to draw alike.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Word(uint64_t v)
    {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    void Bytes(const void* data, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, b + i, 8);
            Word(v);
        }
        uint64_t tail = n;
        for (size_t k = 0; i < n; ++i, ++k) tail ^= uint64_t(b[i]) << (8 * (k + 1));
        Word(tail);
    }
};

uint64_t LookOf(const DrawItem& it)
{
    Hasher h;
    h.Bytes(it.vertices.data(), it.vertices.size() * sizeof(DrawVertex));
    h.Bytes(it.indices.data(), it.indices.size() * sizeof(uint32_t));
    h.Bytes(&it.model[0][0], sizeof(Matrix4));
    h.Word(uint64_t(it.blend) | (it.depthTest ? 16u : 0u));
    h.Word(reinterpret_cast<uintptr_t>(it.texture.get()));
    if (it.texture) {
        h.Word(it.texture->version);
        h.Word(uint64_t(uint32_t(it.texture->width)) << 32 | uint32_t(it.texture->height));
        h.Word(uint64_t(it.texture->channels));
    }
    return h.h;
}

} // namespace

bool GlRenderer::PlanKeptUi(const FrameData& f, size_t c, const std::vector<size_t>& order, bool opaqueItems, int w, int h,
                            std::vector<uint8_t>& inLayer, bool& redraw)
{
    redraw = false;
    KeptUi& k = keptUiOf_[c];
    const CameraView& cam = f.cameras[c];
    // Only a camera that starts from a cleared depth and draws nothing but blended items that write
    // no depth can have its items drawn apart from the picture under them.
    bool keepable = cam.clearFlags == CameraClearFlags::Depth && !opaqueItems && !order.empty();
    for (size_t i = 0; keepable && i < order.size(); ++i) keepable = !f.unlit.items[order[i]].depthWrite;
    for (size_t i = 0; keepable && i < f.meshes.size(); ++i) keepable = !InMask(cam.cullingMask, f.meshes[i].layer);
    if (!keepable) {
        k.Forget();
        k.last.clear();
        return false;
    }

    int vx = int(std::lround(std::clamp(cam.rect.x, 0.0f, 1.0f) * w));
    int vy = int(std::lround(std::clamp(cam.rect.y, 0.0f, 1.0f) * h));
    int vw = std::max(1, int(std::lround(std::clamp(cam.rect.width, 0.0f, 1.0f) * w)));
    int vh = std::max(1, int(std::lround(std::clamp(cam.rect.height, 0.0f, 1.0f) * h)));
    Matrix4 viewProj = cam.projection * cam.view;
    Hasher viewHash;
    viewHash.Bytes(&viewProj[0][0], sizeof(Matrix4));
    viewHash.Word(uint64_t(uint32_t(vx)) << 32 | uint32_t(vy));
    viewHash.Word(uint64_t(uint32_t(vw)) << 32 | uint32_t(vh));
    viewHash.Word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
    bool sameView = viewHash.h == k.view;
    k.view = viewHash.h;

    // Each item's look and the pixels it may touch (whole pixels, one more on each side).
    const size_t n = order.size();
    std::vector<uint64_t> looks(n);
    struct Box {
        int x0, y0, x1, y1;
        bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    std::vector<Box> boxes(n);
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& it = f.unlit.items[order[i]];
        looks[i] = LookOf(it);
        Matrix4 m = viewProj * it.model;
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        bool behind = false;
        for (const DrawVertex& v : it.vertices) {
            Vector4 p = m * Vector4(v.position, 1);
            if (p.w <= 1e-6f) {
                behind = true;
                break;
            }
            float sx = float(vx) + (p.x / p.w * 0.5f + 0.5f) * float(vw), sy = float(vy) + (p.y / p.w * 0.5f + 0.5f) * float(vh);
            lo[0] = std::min(lo[0], sx);
            lo[1] = std::min(lo[1], sy);
            hi[0] = std::max(hi[0], sx);
            hi[1] = std::max(hi[1], sy);
        }
        Box b{vx, vy, vx + vw, vy + vh};
        if (!behind) {
            b.x0 = int(std::clamp(std::floor(lo[0]) - 1.0f, float(vx), float(vx + vw)));
            b.y0 = int(std::clamp(std::floor(lo[1]) - 1.0f, float(vy), float(vy + vh)));
            b.x1 = int(std::clamp(std::ceil(hi[0]) + 1.0f, float(vx), float(vx + vw)));
            b.y1 = int(std::clamp(std::ceil(hi[1]) + 1.0f, float(vy), float(vy + vh)));
        }
        boxes[i] = b;
    }
    // Items drawn over the layer come after everything in it: an item in the layer must not overlap
    // an earlier item that is not.
    auto clearOfLive = [&](size_t i, const std::vector<Box>& live) {
        for (const Box& b : live)
            if (b.Meets(boxes[i])) return false;
        return true;
    };

    // Does the layer as drawn still hold this frame's items, in order, and only where nothing drawn
    // over it should have been under them?
    std::vector<uint8_t> held(n, 0);
    bool valid = sameView && !k.held.empty();
    if (valid) {
        size_t j = 0;
        for (size_t i = 0; i < n && j < k.held.size(); ++i)
            if (looks[i] == k.held[j]) {
                held[i] = 1;
                ++j;
            }
        valid = j == k.held.size();
        std::vector<Box> live;
        for (size_t i = 0; valid && i < n; ++i) {
            if (!held[i]) live.push_back(boxes[i]);
            else valid = clearOfLive(i, live);
        }
    }
    // The items that could be in the layer: those that have looked the same for `settle` frames.
    std::vector<uint8_t> steady(n, 0);
    std::vector<std::pair<uint64_t, int>> ages(n);
    size_t steadyCount = 0, heldCount = 0;
    {
        std::vector<Box> live;
        for (size_t i = 0; i < n; ++i) {
            auto at = std::lower_bound(k.last.begin(), k.last.end(), std::make_pair(looks[i], 0));
            int age = sameView && at != k.last.end() && at->first == looks[i] ? at->second + 1 : 0;
            ages[i] = {looks[i], std::min(age, 1 << 20)};
            if (age >= k.settle && clearOfLive(i, live)) {
                steady[i] = 1;
                ++steadyCount;
            } else {
                live.push_back(boxes[i]);
            }
            heldCount += held[i];
        }
    }
    std::sort(ages.begin(), ages.end());
    k.last = std::move(ages);

    if (steadyCount > (valid ? heldCount : 0)) {
        // More items have come to rest than the layer holds: draw them into it. Drawing the layer
        // costs more than drawing its items; when a layer lasted only a frame or two (things come to
        // rest one after the other), items must rest longer before they go in, and when layers last,
        // less long.
        redraw = true;
        inLayer = steady;
        if (k.framesKept < 3) k.settle = std::min(k.settle * 2, 64);
        k.framesKept = 0;
        k.held.clear();
        k.images.clear();
        int tx = (w + kTile - 1) / kTile, ty = (h + kTile - 1) / kTile;
        std::vector<uint8_t> cover(size_t(tx) * size_t(ty), 0);
        for (size_t i = 0; i < n; ++i) {
            if (!inLayer[i]) continue;
            k.held.push_back(looks[i]);
            const DrawItem& it = f.unlit.items[order[i]];
            if (it.texture) k.images.push_back(it.texture);
            const Box& b = boxes[i];
            if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
            for (int y = b.y0 / kTile; y <= (b.y1 - 1) / kTile && y < ty; ++y)
                for (int x = b.x0 / kTile; x <= (b.x1 - 1) / kTile && x < tx; ++x) cover[size_t(y) * size_t(tx) + size_t(x)] = 1;
        }
        // Runs of covered tiles along each row, two triangles each.
        k.tiles.clear();
        int bx0 = tx, by0 = ty, bx1 = 0, by1 = 0;
        for (int y = 0; y < ty; ++y)
            for (int x = 0; x < tx;) {
                if (!cover[size_t(y) * size_t(tx) + size_t(x)]) {
                    ++x;
                    continue;
                }
                int x0 = x;
                while (x < tx && cover[size_t(y) * size_t(tx) + size_t(x)]) ++x;
                bx0 = std::min(bx0, x0);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y + 1);
                float l = float(x0 * kTile), r = float(std::min(x * kTile, w)), b = float(y * kTile), t = float(std::min((y + 1) * kTile, h));
                for (Vector2 p : {Vector2(l, b), Vector2(r, b), Vector2(r, t), Vector2(l, b), Vector2(r, t), Vector2(l, t)}) k.tiles.push_back(p);
            }
        if (k.tiles.empty()) {
            k.box[0] = k.box[1] = k.box[2] = k.box[3] = 0;
        } else {
            k.box[0] = bx0 * kTile;
            k.box[1] = by0 * kTile;
            k.box[2] = std::min(bx1 * kTile, w) - k.box[0];
            k.box[3] = std::min(by1 * kTile, h) - k.box[1];
        }
    } else if (valid) {
        inLayer = held;
        if (++k.framesKept % 30 == 0) k.settle = std::max(1, k.settle / 2);
        k.framesKept = std::min(k.framesKept, 1 << 20);
    } else {
        k.Forget();
        keptUi_.itemsDrawn += int(n);
        return false;
    }
    int shown = 0;
    for (uint8_t v : inLayer) shown += v;
    keptUi_.itemsDrawn += int(n) - (redraw ? 0 : shown);
    keptUi_.itemsKept += redraw ? 0 : shown;
    keptUi_.redraws += redraw ? 1 : 0;
    return true;
}

void GlRenderer::DrawKeptUi(size_t c, const CameraBatches& batches, GLuint fbo, int w, int h, int vx, int vy, int vw, int vh)
{
    KeptUi& k = keptUiOf_[c];
    if (k.tiles.empty()) return;
    if (!batches.layered.empty()) {
        state_.BeginPass(RenderPass::Unlit);
        k.layer.Ensure(w, h);
        state_.ForgetTextures();
        glBindFramebuffer(GL_FRAMEBUFFER, k.layer.fbo);
        glViewport(vx, vy, vw, vh);
        // Only the tiles laid over the frame are read, so only they need clearing.
        glScissor(k.box[0], k.box[1], k.box[2], k.box[3]);
        state_.SetColorWrite(true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawUnlit(batches.layered, true);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    state_.BeginPass(RenderPass::UiLayer);
    glViewport(0, 0, w, h);
    glScissor(vx, vy, vw, vh);
    state_.UseProgram(layerProgram_->id);
    glUniform2f((*layerProgram_)["uTargetSize"], float(w), float(h));
    glUniform1i((*layerProgram_)["uLayer"], 0);
    state_.SetDepth(false, false);
    state_.SetCull(false);
    state_.SetBlend(Blend::Premultiplied);
    state_.BindTexture(0, k.layer.color);
    glBindVertexArray(layerVao_);
    glBindBuffer(GL_ARRAY_BUFFER, layerVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(k.tiles.size() * sizeof(Vector2)), k.tiles.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(k.tiles.size()));
    state_.CountDraw();
    glBindVertexArray(0);
    glViewport(vx, vy, vw, vh);
    state_.SetBlend(Blend::Off);
    state_.SetDepth(true, true);
}

} // namespace gh::gl
