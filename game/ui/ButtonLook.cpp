/*
 * Draws a button as one cached mesh and animates its press. CollectDraws compares the current look
 * with the key of the last build and calls BuildMesh only when they differ, then sends out a copy
 * with the current transform. Press changes two things: the transform's scale, which needs no
 * rebuild, and press_, which is part of the key and so rebuilds the mesh while the face rises.
 * Start has to record the resting scale before the first Press, since each press begins by
 * restoring it.
 */
#include "game/ui/ButtonLook.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ui/SimpleButton.h"
#include <cmath>
#include <cstring>

namespace gh::game {

GH_REFLECT(ButtonLook)
{
    t.Field("size", &ButtonLook::size);
    t.Field("cornerRadius", &ButtonLook::cornerRadius);
    t.Field("color", &ButtonLook::color);
    t.Field("lipHeight", &ButtonLook::lipHeight);
    t.Field("shadowAlpha", &ButtonLook::shadowAlpha);
    t.Field("gloss", &ButtonLook::gloss);
    t.Field("dimmed", &ButtonLook::dimmed);
    t.Field("pressScale", &ButtonLook::pressScale);
    t.Field("sortingOrder", &ButtonLook::sortingOrder);
    t.Method("Press", &ButtonLook::Press);
}

namespace {

Color Shade(Color c, float f) { return Color(glm::clamp(Vector3(c) * f, Vector3(0.0f), Vector3(1.0f)), c.a); }
// Moves each channel the fraction f of its way to white: 0.5 with f = 0.18 becomes 0.59. Unlike
// Shade it needs no clamp while f stays within 0..1.
Color Lighten(Color c, float f) { return Color(Vector3(c) + (Vector3(1.0f) - Vector3(c)) * f, c.a); }
Color Grey(Color c)
{
    // Brightness weighted by channel. Mixing 80% towards it drains most of the hue, and the scale
    // and offset then squeeze the range: black ends at 0.08 and white at 0.93.
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    Vector3 g = glm::mix(Vector3(c), Vector3(l), 0.8f) * 0.85f + Vector3(0.08f);
    return Color(g, c.a * 0.8f);
}

} // namespace

void AppendRoundedRect(DrawItem& item, Vector2 center, Vector2 size, float radius, Color top, Color bottom, float z,
                       float feather, int segmentsPerCorner)
{
    float hw = std::max(size.x * 0.5f, 0.0f), hh = std::max(size.y * 0.5f, 0.0f);
    if (hw <= 0 || hh <= 0) return;
    // A radius beyond half the shorter side would make the corner arcs cross; at the limit the
    // shape is a pill. A 3.4 by 1.1 face allows at most 0.55.
    float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    int seg = std::max(segmentsPerCorner, 1);
    auto colorAt = [&](float y) {
        // The gradient spans the fringe as well as the body, so t is 0 at the fringe's lowest
        // point and 1 at its highest.
        float t = Clamp01((y - (center.y - hh - feather)) / (2 * hh + 2 * feather));
        return glm::mix(bottom, top, t);
    };
    // The outline, counter-clockwise from the top-right corner, with each point's outward normal.
    std::vector<Vector2> ring, normal;
    // Centres of the corner arcs, in quadrant order, so that arc c starts at c * 90 degrees. With
    // radius 0 an arc's points coincide, but their normals still fan out and round the fringe.
    const Vector2 corners[4] = {{hw - r, hh - r}, {-(hw - r), hh - r}, {-(hw - r), -(hh - r)}, {hw - r, -(hh - r)}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= seg; ++i) {
            float a = (float(c) * 90.0f + 90.0f * float(i) / float(seg)) * kDeg2Rad;
            Vector2 n(std::cos(a), std::sin(a));
            ring.push_back(center + corners[c] + n * r);
            normal.push_back(n);
        }
    }
    // Indices are offset by what the item already holds, which lets several rectangles share it.
    // The layout is one centre vertex, then the ring, then the fringe: 8 segments give 36 ring
    // points, so 37 vertices, or 73 with a fringe.
    uint32_t base = uint32_t(item.vertices.size());
    item.vertices.push_back(DrawVertex{Vector3(center, z), Vector2(0.5f), colorAt(center.y)});
    for (const Vector2& p : ring) item.vertices.push_back(DrawVertex{Vector3(p, z), Vector2(0.5f), colorAt(p.y)});
    uint32_t n = uint32_t(ring.size());
    for (uint32_t i = 0; i < n; ++i) {
        item.indices.push_back(base);
        item.indices.push_back(base + 1 + i);
        // The modulo joins the last ring point back to the first.
        item.indices.push_back(base + 1 + (i + 1) % n);
    }
    if (feather <= 0) return;
    uint32_t outer = uint32_t(item.vertices.size());
    for (uint32_t i = 0; i < n; ++i) {
        Vector2 p = ring[i] + normal[i] * feather;
        Color c = colorAt(p.y);
        // Only alpha drops to zero; keeping the colour stops the edge from darkening as it fades.
        c.a = 0;
        item.vertices.push_back(DrawVertex{Vector3(p, z), Vector2(0.5f), c});
    }
    for (uint32_t i = 0; i < n; ++i) {
        // a and b are neighbours on the ring, c and d the fringe points outside them; two
        // triangles fill the strip between.
        uint32_t a = base + 1 + i, b = base + 1 + (i + 1) % n, c = outer + i, d = outer + (i + 1) % n;
        item.indices.insert(item.indices.end(), {a, c, d, a, d, b});
    }
}

