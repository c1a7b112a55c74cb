/*
 * Rebuilds a mesh from a cloth's simulated points. Awake makes one mesh and shares it with the
 * object's filter, and LateUpdate refills that same mesh in place, joining neighbouring grid
 * points by cords.
 */
#include "game/challenge/NetRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Cloth.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace gh::game {

GH_REFLECT(NetRenderer)
{
    t.Field("cordWidth", &NetRenderer::cordWidth);
    t.Field("color", &NetRenderer::color);
}

void NetRenderer::Awake()
{
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "net";
    auto* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<MeshFilter>();
    filter->mesh = mesh_;
    // Shadows are turned off only on a renderer added here; one already on the object keeps its
    // own setting.
    if (!gameObject().GetComponent<MeshRenderer>()) gameObject().AddComponent<MeshRenderer>()->castShadows = false;
}

void NetRenderer::LateUpdate()
{
    auto* cloth = gameObject().GetComponent<Cloth>();
    if (!cloth || !mesh_) return;
    const std::vector<Vector3>& p = cloth->vertices();
    int nx = cloth->resolutionX, ny = cloth->resolutionY;
    // A cord needs two points each way, and the indexing below relies on exactly nx * ny points.
    // On a mismatch the last mesh stays.
    if (nx < 2 || ny < 2 || p.size() != size_t(nx) * size_t(ny)) return;

    Mesh& m = *mesh_;
    m.vertices.clear();
    m.normals.clear();
    m.colors.clear();
    m.triangles.clear();
    float h = cordWidth * 0.5f;
    // Each cord is two crossed strips, each drawn with both windings, so it reads from any side.
    auto strip = [&](const Vector3& a, const Vector3& b, const Vector3& side) {
        Vector3 n = glm::cross(b - a, side);
        float len = glm::length(n);
        // A strip whose cord has no length or runs along its side vector has no usable normal, and
        // dividing would give NaN, so a fixed one stands in.
        n = len > 1e-6f ? n / len : Vector3(0, 0, 1);
        const Vector3 q[4] = {a - side * h, a + side * h, b + side * h, b - side * h};
        for (int face = 0; face < 2; ++face) {
            uint32_t base = uint32_t(m.vertices.size());
            for (const Vector3& v : q) {
                m.vertices.push_back(v);
                m.normals.push_back(face ? -n : n);
                m.colors.push_back(color);
            }
            if (face == 0) m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    };
    auto cord = [&](const Vector3& a, const Vector3& b) {
        strip(a, b, Vector3(0, 0, 1));
        Vector3 d = b - a;
        // The second strip is widened across the cord's main direction in the xy plane: a mostly
        // horizontal cord takes y, any other takes x.
        Vector3 side = std::fabs(d.x) > std::fabs(d.y) ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        strip(a, b, side);
    };
    // Each point links only to its right and next-row neighbours, so no cord is drawn twice: a 3
    // by 2 grid gives 4 + 3 = 7 cords of 16 vertices each.
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const Vector3& a = p[size_t(y * nx + x)];
            if (x + 1 < nx) cord(a, p[size_t(y * nx + x + 1)]);
            if (y + 1 < ny) cord(a, p[size_t((y + 1) * nx + x)]);
        }
    m.RecalculateBounds();
    m.MarkChanged();
}

} // namespace gh::game
