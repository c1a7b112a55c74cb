/*
 * Simulates a patch of cloth as a grid of points joined by distance links, using position-based
 * Verlet steps. Build turns the shape fields into rest positions, pins, links and triangles, and
 * Step then moves the points, relaxes the links, pushes points out of colliders and refreshes the
 * mesh. Positions are kept in world space, so free points lag behind when the object moves, while
 * pinned points are carried along by the transform. Velocity is not stored: it is the difference
 * between pos_ and prev_, so whatever writes one of them also changes the motion.
 */
#include "engine/physics/Cloth.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"
#include <cstring>

GH_ENUM_NAMES(gh::ClothPin, {{gh::ClothPin::TopEdge, "TopEdge"},
                             {gh::ClothPin::LeftEdge, "LeftEdge"},
                             {gh::ClothPin::TopCorners, "TopCorners"},
                             {gh::ClothPin::None, "None"}});

namespace gh {

GH_REFLECT(ClothSphereColliderPair)
{
    t.Field("first", &ClothSphereColliderPair::first);
    t.Field("second", &ClothSphereColliderPair::second);
}

// Holds the tunable fields only. Points, links, triangles and the signature are derived state that
// Build recreates from them.
GH_REFLECT(Cloth)
{
    t.Field("width", &Cloth::width);
    t.Field("height", &Cloth::height);
    t.Field("resolutionX", &Cloth::resolutionX);
    t.Field("resolutionY", &Cloth::resolutionY);
    t.Field("pin", &Cloth::pin);
    t.Field("stretchingStiffness", &Cloth::stretchingStiffness);
    t.Field("bendingStiffness", &Cloth::bendingStiffness);
    t.Field("damping", &Cloth::damping);
    t.Field("useGravity", &Cloth::useGravity);
    t.Field("externalAcceleration", &Cloth::externalAcceleration);
    t.Field("randomAcceleration", &Cloth::randomAcceleration);
    t.Field("solverIterations", &Cloth::solverIterations);
    t.Field("collisionMargin", &Cloth::collisionMargin);
    t.Field("sphereColliders", &Cloth::sphereColliders);
    t.Field("capsuleColliders", &Cloth::capsuleColliders);
}

namespace {
// A segment of zero length yields `a`, which is how a lone sphere shares the capsule code.
Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b)
{
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}
float MaxScale(const Transform& t)
{
    Vector3 s = glm::abs(t.lossyScale());
    return std::max({s.x, s.y, s.z});
}
// Pushes `p` out of the capsule a-b of radius r.
void PushOut(Vector3& p, const Vector3& a, const Vector3& b, float r)
{
    Vector3 c = ClosestOnSegment(p, a, b);
    Vector3 d = p - c;
    float len2 = glm::dot(d, d);
    // Compares squares, so points outside the capsule cost no square root.
    if (len2 >= r * r) return;
    float len = std::sqrt(len2);
    // A point on the axis has no outward direction, so it is moved by r along world +y. Otherwise
    // the offset is stretched to the radius: with r = 0.5 and a point 0.1 from the axis, d is
    // multiplied by 5.
    p = len > 1e-6f ? c + d * (r / len) : c + Vector3(0, r, 0);
}
} // namespace

