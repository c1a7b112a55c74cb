// A straight line with a thickness: a beam, the fill of a progress bar. The line lies in
// the object's XY plane, or turns about its own axis to face the camera that draws it (`billboard`, for
// lines running into the scene). With `useWorldSpace` its ends are world positions.
#pragma once
#include "engine/reflect/Codecs.h"
#include "engine/render/shapes/Shape.h"

namespace gh {

enum class LineCap { None, Square, Round };

class ShapeLine : public Shape {
public:
    Vector3 start{0, 0, 0};
    Vector3 end{1, 0, 0};
    float thickness = 0.1f;
    LineCap caps = LineCap::Round; // Square extends each end by half the thickness
    bool billboard = false;
    bool useWorldSpace = false;

protected:
    void Build(ShapeMesh& mesh, const ShapeContext& ctx) override;
    Matrix4 Model() const override;
    ShapeContext Context() override;
    void AppendKey(std::vector<float>& key) const override;

private:
    float fringeStart_ = 0, fringeEnd_ = 0; // one pixel at each end, in the line's space
    Vector3 viewer_{0, 0, -10};
    bool hasViewer_ = false;
};

} // namespace gh

GH_ENUM_NAMES(gh::LineCap, {{gh::LineCap::None, "None"}, {gh::LineCap::Square, "Square"}, {gh::LineCap::Round, "Round"}});
