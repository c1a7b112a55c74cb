/*
 * Draws a line as a flat outline with x along the line and y across it, and sets the mesh's origin
 * and axes to match. Context must run before AppendKey and Build, because it stores the pixel size
 * at each end and the viewer's position that both of them read. Keying those values makes a
 * billboard line tessellate again when the viewer moves relative to it.
 */
#include "engine/render/shapes/ShapeLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/PixelScale.h"
#include <cmath>
#include <numbers>

namespace gh {

GH_REFLECT_DERIVED(ShapeLine, Shape)
{
    t.Field("start", &ShapeLine::start);
    t.Field("end", &ShapeLine::end);
    t.Field("thickness", &ShapeLine::thickness);
    t.Field("caps", &ShapeLine::caps);
    t.Field("billboard", &ShapeLine::billboard);
    t.Field("useWorldSpace", &ShapeLine::useWorldSpace);
}

Matrix4 ShapeLine::Model() const { return useWorldSpace ? Matrix4(1.0f) : transform().localToWorldMatrix(); }

ShapeContext ShapeLine::Context()
{
    ShapeContext ctx = Shape::Context();
    const Matrix4 model = Model();
    const Vector3 ws = Vector3(model * Vector4(start, 1)), we = Vector3(model * Vector4(end, 1));
    const int layer = gameObject().layer;
    // Units of the line's space per world unit (the model's scale), so a pixel converts both ways.
    float scale = 1;
    if (!useWorldSpace) {
        Vector3 s = transform().lossyScale();
        scale = std::max(std::max(std::fabs(s.x), std::fabs(s.y)), 1e-6f);
    }
    // At 50 pixels per world unit and scale 2, one pixel is 0.01 local units. The ends are
    // measured apart since perspective can make them differ.
    fringeStart_ = 1.0f / (PixelsPerUnitAt(world(), ws, layer) * scale);
    fringeEnd_ = 1.0f / (PixelsPerUnitAt(world(), we, layer) * scale);
    ctx.fringe = 0.5f * (fringeStart_ + fringeEnd_);
    // The end with the smaller pixel decides, so round caps get enough segments where the line
    // looks largest.
    ctx.pixelsPerUnit = 1.0f / std::min(fringeStart_, fringeEnd_);
    hasViewer_ = billboard && ViewerPosition(world(), layer, viewer_);
    if (hasViewer_) viewer_ = Vector3(glm::inverse(model) * Vector4(viewer_, 1));
    return ctx;
}

void ShapeLine::AppendKey(std::vector<float>& key) const
{
    key.insert(key.end(), {start.x, start.y, start.z, end.x, end.y, end.z, thickness, float(caps), billboard ? 1.0f : 0.0f,
                           fringeStart_, fringeEnd_, hasViewer_ ? 1.0f : 0.0f});
    if (hasViewer_) key.insert(key.end(), {viewer_.x, viewer_.y, viewer_.z});
}

void ShapeLine::Build(ShapeMesh& mesh, const ShapeContext& ctx)
{
    const Vector3 d = end - start;
    const float length = glm::length(d);
    if (thickness <= 0) return;
    // A line of no length still gets an axis, so with round caps it draws as a dot.
    const Vector3 u = length > 1e-7f ? d / length : Vector3(1, 0, 0);
    // The width direction: across the line in the XY plane, or across it as the viewer sees it.
    Vector3 v;
    if (billboard) {
        Vector3 toViewer = hasViewer_ ? viewer_ - 0.5f * (start + end) : Vector3(0, 0, -1);
        v = glm::cross(-toViewer, u); // keeps the triangles facing the viewer
        // Looking straight down the line leaves no sideways direction, so the flat line's width
        // direction takes over.
        if (glm::length(v) < 1e-6f) v = glm::cross(Vector3(0, 0, 1), u);
    } else {
        v = Vector3(-u.y, u.x, 0);
    }
    // A line along Z has no width direction in the XY plane either.
    if (glm::length(v) < 1e-6f) v = Vector3(0, 1, 0);
    v = glm::normalize(v);
    mesh.origin = start;
    mesh.axisX = u;
    mesh.axisY = v;

    const float hw = 0.5f * thickness;
    // A line thinner than two pixels is drawn two pixels wide (so its fringes do not meet) and fades in
    // proportion, keeping the ink it would have covered.
    const float minHalf = std::max(fringeStart_ > 0 ? fringeStart_ : ctx.fringe, fringeEnd_ > 0 ? fringeEnd_ : ctx.fringe);
    // For a thickness of 0.01 where a pixel is 0.02, half the width is 0.005, the drawn half is
    // 0.02 and coverage is 0.25.
    const float drawnHalf = std::max(hw, minHalf);
    const float coverage = hw / drawnHalf;
    std::vector<Vector2> contour;
    const float ext = caps == LineCap::Square ? hw : 0.0f;
    if (caps == LineCap::Round) {
        int seg = std::max(4, ArcSegments(drawnHalf * ctx.pixelsPerUnit, std::numbers::pi_v<float>));
        const float half = std::numbers::pi_v<float> * 0.5f;
        // The two half circles run counter-clockwise, the end's first and then the start's, and
        // the gaps between them become the long sides.
        AppendArc(contour, Vector2(length, 0), drawnHalf, -half, half, seg);
        AppendArc(contour, Vector2(0, 0), drawnHalf, half, 3 * half, seg);
    } else {
        contour = {Vector2(-ext, -drawnHalf), Vector2(length + ext, -drawnHalf), Vector2(length + ext, drawnHalf),
                   Vector2(-ext, drawnHalf)};
    }
    const Color tint = ctx.tint;
    auto colorAt = [&](Vector2 p) {
        Color c = gradient ? glm::mix(gradientStartColor, gradientEndColor, length > 0 ? Clamp01(p.x / length) : 0.0f) : color;
        c *= tint;
        c.a *= coverage;
        return c;
    };
    const float fs = fringeStart_ > 0 ? fringeStart_ : ctx.fringe, fe = fringeEnd_ > 0 ? fringeEnd_ : ctx.fringe;
    // Clamping gives points in the caps beyond either end that end's own pixel size.
    auto fringeAt = [&](Vector2 p) { return length > 0 ? fs + (fe - fs) * Clamp01(p.x / length) : fs; };
    FillPolygon(mesh, contour, colorAt, fringeAt);
}

} // namespace gh
