// The kept UI pictures of overlay cameras: which items a camera's layer holds, drawing it again when
// one of them changed, and laying it over the frame tile by tile.
#include "engine/render/internal/GlRenderer.h"
#include "engine/render/internal/GlUniforms.h"
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace gh::gl {
namespace {

constexpr int kTile = 16; // pixels; the layer is laid over whole tiles that its items touch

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

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The pixels of the viewport that points of `m` (model to clip space) may touch, with one more on
// each side; the whole viewport when one is behind the eye.
template <class Points> Box ScreenBox(const Matrix4& m, const Points& points, int vx, int vy, int vw, int vh)
{
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const Vector3& q : points) {
        Vector4 p = m * Vector4(q, 1);
        if (p.w <= 1e-6f) return Box{vx, vy, vx + vw, vy + vh};
        float sx = float(vx) + (p.x / p.w * 0.5f + 0.5f) * float(vw), sy = float(vy) + (p.y / p.w * 0.5f + 0.5f) * float(vh);
        lo[0] = std::min(lo[0], sx);
        lo[1] = std::min(lo[1], sy);
        hi[0] = std::max(hi[0], sx);
        hi[1] = std::max(hi[1], sy);
    }
    if (lo[0] > hi[0]) return Box{};
    Box b;
    b.x0 = int(std::clamp(std::floor(lo[0]) - 1.0f, float(vx), float(vx + vw)));
    b.y0 = int(std::clamp(std::floor(lo[1]) - 1.0f, float(vy), float(vy + vh)));
    b.x1 = int(std::clamp(std::ceil(hi[0]) + 1.0f, float(vx), float(vx + vw)));
    b.y1 = int(std::clamp(std::ceil(hi[1]) + 1.0f, float(vy), float(vy + vh)));
    return b;
}

bool ClearOf(const Box& b, const std::vector<Box>& others)
{
    for (const Box& o : others)
        if (o.Meets(b)) return false;
    return true;
}

// Marks in `inLayer` (value `mark`) the items whose looks are `held`, in order; false when some are missing.
bool Match(const std::vector<uint64_t>& held, const std::vector<uint64_t>& looks, std::vector<uint8_t>& inLayer, uint8_t mark)
{
    size_t j = 0;
    for (size_t i = 0; i < looks.size() && j < held.size(); ++i)
        if (inLayer[i] == 0 && looks[i] == held[j]) {
            inLayer[i] = mark;
            ++j;
        }
    return j == held.size();
}

// Every item under (1) must be clear of the earlier items that are not; every item over (2) of the
// later items that are not; and none may be pinned.
bool InOrder(const std::vector<uint8_t>& inLayer, const std::vector<Box>& boxes, const std::vector<uint8_t>& pinned)
{
    std::vector<Box> others;
    for (size_t i = 0; i < inLayer.size(); ++i) {
        if (inLayer[i] != 0 && pinned[i]) return false;
        if (inLayer[i] == 1) {
            if (!ClearOf(boxes[i], others)) return false;
        } else {
            others.push_back(boxes[i]);
        }
    }
    others.clear();
    for (size_t i = inLayer.size(); i-- > 0;) {
        if (inLayer[i] == 2) {
            if (!ClearOf(boxes[i], others)) return false;
        } else {
            others.push_back(boxes[i]);
        }
    }
    return true;
}

void Mark(std::vector<uint8_t>& cover, const Box& b, int tx, int ty)
{
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    for (int y = b.y0 / kTile; y <= (b.y1 - 1) / kTile && y < ty; ++y)
        for (int x = b.x0 / kTile; x <= (b.x1 - 1) / kTile && x < tx; ++x) cover[size_t(y) * size_t(tx) + size_t(x)] = 1;
}

} // namespace