// FNV-1a hash of the fields Build reads, which lets Step notice an edit made while running. A new
// field that Build depends on must be added here, or changing it has no effect until the next
// enable. Damping, gravity and the colliders are read afresh each step and need no entry.
uint64_t Cloth::Signature() const
{
    uint64_t h = 1469598103934665603ull;
    auto add = [&](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    add(&width, sizeof width);
    add(&height, sizeof height);
    add(&resolutionX, sizeof resolutionX);
    add(&resolutionY, sizeof resolutionY);
    add(&pin, sizeof pin);
    add(&stretchingStiffness, sizeof stretchingStiffness);
    add(&bendingStiffness, sizeof bendingStiffness);
    return h;
}

void Cloth::OnEnable()
{
    // The points must exist before the physics world can step or read this cloth. Enabling again
    // also puts the cloth back at rest.
    Build();
    world().Sub<PhysicsWorld>().AddCloth(*this);
}

void Cloth::OnDisable()
{
    if (auto* pw = world().GetSubsystem<PhysicsWorld>()) pw->RemoveCloth(*this);
}

void Cloth::Build()
{
    // At least two points per axis, because the spacing below divides by nx - 1 and ny - 1.
    int nx = std::clamp(resolutionX, 2, 128), ny = std::clamp(resolutionY, 2, 128);
    size_t n = size_t(nx) * size_t(ny);
    rest_.resize(n);
    pinned_.assign(n, 0);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            size_t i = size_t(y) * size_t(nx) + size_t(x);
            rest_[i] = Vector3(width * float(x) / float(nx - 1), -height * float(y) / float(ny - 1), 0.0f);
            bool held = (pin == ClothPin::TopEdge && y == 0) || (pin == ClothPin::LeftEdge && x == 0) ||
                        (pin == ClothPin::TopCorners && y == 0 && (x == 0 || x == nx - 1));
            pinned_[i] = held ? 1 : 0;
        }
    links_.clear();
    auto link = [&](int x0, int y0, int x1, int y1, float stiffness) {
        if (x1 < 0 || y1 < 0 || x1 >= nx || y1 >= ny) return;
        uint32_t a = uint32_t(y0 * nx + x0), b = uint32_t(y1 * nx + x1);
        // The length is measured between unscaled local positions, so rest_ must be filled first.
        // Step applies the object's scale.
        links_.push_back({a, b, Distance(rest_[a], rest_[b]), stiffness});
    };
    // Stiffness is the share of the length error removed per pass, and above 1 a link would
    // overshoot.
    float stretch = Clamp01(stretchingStiffness), bend = Clamp01(bendingStiffness);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            link(x, y, x + 1, y, stretch);
            link(x, y, x, y + 1, stretch);
            // Cloth gives easily in shear and bending: that is what lets a flag droop from its pole.
            link(x, y, x + 1, y + 1, bend * 0.1f);
            link(x + 1, y, x, y + 1, bend * 0.1f);
            // Links that skip a point resist folding. With bendingStiffness 0.5 they get 0.1, and
            // the diagonals 0.05.
            link(x, y, x + 2, y, bend * 0.2f);
            link(x, y, x, y + 2, bend * 0.2f);
        }
    triangles_.clear();
    for (int y = 0; y + 1 < ny; ++y)
        for (int x = 0; x + 1 < nx; ++x) {
            uint32_t i0 = uint32_t(y * nx + x), i1 = i0 + 1, i2 = i0 + uint32_t(nx), i3 = i2 + 1;
            triangles_.insert(triangles_.end(), {i0, i2, i1, i1, i2, i3});
        }
    builtSignature_ = Signature();
    // A rebuild discards the current motion, since the old points may not match the new grid.
    ResetPoints();
}

void Cloth::ResetPoints()
{
    const Transform& t = transform();
    pos_.resize(rest_.size());
    for (size_t i = 0; i < rest_.size(); ++i) pos_[i] = t.TransformPoint(rest_[i]);
    // Equal current and previous positions mean zero velocity.
    prev_ = pos_;
    UpdateMesh();
}

// Moves pos_ but not prev_, so a push also changes the velocity that the next step derives.
void Cloth::SolveCollisions()
{
    for (auto& pair : sphereColliders) {
        SphereCollider* a = pair.first.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        SphereCollider* b = pair.second.get();
        // A missing or disabled second sphere reduces the pair to the first one alone.
        if (b && !b->isActiveAndEnabled()) b = nullptr;
        Vector3 ca = a->transform().TransformPoint(a->center);
        float ra = a->radius * MaxScale(a->transform()) + collisionMargin;
        Vector3 cb = b ? b->transform().TransformPoint(b->center) : ca;
        float rb = b ? b->radius * MaxScale(b->transform()) + collisionMargin : ra;
        // The capsule has one radius along its whole length, the larger of the two. Unscaled
        // spheres of 0.2 and 0.5 with a margin of 0.02 give 0.52 throughout.
        float r = std::max(ra, rb);
        for (size_t i = 0; i < pos_.size(); ++i)
            if (!pinned_[i]) PushOut(pos_[i], ca, cb, r);
    }
    for (auto& ref : capsuleColliders) {
        CapsuleCollider* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const Transform& t = c->transform();
        int axis = std::clamp(c->direction, 0, 2);
        Vector3 dir(0.0f);
        dir[axis] = 1.0f;
        Vector3 s = glm::abs(t.lossyScale());
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        float r = c->radius * across;
        // The height includes both round caps, so the segment is what remains without them: height
        // 2 and radius 0.5 give a half length of 0.5. A height below twice the radius collapses to
        // a sphere. The margin is added only in the push, so it does not shorten the segment.
        float half = std::max(0.0f, c->height * s[axis] * 0.5f - r);
        Vector3 centre = t.TransformPoint(c->center);
        Vector3 w = Normalized(t.TransformDirection(dir));
        for (size_t i = 0; i < pos_.size(); ++i)
            if (!pinned_[i]) PushOut(pos_[i], centre - w * half, centre + w * half, r + collisionMargin);
    }
}

