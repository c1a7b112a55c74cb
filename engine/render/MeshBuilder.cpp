/*
 * Generates primitive shapes as triangles in one growing mesh. Shape methods compute corners in
 * local space and pass them to the Facing methods, which pick the corner order from an outward
 * direction; Triangle and Quad then apply the transform, work out a single normal and store the
 * corners through AddVertex. Append skips the facing step and copies an existing mesh. Color, bone
 * and transform are read during each call, so set them before adding geometry. Build hands the
 * mesh over and empties the builder, but those three settings stay as they were.
 */
#include "engine/render/MeshBuilder.h"
#include <cmath>

namespace gh {
namespace {
// The callers treat a zero result as a triangle without area.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) { return Normalized(glm::cross(b - a, c - a)); }
} // namespace

// Pushes to every per-vertex array so they stay the same length. The bone is stored in 8 bits, so
// it must be 0 to 255; 256 would wrap to 0.
uint32_t MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv)
{
    mesh_.vertices.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(color);
    mesh_.uv.push_back(uv);
    mesh_.boneIndices.push_back(uint8_t(bone));
    return uint32_t(mesh_.vertices.size() - 1);
}

void MeshBuilder::Triangle(const Vector3& a0, const Vector3& b0, const Vector3& c0)
{
    // Corners are transformed before the normal is computed, so the normal fits the final shape
    // even under uneven scaling.
    Vector3 a = Vector3(transform * Vector4(a0, 1)), b = Vector3(transform * Vector4(b0, 1)), c = Vector3(transform * Vector4(c0, 1));
    Vector3 n = FaceNormal(a, b, c);
    if (SqrMagnitude(n) == 0) return; // degenerate
    uint32_t i = AddVertex(a, n, {0, 0});
    AddVertex(b, n, {0, 1});
    AddVertex(c, n, {1, 0});
    mesh_.triangles.insert(mesh_.triangles.end(), {i, i + 1, i + 2});
}

void MeshBuilder::Quad(const Vector3& a0, const Vector3& b0, const Vector3& c0, const Vector3& d0)
{
    Vector3 a = Vector3(transform * Vector4(a0, 1)), b = Vector3(transform * Vector4(b0, 1));
    Vector3 c = Vector3(transform * Vector4(c0, 1)), d = Vector3(transform * Vector4(d0, 1));
    Vector3 n = FaceNormal(a, b, c);
    // When b coincides with a or c, the first half has no area but the second can still give the
    // normal. If both halves are empty, nothing is added.
    if (SqrMagnitude(n) == 0) n = FaceNormal(a, c, d);
    if (SqrMagnitude(n) == 0) return;
    uint32_t i = AddVertex(a, n, {0, 0});
    AddVertex(b, n, {0, 1});
    AddVertex(c, n, {1, 1});
    AddVertex(d, n, {1, 0});
    mesh_.triangles.insert(mesh_.triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void MeshBuilder::TriangleFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward)
{
    // Only the sign of the dot product counts, so outward need not be unit length, but it must be
    // in local space like the corners. With a at the origin, b at +X and c at +Z the cross product
    // points to -Y; for an upward outward the dot is negative and b and c swap.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) Triangle(a, c, b);
    else Triangle(a, b, c);
}

void MeshBuilder::QuadFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward)
{
    // Adding the normals of both halves still gives a direction when one of them has collapsed.
    Vector3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    // Reversing this way keeps a first and c third, so the quad is still split along the same
    // diagonal.
    if (glm::dot(n, outward) < 0) Quad(a, d, c, b);
    else Quad(a, b, c, d);
}

void MeshBuilder::Box(const Vector3& center, const Vector3& size)
{
    // With the low edge at full height the wedge's top is level, which makes it a box.
    Wedge(center, size, size.y);
}

