// A cloth patch (flag, banner, net): a grid of points held by its transform along one edge, moved
// by gravity, wind and the sphere and capsule colliders it is told about. The renderer reads the
// mesh through vertices()/normals()/triangles(), in the object's local space.
//
// The patch lies in the local x-y plane: x from 0 to `width`, y from 0 down to -`height`.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include <cstdint>
#include <vector>

namespace gh {

enum class ClothPin { TopEdge, LeftEdge, TopCorners, None };

// One sphere, or a capsule between two spheres when `second` is set.
struct ClothSphereColliderPair {
    static constexpr bool kIsRecord = true;
    Ref<SphereCollider> first;
    Ref<SphereCollider> second;
};

class Cloth : public Component {
public:
    float width = 1.0f;
    float height = 1.0f;
    int resolutionX = 10; // points along x
    int resolutionY = 10; // points along y
    ClothPin pin = ClothPin::TopEdge;
    float stretchingStiffness = 1.0f; // 0..1
    float bendingStiffness = 0.5f;    // 0..1
    float damping = 0.02f;            // fraction of velocity lost per step
    bool useGravity = true;
    Vector3 externalAcceleration{0.0f};
    Vector3 randomAcceleration{0.0f}; // gusts: a random part of each axis, per point and step
    int solverIterations = 6;
    float collisionMargin = 0.02f;
    std::vector<ClothSphereColliderPair> sphereColliders;
    std::vector<Ref<CapsuleCollider>> capsuleColliders;

    const std::vector<Vector3>& vertices() const { return local_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    // World-space positions of the points.
    const std::vector<Vector3>& worldVertices() const { return pos_; }
    bool IsPinned(int index) const { return index >= 0 && size_t(index) < pinned_.size() && pinned_[size_t(index)]; }
    // Puts every point back at rest (flat, in its transform's pose).
    void ResetPoints();

    void OnEnable() override;
    void OnDisable() override;
    // One simulation step; run by the physics world after the bodies move.
    void Step(float dt, const Vector3& gravity);

private:
    struct Link { uint32_t a, b; float rest; float stiffness; };
    void Build();
    void SolveCollisions();
    void UpdateMesh();
    uint64_t Signature() const;

    std::vector<Vector3> rest_;    // local rest positions
    std::vector<Vector3> pos_, prev_;
    std::vector<Vector3> local_, normals_;
    std::vector<uint32_t> triangles_;
    std::vector<uint8_t> pinned_;
    std::vector<Link> links_;
    uint64_t builtSignature_ = 0;
};

} // namespace gh
