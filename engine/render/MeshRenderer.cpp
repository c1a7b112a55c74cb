/*
 * Gives renderers their material, mesh and world bounds, and keeps the world's RenderRegistry in
 * step with which of them are enabled. A renderer starts on a shared material and gets a private
 * copy once material() is called; drawMaterial() picks between the two without creating anything.
 * Subclasses supply the mesh through drawMesh(), and the base bounds() builds on that. Skinned
 * meshes place their vertices with the matrices from BoneMatrices(), which rely on the bind poses
 * that CaptureBindPose() can record.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistry.h"

namespace gh {

GH_REFLECT(Renderer)
{
    t.Field("material", &Renderer::sharedMaterial);
    t.Field("color", &Renderer::color);
    t.Field("castShadows", &Renderer::castShadows);
    t.Field("receiveShadows", &Renderer::receiveShadows);
    t.Field("sortingOrder", &Renderer::sortingOrder);
}
GH_REFLECT(MeshFilter) { t.Field("mesh", &MeshFilter::mesh); }
GH_REFLECT_DERIVED(MeshRenderer, Renderer) {}
GH_REFLECT_DERIVED(SkinnedMeshRenderer, Renderer)
{
    t.Field("mesh", &SkinnedMeshRenderer::sharedMesh);
    t.Field("bones", &SkinnedMeshRenderer::bones);
}

Material& Renderer::material()
{
    if (!instance_) {
        if (const Material* m = sharedMaterial.get()) instance_ = m->Clone();
        else {
            instance_ = std::make_unique<Material>();
            instance_->assetName = gameObject().name + " (instance)";
        }
    }
    return *instance_;
}

void Renderer::SetMaterial(Material* m)
{
    sharedMaterial = m;
    // Drops the private copy, because drawMaterial() would otherwise keep preferring it over the
    // new material. References obtained earlier from material() end here.
    instance_.reset();
}

const Material* Renderer::drawMaterial() const
{
    if (instance_) return instance_.get();
    return sharedMaterial.get();
}

Bounds Renderer::bounds() const
{
    MeshPtr m = drawMesh();
    Bounds local = m ? m->bounds : Bounds{};
    return local.Transformed(transform().localToWorldMatrix());
}

void Renderer::OnEnable() { world().Sub<RenderRegistry>().Add(this); }
void Renderer::OnDisable()
{
    if (auto* r = world().GetSubsystem<RenderRegistry>()) r->Remove(this);
}

MeshPtr MeshRenderer::drawMesh() const
{
    // Looked up on each call, so a mesh swapped in the filter shows at once; without a filter the
    // result is null and bounds() uses a default box.
    auto* f = gameObject().GetComponent<MeshFilter>();
    return f ? f->mesh : nullptr;
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Matrix4>& out) const
{
    out.clear();
    Matrix4 self = transform().localToWorldMatrix();
    // The bind poses set the count: with 3 bind poses and 2 bones, out gets 3 matrices, the last
    // being the renderer's own.
    size_t n = sharedMesh ? sharedMesh->bindposes.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        GameObject* b = i < bones.size() ? bones[i].get() : nullptr;
        out.push_back(b ? b->transform().localToWorldMatrix() * sharedMesh->bindposes[i] : self);
    }
}

Bounds SkinnedMeshRenderer::bounds() const
{
    if (!sharedMesh || sharedMesh->vertices.empty()) return Renderer::bounds();
    if (!sharedMesh->isSkinned()) return Renderer::bounds();
    std::vector<Matrix4> m;
    BoneMatrices(m);
    Bounds b;
    bool first = true;
    for (size_t i = 0; i < sharedMesh->vertices.size(); ++i) {
        size_t bi = i < sharedMesh->boneIndices.size() ? sharedMesh->boneIndices[i] : 0;
        Vector3 p = Vector3((bi < m.size() ? m[bi] : transform().localToWorldMatrix()) * Vector4(sharedMesh->vertices[i], 1));
        // The first vertex starts a box of zero size, so the default Bounds adds nothing to the
        // result.
        if (first) b = {p, Vector3(0)}, first = false;
        else b.Encapsulate(p);
    }
    return b;
}

void SkinnedMeshRenderer::CaptureBindPose()
{
    if (!sharedMesh) return;
    Matrix4 self = transform().localToWorldMatrix();
    sharedMesh->bindposes.clear();
    for (auto& b : bones) {
        GameObject* go = b.get();
        // BoneMatrices() multiplies this by the bone's world matrix, so right after capture the
        // two cancel to `self` and the mesh looks undeformed.
        sharedMesh->bindposes.push_back(go ? go->transform().worldToLocalMatrix() * self : Matrix4(1.0f));
    }
    sharedMesh->MarkChanged();
}

GameObject* SpawnMesh(World& world, const std::string& name, MeshPtr mesh, const Vector3& position, const Color& tint, Transform* parent)
{
    GameObject* go = world.CreateObject(name, parent);
    go->transform().SetPosition(position);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->color = tint;
    return go;
}

} // namespace gh