void GlRenderer::PlanKeptUi(const FrameData& f, size_t c, const std::vector<size_t>& order, const std::vector<size_t>& opaqueOrder, int w,
                            int h, std::vector<uint8_t>& inLayer, bool redraw[2])
{
    KeptUi& k = keptUiOf_[c];
    const CameraView& cam = f.cameras[c];
    const size_t n = order.size();
    // Only a camera that starts from a cleared depth (over the picture so far or a plain colour), with
    // blended items that write no depth, can have its items drawn apart from the picture under them.
    bool keepable = (cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::SolidColor) && n > 0;
    for (size_t i = 0; keepable && i < n; ++i) keepable = !f.unlit.items[order[i]].depthWrite;
    if (!keepable) {
        k.Forget();
        k.last.clear();
        return;
    }

    auto [vx, vy, vw, vh] = ViewportOf(cam, w, h);
    Matrix4 viewProj = cam.projection * cam.view;
    Hasher viewHash;
    viewHash.Bytes(&viewProj[0][0], sizeof(Matrix4));
    viewHash.Word(uint64_t(uint32_t(vx)) << 32 | uint32_t(vy));
    viewHash.Word(uint64_t(uint32_t(vw)) << 32 | uint32_t(vh));
    viewHash.Word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
    bool sameView = viewHash.h == k.view;
    k.view = viewHash.h;

    // What the camera draws before its blended items and that they may be depth-tested against.
    std::vector<Box> solid;
    for (const MeshDraw& m : f.meshes) {
        if (!InMask(cam.cullingMask, m.layer)) continue;
        if (!m.bones.empty()) {
            solid.push_back(Box{vx, vy, vx + vw, vy + vh});
            continue;
        }
        if (!Visible(m, viewProj)) continue;
        Vector3 lo = m.mesh->bounds.min(), hi = m.mesh->bounds.max();
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i) corners[i] = Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        solid.push_back(ScreenBox(viewProj * m.model, corners, vx, vy, vw, vh));
    }
    struct Positions {
        const std::vector<DrawVertex>& v;
        struct It {
            const DrawVertex* p;
            const Vector3& operator*() const { return p->position; }
            It& operator++()
            {
                ++p;
                return *this;
            }
            bool operator!=(const It& o) const { return p != o.p; }
        };
        It begin() const { return {v.data()}; }
        It end() const { return {v.data() + v.size()}; }
    };
    for (size_t i : opaqueOrder) solid.push_back(ScreenBox(viewProj * f.unlit.items[i].model, Positions{f.unlit.items[i].vertices}, vx, vy, vw, vh));

    // Each item's look, the pixels it may touch, and whether it must be drawn each frame.
    std::vector<uint64_t> looks(n);
    std::vector<Box> boxes(n);
    std::vector<uint8_t> pinned(n, 0), steady(n, 0);
    std::vector<std::pair<uint64_t, int>> ages(n);
    std::unordered_map<uint64_t, uint64_t> twins;
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& it = f.unlit.items[order[i]];
        looks[i] = LookOf(it);
        // Items that look alike (identical icons coming to rest on one spot) are told apart by their
        // place among them, so each is matched to itself from frame to frame.
        if (uint64_t twin = twins[looks[i]]++; twin > 0) {
            Hasher t;
            t.Word(looks[i]);
            t.Word(twin);
            looks[i] = t.h;
        }
        boxes[i] = ScreenBox(viewProj * it.model, Positions{it.vertices}, vx, vy, vw, vh);
        pinned[i] = it.depthTest && !ClearOf(boxes[i], solid);
        auto at = std::lower_bound(k.last.begin(), k.last.end(), std::make_pair(looks[i], 0));
        int age = sameView && at != k.last.end() && at->first == looks[i] ? at->second + 1 : 0;
        ages[i] = {looks[i], std::min(age, 1 << 20)};
        steady[i] = age >= k.settle && !pinned[i];
    }
    std::sort(ages.begin(), ages.end());
    k.last = std::move(ages);

    // Do the layers as drawn still hold this frame's items, in order, and only where the order of
    // drawing allows?
    std::vector<uint8_t> held(n, 0);
    bool valid = sameView && (!k.layers[0].held.empty() || !k.layers[1].held.empty());
    if (valid) valid = Match(k.layers[1].held, looks, held, 2) && Match(k.layers[0].held, looks, held, 1) && InOrder(held, boxes, pinned);
    size_t heldCount = 0;
    for (uint8_t v : held) heldCount += v != 0;

    // What the layers could hold: under, from the first item on, the steady items clear of every
    // earlier item not under; over, from the last back, the steady items clear of every later item
    // not over. Under is tried first: a screen's backdrop and what rests on it stay in the under
    // layer when an item on top changes, so only the tiles of that item are drawn again.
    std::vector<uint8_t> could(n, 0);
    size_t couldCount = 0;
    {
        std::vector<Box> others;
        for (size_t i = 0; i < n; ++i) {
            if (steady[i] && ClearOf(boxes[i], others)) could[i] = 1;
            else others.push_back(boxes[i]);
        }
        others.clear();
        for (size_t i = n; i-- > 0;) {
            if (could[i] == 0 && steady[i] && ClearOf(boxes[i], others)) could[i] = 2;
            else if (could[i] != 2) others.push_back(boxes[i]);
            couldCount += could[i] != 0;
        }
    }

    redraw[0] = redraw[1] = false;
    if (couldCount > (valid ? heldCount : 0)) {
        // More items have come to rest than the layers hold: draw them in. That costs more than
        // drawing the items; when layers lasted only a frame (things come to rest one after the other),
        // items must rest longer before they go in, and when layers last, less long. (Tuned on the
        // win, chest and ability offer screens' pixels drawn a frame.)
        if (k.framesKept < 2) k.settle = std::min(k.settle * 2, 16);
        k.framesKept = 0;
        inLayer = could;
        int tx = (w + kTile - 1) / kTile, ty = (h + kTile - 1) / kTile;
        for (int which = 0; which < 2; ++which) {
            KeptLayer& layer = k.layers[which];
            const uint8_t mark = uint8_t(which + 1);
            std::vector<uint64_t> list;
            std::vector<std::array<int, 4>> listBoxes;
            for (size_t i = 0; i < n; ++i)
                if (inLayer[i] == mark) {
                    list.push_back(looks[i]);
                    listBoxes.push_back({boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1});
                }
            // A layer that holds just what it held is not drawn again: its picture is still right.
            if (sameView && list == layer.held) continue;
            if (list.empty()) {
                layer.Forget();
                continue;
            }
            // Where its items changed (those that left it, as they were, and those that joined it),
            // the layer is drawn again with every item it now holds there; elsewhere its picture
            // stands. A counting text or one item coming to rest costs its own tiles, not the screen.
            Box dirty{w, h, 0, 0};
            bool partial = sameView && !layer.held.empty();
            if (partial) {
                std::unordered_map<uint64_t, size_t> before;
                for (size_t j = 0; j < layer.held.size(); ++j) before[layer.held[j]] = j;
                auto grow = [&](const std::array<int, 4>& b) {
                    dirty.x0 = std::min(dirty.x0, b[0]);
                    dirty.y0 = std::min(dirty.y0, b[1]);
                    dirty.x1 = std::max(dirty.x1, b[2]);
                    dirty.y1 = std::max(dirty.y1, b[3]);
                };
                std::vector<uint8_t> stays(layer.held.size(), 0);
                size_t lastAt = 0;
                bool first = true;
                for (size_t j = 0; j < list.size() && partial; ++j) {
                    auto at = before.find(list[j]);
                    if (at == before.end()) {
                        grow(listBoxes[j]);
                        continue;
                    }
                    // Items that stay must keep their order.
                    partial = first || at->second > lastAt;
                    lastAt = at->second;
                    first = false;
                    stays[at->second] = 1;
                }
                for (size_t j = 0; j < layer.held.size(); ++j)
                    if (!stays[j]) grow(layer.heldBoxes[j]);
                // Whole tiles, since the layer is laid over by tiles.
                dirty.x0 = dirty.x0 / kTile * kTile;
                dirty.y0 = dirty.y0 / kTile * kTile;
                dirty.x1 = std::min(w, (dirty.x1 + kTile - 1) / kTile * kTile);
                dirty.y1 = std::min(h, (dirty.y1 + kTile - 1) / kTile * kTile);
                partial = partial && dirty.x1 > dirty.x0 && dirty.y1 > dirty.y0
                       && double(dirty.x1 - dirty.x0) * (dirty.y1 - dirty.y0) < 0.5 * double(w) * h;
            }
            if (!partial) {
                layer.Forget();
                dirty = Box{0, 0, w, h};
            }
            redraw[which] = true;
            layer.held = std::move(list);
            layer.heldBoxes = std::move(listBoxes);
            // The images of the items it holds now (and only those) are kept alive.
            layer.images.clear();
            for (size_t i = 0; i < n; ++i) {
                if (inLayer[i] != mark) continue;
                if (const auto& image = f.unlit.items[order[i]].texture) layer.images.push_back(image);
                if (boxes[i].Meets(dirty)) inLayer[i] = uint8_t(mark + 2); // drawn into the layer this frame
            }
            std::vector<uint8_t> cover(size_t(tx) * size_t(ty), 0);
            for (size_t i = 0; i < n; ++i)
                if (inLayer[i] == mark || inLayer[i] == mark + 2) Mark(cover, boxes[i], tx, ty);
            // Runs of covered tiles along each row, two triangles each.
            layer.tiles.clear();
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
                    for (Vector2 p : {Vector2(l, b), Vector2(r, b), Vector2(r, t), Vector2(l, b), Vector2(r, t), Vector2(l, t)}) layer.tiles.push_back(p);
                }
            layer.box[0] = bx0 * kTile;
            layer.box[1] = by0 * kTile;
            layer.box[2] = std::min(bx1 * kTile, w) - layer.box[0];
            layer.box[3] = std::min(by1 * kTile, h) - layer.box[1];
            // What is drawn into it this frame: its tiles (all of them, or where items changed).
            if (partial) layer.drawBox = {dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0};
            else layer.drawBox = {layer.box[0], layer.box[1], layer.box[2], layer.box[3]};
        }
    } else if (valid) {
        inLayer = held;
        if (++k.framesKept % 15 == 0) k.settle = std::max(1, k.settle / 2);
        k.framesKept = std::min(k.framesKept, 1 << 20);
    } else {
        k.Forget();
    }
    for (size_t i = 0; i < n; ++i) {
        bool shown = inLayer[i] == 1 || inLayer[i] == 2;
        keptUi_.itemsKept += shown ? 1 : 0;
        keptUi_.itemsDrawn += shown ? 0 : 1;
    }
    keptUi_.redraws += int(redraw[0]) + int(redraw[1]);
}

void GlRenderer::DrawKeptUi(size_t c, int which, const CameraBatches& batches, GLuint fbo, int w, int h, int vx, int vy, int vw, int vh)
{
    KeptLayer& k = keptUiOf_[c].layers[which];
    if (k.tiles.empty()) return;
    if (!batches.layered[which].empty()) {
        state_.BeginPass(RenderPass::Unlit);
        k.target.Ensure(w, h);
        state_.ForgetTextures();
        glBindFramebuffer(GL_FRAMEBUFFER, k.target.fbo);
        glViewport(vx, vy, vw, vh);
        // Only the tiles laid over the frame are read, so only they need clearing; and only where
        // items changed is anything drawn again.
        glScissor(k.drawBox[0], k.drawBox[1], k.drawBox[2], k.drawBox[3]);
        state_.SetColorWrite(true);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawUnlit(batches.layered[which], UnlitTarget::KeptLayer);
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
    state_.BindTexture(0, k.target.color);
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
