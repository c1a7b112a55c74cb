// Builds flat-shaded meshes from primitives: every face keeps its own vertices and normal, which gives
// the faceted low-poly look. Geometry is added through `transform`, in the current `color` and `bone`.
#pragma once
#include "engine/render/Mesh.h"

namespace gh {

class MeshBuilder {
public:
    Color color{1.0f};
    int bone = 0;
    Matrix4 transform{1.0f};

    // Clockwise seen from the front (the side the normal points to).
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c);
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    // The same, turned to face `outward` whatever order the corners came in.
    void TriangleFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward);
    void QuadFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward);

    void Box(const Vector3& center, const Vector3& size);
    // A box whose top face slopes from full height at -Z down to `lowHeight` at +Z (ramps, roofs).
    void Wedge(const Vector3& center, const Vector3& size, float lowHeight = 0.0f);
    // Round shapes stand on the Y axis.
    void Sphere(const Vector3& center, float radius, int segments = 12, int rings = 8);
    void Ellipsoid(const Vector3& center, const Vector3& radii, int segments = 10, int rings = 7);
    void Cylinder(const Vector3& center, float radius, float height, int segments = 12, bool caps = true);
    // A cylinder whose top radius differs (tapered limbs, barrels' halves, lamp shades).
    void Frustum(const Vector3& center, float bottomRadius, float topRadius, float height, int segments = 12);
    void Cone(const Vector3& center, float radius, float height, int segments = 12);
    void Capsule(const Vector3& center, float radius, float height, int segments = 10, int capRings = 3);
    // A ring lying in the XZ plane (the basket hoop).
    void Torus(const Vector3& center, float majorRadius, float minorRadius, int majorSegments = 20, int minorSegments = 8);
    // Up-facing XZ rectangle and a -Z-facing XY rectangle (towards a camera looking along +Z).
    void Plane(const Vector3& center, const Vector2& size);
    void QuadXY(const Vector3& center, const Vector2& size);

    void Append(const Mesh& mesh);
    size_t vertexCount() const { return mesh_.vertices.size(); }
    MeshPtr Build(std::string name);

private:
    uint32_t AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv);
    Mesh mesh_;
};

// Single primitives of unit size centred on the origin, as the shape library names them.
namespace Primitives {
MeshPtr Cube();
MeshPtr Box(const Vector3& size);
MeshPtr Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 10);
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
MeshPtr Plane(const Vector2& size = {10, 10});
MeshPtr Quad(const Vector2& size = {1, 1});
MeshPtr Wedge(const Vector3& size = {1, 1, 1});
MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.08f, int majorSegments = 24, int minorSegments = 8);
} // namespace Primitives

} // namespace gh
