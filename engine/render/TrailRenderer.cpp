/*
 * Records where the object has been and turns those points into one camera-facing strip.
 * LateUpdate drops expired points from the front of the deque and adds or refreshes the newest at
 * the back; CollectDraws reads them without changing them. Both use the world's clock, and a
 * point's age sets its width and colour.
 */
#include "engine/render/TrailRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace gh {

GH_REFLECT(TrailRenderer)
{
    t.Field("time", &TrailRenderer::time);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("additive", &TrailRenderer::additive);
    t.Field("sortingOrder", &TrailRenderer::sortingOrder);
}

void TrailRenderer::OnEnable()
{
    Drawable::OnEnable();
    points_.clear(); // a trail never bridges the gap of a jump while it was off
}

void TrailRenderer::LateUpdate()
{
    float now = world().time.time;
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    Vector3 p = transform().position();
    if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
    else points_.back().time = now; // standing still keeps the head fresh
    while (points_.size() > 4096) points_.pop_front();
}

void TrailRenderer::CollectDraws(DrawList& out)
{
    if (points_.size() < 2) return;
    Camera* cam = Camera::main(world());
    Vector3 eye = cam ? cam->transform().position() : Vector3(0, 0, -10);
    float now = world().time.time;
    DrawItem item;
    item.blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    item.depthWrite = false;
    item.sortingOrder = sortingOrder;
    item.layer = gameObject().layer;
    size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = points_[i].position;
        // The direction runs between the neighbours on both sides, with the index clamped at the
        // ends: three points use 1 - 0, 2 - 0 and 2 - 1.
        Vector3 tangent = Normalized(points_[std::min(i + 1, n - 1)].position - points_[i > 0 ? i - 1 : 0].position);
        Vector3 side = Normalized(glm::cross(tangent, eye - p));
        // 0 at the head (newest point), 1 at the tail.
        float t = time > 0 ? Clamp01((now - points_[i].time) / time) : 1.0f;
        // Halved because it is applied to both sides: with the default settings a point 0.1 s old
        // has t = 0.25, width 0.1125 and w = 0.05625.
        float w = LerpUnclamped(startWidth, endWidth, t) * 0.5f;
        Color c = glm::mix(startColor, endColor, t);
        item.vertices.push_back({p - side * w, {t, 0}, c});
        item.vertices.push_back({p + side * w, {t, 1}, c});
        if (i > 0) {
            uint32_t b = uint32_t(i * 2);
            // Joins this vertex pair to the previous one: at i = 1, b is 2 and the triangles are
            // 0, 1, 3 and 0, 3, 2.
            item.indices.insert(item.indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
        }
    }
    out.Add(std::move(item));
}

} // namespace gh
