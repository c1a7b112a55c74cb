// Flat colliders for screen buttons and other world-space UI: box, circle and polygon in their
// object's x-y plane (z ignored). Our own small code: point and ray tests only, no dynamics.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/core/Subsystem.h"
#include <vector>

namespace gh {

class World;

class Collider2D : public Component {
public:
    Vector2 offset{0.0f}; // in the object's local space

    // Whether the world point (x, y) lies inside, using the object's transform.
    bool OverlapPoint(const Vector2& worldPoint) const;
    // Nearest crossing of the flat 2D ray with the outline; false when it misses within `distance`.
    // A ray starting inside hits at distance 0.
    bool Raycast2D(const Vector2& origin, const Vector2& direction, float distance, float& hitDistance, Vector2& normal) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The outline in world x-y, counter-clockwise or not (circles answer themselves).
    virtual void WorldOutline(std::vector<Vector2>& out) const = 0;
    virtual bool ContainsWorld(const Vector2& p) const;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1.0f};

protected:
    void WorldOutline(std::vector<Vector2>& out) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    Vector2 worldCenter() const;
    float worldRadius() const;

protected:
    void WorldOutline(std::vector<Vector2>& out) const override;
    bool ContainsWorld(const Vector2& p) const override;
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

protected:
    void WorldOutline(std::vector<Vector2>& out) const override;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point{0.0f};
    Vector2 normal{0.0f};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// Every enabled 2D collider on an active object of the world, in the order they were enabled.
class Physics2DWorld : public Subsystem {
public:
    explicit Physics2DWorld(World&) {}
    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

private:
    std::vector<Collider2D*> colliders_;
};

class Physics2D {
public:
    // The first 2D collider containing the point, or null.
    static Collider2D* OverlapPoint(World& world, const Vector2& point);
    static std::vector<Collider2D*> OverlapPointAll(World& world, const Vector2& point);
    // The 3D ray's first meeting with a 2D collider, each collider tested in the plane z = its own z.
    static RaycastHit2D GetRayIntersection(World& world, const Ray& ray, float maxDistance = 1e30f);
    // A flat ray in the x-y plane; the nearest hit.
    static RaycastHit2D Raycast(World& world, const Vector2& origin, const Vector2& direction, float distance = 1e30f);
};

} // namespace gh