void MeshBuilder::Wedge(const Vector3& c, const Vector3& size, float lowHeight)
{
    Vector3 h = size * 0.5f;
    // For centre 0, height 1 and lowHeight 0.25, the floor is at -0.5, the back edge at 0.5 and
    // the front edge at -0.25. The clamp needs a size.y that is not negative.
    float yLo = c.y - h.y, yHiBack = c.y + h.y, yHiFront = yLo + std::clamp(lowHeight, 0.0f, size.y);
    // Corners 0 to 3 go round the floor and 4 to 7 round the top in the same order, so p[i + 4]
    // stands above p[i].
    Vector3 p[8] = {
        {c.x - h.x, yLo, c.z - h.z}, {c.x + h.x, yLo, c.z - h.z}, {c.x + h.x, yLo, c.z + h.z}, {c.x - h.x, yLo, c.z + h.z},
        {c.x - h.x, yHiBack, c.z - h.z}, {c.x + h.x, yHiBack, c.z - h.z}, {c.x + h.x, yHiFront, c.z + h.z}, {c.x - h.x, yHiFront, c.z + h.z},
    };
    QuadFacing(p[0], p[1], p[2], p[3], Vec3::down);
    QuadFacing(p[4], p[5], p[6], p[7], Vec3::up);
    QuadFacing(p[0], p[1], p[5], p[4], Vec3::back);
    if (yHiFront > yLo + 1e-5f) QuadFacing(p[3], p[2], p[6], p[7], Vec3::forward);
    else { /* the slope meets the floor: no front face */ }
    // Without a front face, p[6] and p[7] fall onto p[2] and p[3], so each side is a triangle
    // instead of a quad.
    if (yHiFront > yLo + 1e-5f) {
        QuadFacing(p[0], p[3], p[7], p[4], Vec3::left);
        QuadFacing(p[1], p[2], p[6], p[5], Vec3::right);
    } else {
        TriangleFacing(p[0], p[3], p[4], Vec3::left);
        TriangleFacing(p[1], p[2], p[5], Vec3::right);
    }
}

void MeshBuilder::Ellipsoid(const Vector3& c, const Vector3& r, int segments, int rings)
{
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Ring 0 is the top pole and the last ring the bottom pole; segments run around the Y axis.
    auto point = [&](int ring, int seg) {
        float theta = kPi * float(ring) / float(rings);
        float phi = 2 * kPi * float(seg) / float(segments);
        return c + Vector3(std::sin(theta) * std::cos(phi) * r.x, std::cos(theta) * r.y, std::sin(theta) * std::sin(phi) * r.z);
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            Vector3 a = point(i, j), b = point(i, j + 1), d = point(i + 1, j), e = point(i + 1, j + 1);
            // The shape is convex, so the direction from its centre to the middle of a patch
            // points outward.
            Vector3 out = (a + b + d + e) * 0.25f - c;
            // At a pole one edge of the patch shrinks to a point and a triangle is enough. The
            // ring index decides this, because the sine of a rounded pi is not exactly zero.
            if (i == 0) TriangleFacing(a, d, e, out);
            else if (i == rings - 1) TriangleFacing(a, b, d, out);
            else QuadFacing(a, b, e, d, out);
        }
}

void MeshBuilder::Sphere(const Vector3& center, float radius, int segments, int rings)
{
    Ellipsoid(center, Vector3(radius), segments, rings);
}

void MeshBuilder::Frustum(const Vector3& c, float r0, float r1, float height, int segments)
{
    segments = std::max(segments, 3);
    float y0 = c.y - height * 0.5f, y1 = c.y + height * 0.5f;
    for (int j = 0; j < segments; ++j) {
        float a0 = 2 * kPi * float(j) / float(segments), a1 = 2 * kPi * float(j + 1) / float(segments);
        Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        Vector3 b0 = c + d0 * r0, b1 = c + d1 * r0, t0 = c + d0 * r1, t1 = c + d1 * r1;
        b0.y = b1.y = y0;
        t0.y = t1.y = y1;
        Vector3 out = (d0 + d1) * 0.5f;
        // A radius of 1e-5 or less counts as a point: the side narrows to a triangle there and
        // that end gets no cap. This is how Cone gets its tip.
        if (r1 <= 1e-5f) TriangleFacing(b0, b1, t0, out);
        else if (r0 <= 1e-5f) TriangleFacing(b0, t0, t1, out);
        else QuadFacing(b0, b1, t1, t0, out);
        // Each segment adds its own slice of the caps, a fan around the axis.
        if (r0 > 1e-5f) TriangleFacing(Vector3(c.x, y0, c.z), b0, b1, Vec3::down);
        if (r1 > 1e-5f) TriangleFacing(Vector3(c.x, y1, c.z), t0, t1, Vec3::up);
    }
}

