/*
 * Answers point and ray queries against flat colliders in world x-y. Each collider turns its local
 * shape into a world outline, which the shared polygon test and edge-by-edge ray cast then read;
 * circles are solved exactly instead. Enabled colliders sit in the world's Physics2DWorld list,
 * and the Physics2D functions walk that list, asking each collider in turn. Nothing is cached
 * between queries, so a moved transform counts at once. List order matters, since it settles which
 * collider wins when several match.
 */
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <cmath>

namespace gh {

GH_REFLECT(Collider2D) { t.Field("offset", &Collider2D::offset); }
GH_REFLECT_DERIVED(BoxCollider2D, Collider2D) { t.Field("size", &BoxCollider2D::size); }
GH_REFLECT_DERIVED(CircleCollider2D, Collider2D) { t.Field("radius", &CircleCollider2D::radius); }
GH_REFLECT_DERIVED(PolygonCollider2D, Collider2D) { t.Field("points", &PolygonCollider2D::points); }

namespace {
Vector2 ToWorld(const Transform& t, const Vector2& local)
{
    // The local point lies at z = 0, and the world z is dropped afterwards, so a tilted object is
    // seen as its projection onto x-y.
    Vector3 w = t.TransformPoint(Vector3(local, 0.0f));
    return Vector2(w.x, w.y);
}

float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

// Even-odd rule; points on an edge count as inside.
bool InsidePolygon(const std::vector<Vector2>& poly, const Vector2& p)
{
    bool inside = false;
    size_t n = poly.size();
    // j trails i and starts at the last point, so the closing edge is covered too. With no points,
    // n - 1 wraps around but the loop never runs.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[j];
        Vector2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        // Repeated points make an edge of zero length, which would divide by zero here.
        if (len2 > 0) {
            float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
            if (glm::length(p - (a + ab * t)) < 1e-6f) return true;
        }
        // Counts the edges crossed by a ray going towards +x. Comparing both ends with the same
        // strict test counts a shared corner once and skips horizontal edges, so b.y - a.y is
        // never zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Reused between queries to save allocations. Each ContainsWorld or Raycast2D call that fills it
// clears it first, so its content must not be relied on across such a call.
thread_local std::vector<Vector2> scratch;
} // namespace

void Collider2D::OnEnable() { world().Sub<Physics2DWorld>().Add(*this); }

void Collider2D::OnDisable()
{
    if (auto* w = world().GetSubsystem<Physics2DWorld>()) w->Remove(*this);
}

bool Collider2D::ContainsWorld(const Vector2& p) const
{
    scratch.clear();
    WorldOutline(scratch);
    // Fewer than three points enclose no area, so such an outline contains nothing.
    return scratch.size() >= 3 && InsidePolygon(scratch, p);
}

bool Collider2D::OverlapPoint(const Vector2& worldPoint) const { return ContainsWorld(worldPoint); }

bool Collider2D::Raycast2D(const Vector2& origin, const Vector2& direction, float distance, float& hitDistance,
                           Vector2& normal) const
{
    float len = glm::length(direction);
    // A zero direction cannot be normalised and counts as a miss, even when the origin is inside.
    if (len < 1e-8f) return false;
    Vector2 d = direction / len;
    if (ContainsWorld(origin)) {
        hitDistance = 0;
        // There is no surface crossing to take a normal from, so it points back against the ray.
        normal = -d;
        return true;
    }
    float best = distance;
    bool hit = false;
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(this)) {
        Vector2 c = circle->worldCenter();
        float r = circle->worldRadius();
        Vector2 m = origin - c;
        float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
        float disc = b * b - cc;
        if (disc < 0) return false;
        // The origin is known to be outside, so the smaller root is the entry point and a negative
        // one means the circle lies behind. For origin (0,0), direction (1,0), centre (5,0) and
        // radius 2: b = -5, cc = 21, disc = 4 and t = 3.
        float t = -b - std::sqrt(disc);
        if (t < 0 || t > distance) return false;
        hitDistance = t;
        normal = glm::normalize(origin + d * t - c);
        return true;
    }
    scratch.clear();
    WorldOutline(scratch);
    size_t n = scratch.size();
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = scratch[i], b = scratch[(i + 1) % n];
        Vector2 e = b - a;
        // Solves origin + d * t = a + e * u; a denominator near zero means ray and edge are
        // parallel. For origin (0,0), d = (1,0) and an edge from (2,-1) to (2,1), denom is 2, t is
        // 2 and u is 0.5, the middle of the edge.
        float denom = Cross(d, e);
        if (std::fabs(denom) < 1e-12f) continue;
        float t = Cross(a - origin, e) / denom;
        float u = Cross(a - origin, d) / denom;
        // best starts at the allowed distance and shrinks with each hit, so later edges must be at
        // least as near.
        if (t < 0 || t > best || u < 0 || u > 1) continue;
        best = t;
        hit = true;
        Vector2 nrm(e.y, -e.x);
        // Flipping the normal to face the ray makes the result independent of the outline's
        // winding.
        if (glm::dot(nrm, d) > 0) nrm = -nrm;
        normal = glm::normalize(nrm);
    }
    if (hit) hitDistance = best;
    return hit;
}