Color ButtonColor(const char* kind)
{
    struct Row { const char* kind; Color color; };
    static const Row rows[] = {
        {"play", Rgb(64, 196, 99)},   {"video", Rgb(156, 92, 240)}, {"coins", Rgb(255, 184, 38)},
        {"blue", Rgb(46, 150, 255)},  {"danger", Rgb(240, 78, 78)}, {"quiet", Rgb(120, 132, 156)},
    };
    for (const Row& r : rows)
        if (std::strcmp(r.kind, kind) == 0) return r.color;
    // An unknown kind gets the "blue" row, picked by position, so reordering the table changes
    // this fallback.
    return rows[3].color;
}

void ButtonLook::Start()
{
    baseScale_ = transform().localScale();
    if (auto* button = gameObject().GetComponent<SimpleButton>()) button->onMouseDown.AddListener(this, [this] { Press(); });
}

void ButtonLook::Press()
{
    auto& tweens = world().Sub<Tweens>();
    // The squash runs on the transform and the fade of press_ on this component, so both are
    // cleared. Restoring the scale next keeps quick repeated taps from shrinking the button
    // further each time.
    tweens.Kill(transform());
    tweens.Kill(*this);
    transform().SetLocalScale(baseScale_);
    if (dimmed) {
        // Not available now: a short shake rather than a springy yes.
        Tween::PunchPosition(transform(), Vector3(0.12f, 0, 0), 0.3f, 8, 0.5f);
        return;
    }
    press_ = 1;
    Tween::Scale(transform(), baseScale_ * pressScale, 0.06f).SetEase(Ease::OutQuad).OnComplete([this] {
        Tween::Scale(transform(), baseScale_, 0.22f).SetEase(Ease::OutBack, 2.2f);
    });
    // The delay equals the squash time, so the face stays down until the button starts to spring
    // back.
    Tween::To<float>(*this, 1.0f, 0.0f, 0.2f, [this](float v) { press_ = v; }).SetDelay(0.06f).SetEase(Ease::OutQuad);
}

void ButtonLook::BuildMesh()
{
    mesh_ = DrawItem{};
    Color face = dimmed ? Grey(color) : color;
    float lip = std::max(lipHeight, 0.0f);
    // With a lip of 0.12, press_ = 0.5 lowers the face by 0.06; at 1 the face covers the lip
    // exactly.
    float sink = lip * press_;
    // Everything stacks in one item, drawn in order: shadow, lip, face, gloss.
    const float feather = 0.025f;
    if (shadowAlpha > 0)
        AppendRoundedRect(mesh_, {0, -lip - 0.06f}, size + Vector2(0.08f, 0.02f), cornerRadius + 0.04f,
                          Color(0, 0, 0, shadowAlpha * face.a), Color(0, 0, 0, shadowAlpha * face.a), 0, 0.12f);
    AppendRoundedRect(mesh_, {0, -lip}, size, cornerRadius, Shade(face, 0.62f), Shade(face, 0.55f), 0, feather);
    AppendRoundedRect(mesh_, {0, -sink}, size, cornerRadius, Lighten(face, 0.18f), Shade(face, 0.92f), 0, feather);
    if (gloss > 0) {
        // With the default size the gloss is 3.4 - 0.512 = 2.888 wide and 0.176 high. A corner
        // radius large enough to make the width negative draws no gloss, as AppendRoundedRect
        // returns early.
        Vector2 glossSize(size.x - 2 * cornerRadius * 0.8f, std::min(size.y * 0.16f, 0.18f));
        Color g(1, 1, 1, gloss * face.a);
        AppendRoundedRect(mesh_, {0, size.y * 0.5f - sink - glossSize.y * 1.2f}, glossSize, glossSize.y * 0.5f, g,
                          Color(1, 1, 1, 0.0f), 0, feather);
    }
    mesh_.blend = BlendMode::Alpha;
    // All layers lie at z = 0, so the order they were appended in decides what covers what, not
    // depth.
    mesh_.depthTest = false;
    mesh_.depthWrite = false;
}

void ButtonLook::CollectDraws(DrawList& out)
{
    // A field that shapes or colours the mesh must be in the key, or changing it will not show.
    // The default key's press of -1 lies outside the 0..1 range of press_, which forces the first
    // build.
    Key k{size, cornerRadius, lipHeight, shadowAlpha, gloss, press_, color, dimmed};
    if (!(k == key_)) {
        key_ = k;
        BuildMesh();
    }
    // A copy, because the item is moved into the list below while mesh_ has to survive for later
    // frames.
    DrawItem item = mesh_;
    item.model = transform().localToWorldMatrix();
    item.sortingOrder = sortingOrder;
    item.layer = gameObject().layer;
    out.Add(std::move(item));
}

} // namespace gh::game