void MeshBuilder::Cylinder(const Vector3& c, float radius, float height, int segments, bool caps)
{
    if (caps) {
        Frustum(c, radius, radius, height, segments);
        return;
    }
    // Without caps only the wall is built, facing outward, so the tube is open at both ends.
    segments = std::max(segments, 3);
    for (int j = 0; j < segments; ++j) {
        float a0 = 2 * kPi * float(j) / float(segments), a1 = 2 * kPi * float(j + 1) / float(segments);
        Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        Vector3 lo(0, -height * 0.5f, 0), hi(0, height * 0.5f, 0);
        QuadFacing(c + d0 * radius + lo, c + d1 * radius + lo, c + d1 * radius + hi, c + d0 * radius + hi, (d0 + d1) * 0.5f);
    }
}

void MeshBuilder::Cone(const Vector3& c, float radius, float height, int segments) { Frustum(c, radius, 0.0f, height, segments); }

void MeshBuilder::Capsule(const Vector3& c, float radius, float height, int segments, int capRings)
{
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // The height includes both round ends: height 2 with radius 0.5 leaves half = 0.5, putting the
    // poles at 1 and -1 from the centre. A height below twice the radius gives a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    // Rings from the top pole to the bottom pole; the two middle rings bound the straight part.
    std::vector<std::pair<float, float>> rings; // (y, radius)
    for (int i = 0; i <= capRings; ++i) {
        float t = 0.5f * kPi * float(i) / float(capRings);
        rings.push_back({c.y + half + std::cos(t) * radius, std::sin(t) * radius});
    }
    // Walks back from the equator to the pole, so the list runs steadily downward. With capRings 3
    // it holds 8 rings, which make 7 bands.
    for (int i = capRings; i >= 0; --i) {
        float t = 0.5f * kPi * float(i) / float(capRings);
        rings.push_back({c.y - half - std::cos(t) * radius, std::sin(t) * radius});
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        auto [y0, r0] = rings[i];
        auto [y1, r1] = rings[i + 1];
        // With no straight part the two middle rings coincide, and their band would have no area.
        if (std::fabs(y0 - y1) < 1e-6f && std::fabs(r0 - r1) < 1e-6f) continue;
        for (int j = 0; j < segments; ++j) {
            float a0 = 2 * kPi * float(j) / float(segments), a1 = 2 * kPi * float(j + 1) / float(segments);
            Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            Vector3 p00 = Vector3(c.x, y0, c.z) + d0 * r0, p01 = Vector3(c.x, y0, c.z) + d1 * r0;
            Vector3 p10 = Vector3(c.x, y1, c.z) + d0 * r1, p11 = Vector3(c.x, y1, c.z) + d1 * r1;
            Vector3 out = (p00 + p01 + p10 + p11) * 0.25f - c;
            if (std::fabs(out.y) < 1e-4f) out = (d0 + d1) * 0.5f;
            if (r0 < 1e-6f) TriangleFacing(p00, p10, p11, out);
            else if (r1 < 1e-6f) TriangleFacing(p00, p01, p10, out);
            else QuadFacing(p00, p01, p11, p10, out);
        }
    }
}

void MeshBuilder::Torus(const Vector3& c, float R, float r, int majorSegments, int minorSegments)
{
    majorSegments = std::max(majorSegments, 3);
    minorSegments = std::max(minorSegments, 3);
    auto point = [&](int i, int j, Vector3& ringCenter) {
        float u = 2 * kPi * float(i) / float(majorSegments), v = 2 * kPi * float(j) / float(minorSegments);
        Vector3 dir(std::cos(u), 0, std::sin(u));
        ringCenter = c + dir * R;
        return ringCenter + dir * (std::cos(v) * r) + Vector3(0, std::sin(v) * r, 0);
    };
    for (int i = 0; i < majorSegments; ++i)
        for (int j = 0; j < minorSegments; ++j) {
            Vector3 rc0, rc1, tmp;
            Vector3 a = point(i, j, rc0), b = point(i + 1, j, rc1), d = point(i + 1, j + 1, tmp), e = point(i, j + 1, tmp);
            // Outward is measured from the centre of the tube, not of the whole ring, because the
            // inner half of the tube faces the hole.
            Vector3 out = (a + b + d + e) * 0.25f - (rc0 + rc1) * 0.5f;
            QuadFacing(a, b, d, e, out);
        }
}

void MeshBuilder::Plane(const Vector3& c, const Vector2& s)
{
    Vector3 h(s.x * 0.5f, 0, s.y * 0.5f);
    // size.y runs along Z. The corners already come in up-facing order, so no flip occurs and uv
    // (0, 0) stays at the -X, -Z corner; a flip would swap the uvs of b and d.
    QuadFacing(c + Vector3(-h.x, 0, -h.z), c + Vector3(-h.x, 0, h.z), c + Vector3(h.x, 0, h.z), c + Vector3(h.x, 0, -h.z), Vec3::up);
}