void Cloth::Step(float dt, const Vector3& gravity)
{
    if (!isActiveAndEnabled() || dt <= 0) return;
    // Must come before the loops, which index the arrays by the built grid.
    if (Signature() != builtSignature_) Build();
    const Transform& t = transform();
    Vector3 accel = externalAcceleration + (useGravity ? gravity : Vector3(0.0f));
    float keep = 1.0f - Clamp01(damping);
    Random& gust = world().Stream("cloth");
    bool gusts = SqrMagnitude(randomAcceleration) > 0;
    for (size_t i = 0; i < pos_.size(); ++i) {
        if (pinned_[i]) {
            // Keeps the old position before the pin follows the transform. Links never move a
            // pinned point.
            prev_[i] = pos_[i];
            pos_[i] = t.TransformPoint(rest_[i]);
            continue;
        }
        Vector3 a = accel;
        if (gusts) {
            // Separate declarations fix the order of the draws, which constructor arguments would
            // leave to the compiler.
            float x = gust.Range(-1.0f, 1.0f), y = gust.Range(-1.0f, 1.0f), z = gust.Range(-1.0f, 1.0f);
            a += randomAcceleration * Vector3(x, y, z);
        }
        // This is distance per step, not per second. A point that moved 0.1 last step carries on
        // by 0.098 with damping 0.02.
        Vector3 v = (pos_[i] - prev_[i]) * keep;
        prev_[i] = pos_[i];
        pos_[i] += v + a * (dt * dt);
    }
    // The rest lengths scale with the object, so a scaled flag keeps its shape.
    float scale = MaxScale(t);
    // Runs at least one pass even if solverIterations is zero or negative. Corrections are applied
    // in place, so later links see the results of earlier ones.
    for (int it = 0; it < std::max(1, solverIterations); ++it) {
        for (const Link& l : links_) {
            Vector3& pa = pos_[l.a];
            Vector3& pb = pos_[l.b];
            // Pinned ends weigh nothing: two free ends share a correction, one free end takes it
            // all, and two pinned ends are skipped.
            float wa = pinned_[l.a] ? 0.0f : 1.0f, wb = pinned_[l.b] ? 0.0f : 1.0f;
            float wsum = wa + wb;
            if (wsum == 0) continue;
            Vector3 d = pb - pa;
            float len = Magnitude(d);
            if (len < 1e-7f) continue;
            // With rest length 1, current length 1.2 and stiffness 1, two free ends move 0.1 each
            // towards one another.
            Vector3 corr = d * ((len - l.rest * scale) / len * l.stiffness / wsum);
            pa += corr * wa;
            pb -= corr * wb;
        }
        // Inside the loop, so that the next pass of links adapts to the pushed points, and last,
        // so that links do not have the final word.
        SolveCollisions();
    }
    UpdateMesh();
}

void Cloth::UpdateMesh()
{
    const Transform& t = transform();
    local_.resize(pos_.size());
    for (size_t i = 0; i < pos_.size(); ++i) local_[i] = t.InverseTransformPoint(pos_[i]);
    normals_.assign(pos_.size(), Vector3(0.0f));
    for (size_t k = 0; k + 2 < triangles_.size(); k += 3) {
        uint32_t a = triangles_[k], b = triangles_[k + 1], c = triangles_[k + 2];
        // Left unnormalized on purpose: its length is twice the triangle's area, so larger
        // triangles weigh more in the shared normals.
        Vector3 n = glm::cross(local_[b] - local_[a], local_[c] - local_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (auto& n : normals_) {
        n = Normalized(n);
        // A zero sum, as from collapsed triangles, is replaced by a unit vector.
        if (SqrMagnitude(n) == 0) n = Vector3(0, 0, -1);
    }
}

} // namespace gh
