// Triangle meshes on the CPU: positions, normals, colours, uvs and, for bone-driven meshes, one bone
// per vertex with its bind pose. The renderer uploads a mesh again whenever its version changes.
#pragma once
#include "engine/core/Math.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Bounds.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class Mesh {
public:
    Mesh();
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;       // empty: white
    std::vector<Vector2> uv;         // empty: zero
    std::vector<uint32_t> triangles; // three indices per triangle
    // Rigid skinning: each vertex follows one bone; bindposes[i] takes mesh space to bone i's space.
    std::vector<uint8_t> boneIndices;
    std::vector<Matrix4> bindposes;

    Bounds bounds;
    void RecalculateBounds();
    // Face normals, for meshes built without them.
    void RecalculateNormals();
    // Call after editing the arrays so the renderer uploads them again.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    uint64_t id() const { return id_; }
    size_t triangleCount() const { return triangles.size() / 3; }
    // Vertices of the bind pose expressed in each bone's own space (for picking and bounds of posed meshes).
    bool isSkinned() const { return !boneIndices.empty() && !bindposes.empty(); }

private:
    uint64_t id_;
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// A mesh field in content names a shape of the shape library ("cube", "crate", "barrel" ...); meshes
// made in code are written by name and shared between copies.
template <>
struct Codec<MeshPtr> {
    static void Read(const Json& j, MeshPtr& v, LoadContext& ctx);
    static Json Write(const MeshPtr& v, SaveContext&) { return v ? Json(v->name) : Json(nullptr); }
    static void Copy(MeshPtr& d, const MeshPtr& s, CopyContext&) { d = s; }
};

} // namespace gh