void BoxCollider2D::WorldOutline(std::vector<Vector2>& out) const
{
    Vector2 h = size * 0.5f;
    const Transform& t = transform();
    out.push_back(ToWorld(t, offset + Vector2(-h.x, -h.y)));
    out.push_back(ToWorld(t, offset + Vector2(h.x, -h.y)));
    out.push_back(ToWorld(t, offset + Vector2(h.x, h.y)));
    out.push_back(ToWorld(t, offset + Vector2(-h.x, h.y)));
}

Vector2 CircleCollider2D::worldCenter() const { return ToWorld(transform(), offset); }

float CircleCollider2D::worldRadius() const
{
    Vector3 s = glm::abs(transform().lossyScale());
    // The circle stays round under uneven scale by taking the larger of x and y: radius 0.5 at
    // scale (2,-3,1) becomes 1.5.
    return std::fabs(radius) * std::max(s.x, s.y);
}

void CircleCollider2D::WorldOutline(std::vector<Vector2>& out) const
{
    Vector2 c = worldCenter();
    float r = worldRadius();
    // A 32-sided approximation with its corners on the circle. The point test and ray cast use the
    // exact centre and radius instead.
    for (int i = 0; i < 32; ++i) {
        float a = float(i) * 6.2831853f / 32.0f;
        out.push_back(c + r * Vector2(std::cos(a), std::sin(a)));
    }
}

bool CircleCollider2D::ContainsWorld(const Vector2& p) const
{
    Vector2 c = worldCenter();
    float r = worldRadius();
    // Comparing squares avoids a root, and points on the rim count as inside.
    return glm::dot(p - c, p - c) <= r * r;
}

void PolygonCollider2D::WorldOutline(std::vector<Vector2>& out) const
{
    // The last point need not repeat the first, because the readers close the outline themselves.
    for (const Vector2& p : points) out.push_back(ToWorld(transform(), offset + p));
}

// ---- the world's list and queries -------------------------------------------------------------

void Physics2DWorld::Add(Collider2D& c)
{
    // Adding twice has no effect, so no collider is reported twice. The list does not own its
    // entries, so each must be removed before it is destroyed.
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}

// Keeps the order of the remaining entries, and does nothing for a collider that is not listed.
void Physics2DWorld::Remove(Collider2D& c) { std::erase(colliders_, &c); }

Collider2D* Physics2D::OverlapPoint(World& world, const Vector2& point)
{
    auto* w = world.GetSubsystem<Physics2DWorld>();
    if (!w) return nullptr;
    // With overlapping colliders the one enabled earliest wins, whatever their depth.
    for (Collider2D* c : w->colliders())
        if (c->OverlapPoint(point)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(World& world, const Vector2& point)
{
    std::vector<Collider2D*> out;
    if (auto* w = world.GetSubsystem<Physics2DWorld>())
        for (Collider2D* c : w->colliders())
            if (c->OverlapPoint(point)) out.push_back(c);
    return out;
}

RaycastHit2D Physics2D::GetRayIntersection(World& world, const Ray& ray, float maxDistance)
{
    RaycastHit2D best;
    auto* w = world.GetSubsystem<Physics2DWorld>();
    // A ray running parallel to the x-y planes never meets a collider's plane, and would divide by
    // zero below.
    if (!w || std::fabs(ray.direction.z) < 1e-8f) return best;
    float bestT = maxDistance;
    for (Collider2D* c : w->colliders()) {
        float z = c->transform().position().z;
        // t counts in lengths of ray.direction: from z = -10 with direction z = 1, a collider at z
        // = 0 gives t = 10.
        float t = (z - ray.origin.z) / ray.direction.z;
        // An equal t passes, so of two colliders hit at the same depth the later one in the list
        // is returned.
        if (t < 0 || t > bestT) continue;
        Vector3 p = ray.GetPoint(t);
        if (!c->OverlapPoint(Vector2(p.x, p.y))) continue;
        bestT = t;
        best.collider = c;
        best.point = Vector2(p.x, p.y);
        best.normal = Vector2(0.0f);
        best.distance = t;
    }
    return best;
}

RaycastHit2D Physics2D::Raycast(World& world, const Vector2& origin, const Vector2& direction, float distance)
{
    RaycastHit2D best;
    auto* w = world.GetSubsystem<Physics2DWorld>();
    if (!w) return best;
    float bestT = distance;
    for (Collider2D* c : w->colliders()) {
        float t;
        Vector2 n;
        // Passing bestT as the limit lets each hit shorten the search. Ties keep the earlier
        // collider, unlike in GetRayIntersection. t and n are read only after a hit, because
        // Raycast2D leaves them unset on a miss.
        if (!c->Raycast2D(origin, direction, bestT, t, n) || (best.collider && t >= bestT)) continue;
        bestT = t;
        best.collider = c;
        best.distance = t;
        best.normal = n;
        // A hit implies a usable direction, since Raycast2D rejects near-zero ones, so normalising
        // here is well defined.
        best.point = origin + glm::normalize(direction) * t;
    }
    return best;
}

} // namespace gh
