// A ribbon left behind a moving object (a projectile, anything flying): points recorded as it moves, each kept
// for `time` seconds, drawn facing the camera with a width and colour from head to tail.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include <deque>

namespace gh {

class TrailRenderer : public Drawable {
public:
    float time = 0.4f;
    float startWidth = 0.15f;
    float endWidth = 0.0f;
    Color startColor{1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.05f;
    bool emitting = true;
    bool additive = false;
    int sortingOrder = 0;

    void Clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }

    void OnEnable() override;
    void LateUpdate() override;
    void CollectDraws(DrawList& out) override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    std::deque<Point> points_;
};

} // namespace gh
