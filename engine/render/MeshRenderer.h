// Components that put meshes on screen: MeshFilter holds the mesh, MeshRenderer draws it with a
// material; SkinnedMeshRenderer draws a mesh whose vertices follow bone objects (a character's fingers or limbs).
// `Renderer` is their common base: material, tint, shadows, world bounds.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include <memory>
#include <vector>

namespace gh {

class GameObject;

class Renderer : public Component {
public:
    Ref<Material> sharedMaterial;  // "material" in content
    Color color{1.0f};             // multiplied into the material's colour; cheap per-object tints
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;          // among transparent renderers, higher draws later

    // This renderer's own copy of its material, made on first use (changing it touches no other object).
    Material& material();
    void SetMaterial(Material* m);
    // What is drawn: the own copy, else the shared material, else null (plain white).
    const Material* drawMaterial() const;
    virtual MeshPtr drawMesh() const = 0;
    // World-space box around what is drawn.
    virtual Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Material> instance_;
};

class MeshFilter : public Component {
public:
    MeshPtr mesh;
};

class MeshRenderer : public Renderer {
public:
    MeshPtr drawMesh() const override;
};

class SkinnedMeshRenderer : public Renderer {
public:
    MeshPtr sharedMesh;
    std::vector<Ref<GameObject>> bones; // one per bind pose of the mesh
    MeshPtr drawMesh() const override { return sharedMesh; }
    Bounds bounds() const override;
    // World matrix of each bone times its bind pose; a missing bone keeps the renderer's own matrix.
    void BoneMatrices(std::vector<Matrix4>& out) const;
    // Records the current pose of `bones` as the bind pose of `sharedMesh` (built in this object's space).
    void CaptureBindPose();
};

class World;
class Transform;
// One object with a MeshFilter and a MeshRenderer, for quick scenes.
GameObject* SpawnMesh(World& world, const std::string& name, MeshPtr mesh, const Vector3& position,
                      const Color& tint = Color(1.0f), Transform* parent = nullptr);

} // namespace gh