void MeshBuilder::QuadXY(const Vector3& c, const Vector2& s)
{
    Vector3 h(s.x * 0.5f, s.y * 0.5f, 0);
    // This order already faces -Z, which keeps uv (0, 0) at the lower left and (1, 1) at the upper
    // right.
    QuadFacing(c + Vector3(-h.x, -h.y, 0), c + Vector3(-h.x, h.y, 0), c + Vector3(h.x, h.y, 0), c + Vector3(h.x, -h.y, 0), Vec3::back);
}

void MeshBuilder::Append(const Mesh& m)
{
    // Taken before any vertex is added, because the source's indices start at 0: with 24 vertices
    // already present, its index 5 becomes 29.
    uint32_t base = uint32_t(mesh_.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vector3 p = Vector3(transform * Vector4(m.vertices[i], 1));
        Vector3 n = i < m.normals.size() ? Normalized(glm::mat3(transform) * m.normals[i]) : Vec3::up;
        // AddVertex reads the color member, so the tinted colour is put there for one vertex and
        // then restored; otherwise tints would multiply from vertex to vertex.
        Color saved = color;
        if (i < m.colors.size()) color = saved * m.colors[i];
        // Vertices shared in the source stay shared, so its smooth normals survive. They all take
        // the builder's current bone; the source's own bone indices are not read.
        AddVertex(p, n, i < m.uv.size() ? m.uv[i] : Vector2(0));
        color = saved;
    }
    for (uint32_t t : m.triangles) mesh_.triangles.push_back(base + t);
}

MeshPtr MeshBuilder::Build(std::string name)
{
    auto m = std::make_shared<Mesh>();
    *m = std::move(mesh_);
    m->name = std::move(name);
    bool anyBone = false;
    // If every vertex is on bone 0 the indices are dropped and the mesh counts as unskinned. Bind
    // poses are not filled in here, so a bone-driven mesh still needs them from the caller.
    for (uint8_t b : m->boneIndices) anyBone |= b != 0;
    if (!anyBone) m->boneIndices.clear();
    m->RecalculateBounds();
    m->MarkChanged();
    // The move above also carried over the id, so the builder needs a fresh Mesh with a new one;
    // otherwise its next result would share this mesh's id.
    mesh_ = Mesh();
    return m;
}

namespace Primitives {
MeshPtr Cube() { return Box(Vector3(1)); }
MeshPtr Box(const Vector3& size)
{
    MeshBuilder b;
    // Six faces with four corners of their own make 24 vertices and 12 triangles.
    b.Box(Vector3(0), size);
    return b.Build("box");
}
MeshPtr Sphere(float radius, int segments, int rings)
{
    MeshBuilder b;
    b.Sphere(Vector3(0), radius, segments, rings);
    return b.Build("sphere");
}
MeshPtr Capsule(float radius, float height, int segments)
{
    MeshBuilder b;
    b.Capsule(Vector3(0), radius, height, segments);
    return b.Build("capsule");
}
MeshPtr Cylinder(float radius, float height, int segments)
{
    MeshBuilder b;
    b.Cylinder(Vector3(0), radius, height, segments);
    return b.Build("cylinder");
}
MeshPtr Cone(float radius, float height, int segments)
{
    MeshBuilder b;
    b.Cone(Vector3(0), radius, height, segments);
    return b.Build("cone");
}
MeshPtr Plane(const Vector2& size)
{
    MeshBuilder b;
    b.Plane(Vector3(0), size);
    return b.Build("plane");
}
MeshPtr Quad(const Vector2& size)
{
    MeshBuilder b;
    b.QuadXY(Vector3(0), size);
    return b.Build("quad");
}
MeshPtr Wedge(const Vector3& size)
{
    MeshBuilder b;
    // The low edge keeps its default height of 0, so this is a full ramp: three quads and two
    // triangles, 18 vertices in all.
    b.Wedge(Vector3(0), size);
    return b.Build("wedge");
}
MeshPtr Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments)
{
    MeshBuilder b;
    b.Torus(Vector3(0), majorRadius, minorRadius, majorSegments, minorSegments);
    return b.Build("torus");
}
} // namespace Primitives

} // namespace gh
