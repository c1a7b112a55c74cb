/*
 * Bounds the slice's corners in light-space x and y, joins the receiver boxes clipped to those
 * bounds, then rounds each axis to a stepped size and a texel-aligned corner.
 */
#include "engine/render/ShadowFit.h"
#include <algorithm>
#include <cmath>

namespace gh {

ShadowRect FitShadowRect(const std::vector<Vector3>& slice, const std::vector<Bounds>& receivers, int texels, float step)
{
    ShadowRect view;
    if (slice.empty()) return view;
    view.lo = view.hi = Vector2(slice[0]);
    for (const Vector3& p : slice) {
        view.lo = glm::min(view.lo, Vector2(p));
        view.hi = glm::max(view.hi, Vector2(p));
    }
    ShadowRect fit = view;
    bool any = false;
    Vector2 lo(0.0f), hi(0.0f);
    for (const Bounds& b : receivers) {
        Vector2 blo = glm::max(Vector2(b.min()), view.lo), bhi = glm::min(Vector2(b.max()), view.hi);
        if (blo.x > bhi.x || blo.y > bhi.y) continue; // out of sight
        lo = any ? glm::min(lo, blo) : blo;
        hi = any ? glm::max(hi, bhi) : bhi;
        any = true;
    }
    // With no receiver in sight, the whole slice is fitted.
    if (any) fit = {lo, hi};
    step = std::max(step, 1e-3f);
    texels = std::max(texels, 1);
    for (int axis = 0; axis < 2; ++axis) {
        float size = std::max(step, std::ceil((fit.hi[axis] - fit.lo[axis]) / step) * step);
        // One texel to spare, so snapping the corner to whole texels never cuts off the far edge.
        float texel = size / float(std::max(1, texels - 1));
        // For an extent of 1 to 10, step 4 and 5 texels, size is 12, texel 3 and centre 5.5, so lo
        // becomes floor(-0.5 / 3) * 3 = -3 and hi 12.
        float centre = (fit.lo[axis] + fit.hi[axis]) * 0.5f;
        fit.lo[axis] = std::floor((centre - size * 0.5f) / texel) * texel;
        fit.hi[axis] = fit.lo[axis] + texel * float(texels);
    }
    return fit;
}

} // namespace gh
