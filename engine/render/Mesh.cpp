/*
 * Gives each constructed mesh an id from a shared counter and derives bounds and normals from its
 * arrays, so both recalculations belong after the last position edit. Reading a mesh from content
 * goes through ShapeLibrary.
 */
#include "engine/render/Mesh.h"
#include "engine/reflect/Context.h"
#include "engine/render/ShapeLibrary.h"
#include <atomic>

namespace gh {
namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::RecalculateBounds()
{
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals()
{
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised, the cross product weights each face by its area at shared corners:
        // legs of 2 count four times as much as legs of 1.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = SqrMagnitude(n) > 0 ? glm::normalize(n) : Vec3::up;
    MarkChanged();
}

void Codec<MeshPtr>::Read(const Json& j, MeshPtr& v, LoadContext& ctx)
{
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.Expected("a shape name such as \"cube\" or \"crate\"", j);
        return;
    }
    std::string error;
    MeshPtr m = ShapeLibrary::Build(j.get<std::string>(), Vector3(0.0f), error);
    // A failed build reports its error and leaves the previous mesh in place.
    if (!m) ctx.Error(error);
    else v = m;
}

} // namespace gh
