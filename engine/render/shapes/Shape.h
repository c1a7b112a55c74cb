// The base of the vector shapes (lines, discs and rings, rectangles, quads, polygons): unlit geometry
// tessellated on the CPU every frame in the object's XY plane, facing a camera that looks along +Z,
// with edges anti-aliased by a fringe about one screen pixel wide. Colours are multiplied by every
// enabled ShapeGroup on the object and its parents.
#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/shapes/ShapeMesh.h"

namespace gh {

struct ShapeContext {
    float fringe = 1.0f / 64.0f; // one screen pixel, in local units
    Color tint{1, 1, 1, 1};      // the groups' colour
    float pixelsPerUnit = 64.0f; // local units to screen pixels
};

class Shape : public Drawable {
public:
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool additive = false;   // glows add light instead of covering
    bool depthTest = true;
    // A linear fill gradient from `gradientStartColor` at local point `gradientStart` to
    // `gradientEndColor` at `gradientEnd`, used instead of `color` where the shape is filled (a line
    // runs it from its start to its end instead).
    bool gradient = false;
    Vector2 gradientStart{0, -0.5f};
    Vector2 gradientEnd{0, 0.5f};
    Color gradientStartColor{1, 1, 1, 1};
    Color gradientEndColor{1, 1, 1, 1};

    // The product of the enabled ShapeGroups' colours on this object and above it.
    Color groupTint() const;
    // This frame's geometry in the shape's space, as CollectDraws would draw it.
    ShapeMesh Tessellate();
    void CollectDraws(DrawList& out) override;

protected:
    virtual void Build(ShapeMesh& mesh, const ShapeContext& ctx) = 0;
    // Appends every value Build depends on beyond the base fields and the context; the geometry is
    // tessellated again only when one of them changes.
    virtual void AppendKey(std::vector<float>& key) const = 0;
    // The world-space model matrix the geometry is drawn with.
    virtual Matrix4 Model() const;
    virtual ShapeContext Context();
    // Colour at a local point: the gradient or `color`, times the tint.
    Color FillColor(Vector2 p, const Color& tint) const;

private:
    std::vector<float> key_, scratchKey_;
    DrawItem cached_;
    bool hasCache_ = false;
};

} // namespace gh
