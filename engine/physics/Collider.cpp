/*
 * Turns collider components into Bullet collision shapes and answers bounds, closest-point and ray
 * queries against a single collider. Each collider kind builds its shape from its fields and a
 * scale, and hashes those fields into a signature that shows when they have changed. Scale is
 * baked into the shape, so the pose used by the queries carries only position and rotation. The
 * queries depend on inWorld_ and shape_, and each has its own answer for when they are not set.
 */
#include "engine/physics/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/internal/BulletBridge.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <cstring>

namespace gh {

GH_REFLECT(Collider)
{
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("sharedMaterial", &Collider::sharedMaterial);
}
GH_REFLECT_DERIVED(BoxCollider, Collider)
{
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
}
GH_REFLECT_DERIVED(SphereCollider, Collider)
{
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
}
GH_REFLECT_DERIVED(CapsuleCollider, Collider)
{
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}
GH_REFLECT_DERIVED(MeshCollider, Collider)
{
    t.Field("points", &MeshCollider::points);
    t.Field("convex", &MeshCollider::convex);
}

namespace {
// FNV-1a over the bytes of shape fields: any change of a field changes the signature.
struct Signature {
    uint64_t h = 1469598103934665603ull;
    // Returns itself so that calls can be chained. The order of the calls affects the result.
    Signature& Add(const void* p, size_t n)
    {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        return *this;
    }
    // Hashes the raw bytes of the value, so it suits plain numbers and vectors, not types with
    // padding or pointers.
    template <class T>
    Signature& Add(const T& v) { return Add(&v, sizeof(T)); }
};

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Small shapes need a small margin, or Bullet rounds them off.
float MarginFor(float smallestHalfExtent) { return std::clamp(smallestHalfExtent * 0.1f, 0.001f, 0.04f); }
} // namespace

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() { world().Sub<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable()
{
    // The lookup may return null, in which case there is nothing to leave.
    if (auto* pw = world().GetSubsystem<PhysicsWorld>()) pw->RemoveCollider(*this);
}

// The centre passes through the full transform, so scale moves it: a centre of (1, 0, 0) on an
// object scaled by 2 lies 2 units away. The shape already contains its scale, which is why none is
// put in the pose.
btTransform ColliderWorldPose(const Collider& c)
{
    const Transform& t = c.transform();
    return ToBt(t.TransformPoint(c.shapeCenter()), t.rotation());
}

Bounds Collider::bounds() const
{
    // Without a shape the result is a box of zero size at the object's position.
    if (!inWorld_ || !shape_) return Bounds(transform().position(), Vector3(0.0f));
    btVector3 lo, hi;
    // The box is aligned to the world axes, so it grows as the shape turns: a unit cube turned 45
    // degrees about y is about 1.41 wide in x and z.
    shape_->getAabb(ColliderWorldPose(*this), lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Vector3 Collider::ClosestPoint(const Vector3& point) const
{
    // GJK handles convex shapes only, so others, including the empty shape of a mesh with too few
    // points, use their bounding box. For a collider outside the world that box is a single point,
    // the object's position.
    if (!inWorld_ || !shape_ || !shape_->isConvex()) return bounds().ClosestPoint(point);
    // The query point becomes a sphere of radius zero, because the detector measures between two
    // convex shapes.
    btSphereShape pointShape(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(shape_.get()), &pointShape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = ColliderWorldPose(*this);
    in.m_transformB.setIdentity();
    in.m_transformB.setOrigin(ToBt(point));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // A point inside or touching the shape is its own closest point.
    if (!out.m_hasResult || out.m_distance <= 0) return point;
    // Bullet reports the point on B, the query sphere, and a normal from B towards the collider.
    // For a sphere of radius 1 at the origin and a query at (3, 0, 0), the normal is (-1, 0, 0)
    // and the distance 2, which gives (1, 0, 0).
    return FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const
{
    if (!inWorld_ || !shape_) return false;
    // The cap keeps the end point finite when the caller passes an infinite distance. The length
    // counts in multiples of ray.direction, so it equals world units only for a unit direction.
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * std::min(maxDistance, 1e6f));
    // A temporary object that is never added to a world: the single-shape ray test needs one to
    // report its hit against.
    btCollisionObject probe;
    probe.setCollisionShape(shape_.get());
    btTransform pose = ColliderWorldPose(*this);
    probe.setWorldTransform(pose);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(tf, tt, &probe, shape_.get(), pose, cb);
    // On a miss `hit` is left untouched.
    if (!cb.hasHit()) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = body_;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
    hit.distance = Distance(ray.origin, hit.point);
    return true;
}

// ---- shapes -----------------------------------------------------------------------------------

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const
{
    // The absolute value keeps mirrored scales from giving negative extents.
    Vector3 half = glm::abs(size * scale) * 0.5f;
    // Keeps a flat box from having zero thickness: size (1, 1, 0) becomes half extents (0.5, 0.5,
    // 0.0001).
    half = glm::max(half, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // The thinnest side decides: a smallest half extent of 0.2 gives a margin of 0.02, and from
    // 0.4 upwards it stays at 0.04.
    shape->setMargin(MarginFor(std::min({half.x, half.y, half.z})));
    return shape;
}
// The centre is hashed although it affects the pose rather than the shape. Scale is not included,
// so a change of scale leaves the signature as it was.
uint64_t BoxCollider::ShapeSignature() const { return Signature().Add(center).Add(size).h; }

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const
{
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 2, 1)
    // becomes 1.
    float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(radius) * s));
}
uint64_t SphereCollider::ShapeSignature() const { return Signature().Add(center).Add(radius).h; }

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const
{
    // Clamped because it also indexes the scale vector.
    int axis = std::clamp(direction, 0, 2);
    float along = std::fabs(scale[axis]);
    float across = axis == 0 ? MaxAbs(scale.y, scale.z) : axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y);
    float r = std::max(1e-4f, std::fabs(radius) * across);
    // Bullet wants the length between the cap centres, whereas `height` includes the caps. Height
    // 2 and radius 0.5 give 1, and a height too small for its radius gives 0, a sphere.
    float cylinder = std::max(0.0f, std::fabs(height) * along - 2.0f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}
uint64_t CapsuleCollider::ShapeSignature() const
{
    return Signature().Add(center).Add(radius).Add(height).Add(direction).h;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const
{
    // Fewer than four points cannot enclose a volume. An empty shape is returned instead of null,
    // so the caller still gets an object.
    if (points.size() < 4) {
        Log::Warning("MeshCollider on \"" + gameObject().name + "\" needs at least 4 points; it has " +
                     std::to_string(points.size()) + " and collides with nothing");
        return std::make_unique<btEmptyShape>();
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box update, which is then done once for all points. It
    // must happen before getAabb reads the box.
    for (const Vector3& p : points) hull->addPoint(ToBt(p * scale), false);
    hull->recalcLocalAabb();
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = (hi - lo) * 0.5f;
    hull->setMargin(MarginFor(std::min({ext.x(), ext.y(), ext.z()})));
    return hull;
}
uint64_t MeshCollider::ShapeSignature() const
{
    Signature s;
    // Hashes the points themselves, since the bytes of the vector object would be only its
    // pointers.
    if (!points.empty()) s.Add(points.data(), points.size() * sizeof(Vector3));
    return s.Add(convex).h;
}

// ---- hit helpers ------------------------------------------------------------------------------

Transform* RaycastHit::transform() const
{
    // The body takes precedence, so a hit on a child collider reports the object that carries the
    // rigidbody.
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const
{
    Transform* t = transform();
    // Null when the hit has neither a body nor a collider.
    return t ? &t->gameObject() : nullptr;
}

} // namespace gh
