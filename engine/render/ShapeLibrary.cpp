/*
 * Turns a shape name, a size and a segment count into a shared mesh. Build copies the maker out of
 * the registry under one mutex, checks the size, then looks in a cache guarded by a second mutex
 * and runs the maker only on a miss. The cache holds weak pointers, so a mesh lives as long as
 * some caller keeps it and is built again after that.
 */
#include "engine/render/ShapeLibrary.h"
#include "engine/render/MeshBuilder.h"
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

namespace gh {
namespace {

using Maker = ShapeLibrary::Maker;

// Zero, negative and NaN all fail the comparison and give the default, so a cylinder sized (2, 0,
// 0) gets radius 1 and height 2.
float Or(float v, float d) { return v > 0 ? v : d; }
int OrI(int v, int d) { return v > 0 ? v : d; }

std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Maker>& Makers()
{
    // For the sphere, 0 segments passes on 12 and 12 * 2 / 3 = 8, while 5 passes on 5 and the
    // floor of 4.
    static std::map<std::string, Maker> m = {
        {"cube", [](const Vector3& s, int) { return Primitives::Box(Vector3(Or(s.x, 1), Or(s.y, 1), Or(s.z, 1))); }},
        {"box", [](const Vector3& s, int) { return Primitives::Box(Vector3(Or(s.x, 1), Or(s.y, 1), Or(s.z, 1))); }},
        {"sphere", [](const Vector3& s, int n) { return Primitives::Sphere(Or(s.x, 1) * 0.5f, OrI(n, 12), std::max(4, OrI(n, 12) * 2 / 3)); }},
        {"capsule", [](const Vector3& s, int n) { return Primitives::Capsule(Or(s.x, 1) * 0.5f, Or(s.y, 2), OrI(n, 10)); }},
        {"cylinder", [](const Vector3& s, int n) { return Primitives::Cylinder(Or(s.x, 1) * 0.5f, Or(s.y, 2), OrI(n, 12)); }},
        {"cone", [](const Vector3& s, int n) { return Primitives::Cone(Or(s.x, 1) * 0.5f, Or(s.y, 1), OrI(n, 12)); }},
        {"plane", [](const Vector3& s, int) { return Primitives::Plane(Vector2(Or(s.x, 10), Or(s.z, 10))); }},
        {"quad", [](const Vector3& s, int) { return Primitives::Quad(Vector2(Or(s.x, 1), Or(s.y, 1))); }},
        {"wedge", [](const Vector3& s, int) { return Primitives::Wedge(Vector3(Or(s.x, 1), Or(s.y, 1), Or(s.z, 1))); }},
        {"ramp", [](const Vector3& s, int) { return Primitives::Wedge(Vector3(Or(s.x, 1), Or(s.y, 1), Or(s.z, 1))); }},
        {"torus", [](const Vector3& s, int n) { return Primitives::Torus(Or(s.x, 1) * 0.5f, Or(s.y, 0.16f) * 0.5f, OrI(n, 24), 8); }},
    };
    return m;
}

} // namespace

void ShapeLibrary::Register(const std::string& name, Maker make)
{
    std::lock_guard lock(Mutex());
    Makers()[name] = std::move(make);
}

MeshPtr ShapeLibrary::Build(const std::string& shape, const Vector3& size, std::string& error, int segments)
{
    Maker make;
    {
        // The lock ends with this block because Names() below takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(Mutex());
        if (auto it = Makers().find(shape); it != Makers().end()) make = it->second;
    }
    if (!make) {
        std::string names;
        for (auto& n : Names()) names += (names.empty() ? "" : ", ") + n;
        error = "unknown shape \"" + shape + "\" (one of: " + names + ")";
        return nullptr;
    }
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z) || size.x > 1e4f || size.y > 1e4f || size.z > 1e4f) {
        error = "shape \"" + shape + "\" has an unusable size";
        return nullptr;
    }
    // Clamped before the key is made, so requests for 200 and 128 segments share one mesh.
    segments = std::clamp(segments, 0, 128);
    char key[160];
    std::snprintf(key, sizeof key, "%s/%.4f/%.4f/%.4f/%d", shape.c_str(), size.x, size.y, size.z, segments);
    static std::mutex cacheMutex;
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    std::lock_guard lock(cacheMutex);
    if (auto m = cache[key].lock()) return m;
    // Runs with cacheMutex held: two threads asking for one mesh build it once, and a maker must
    // not call Build itself.
    MeshPtr m = make(size, segments);
    m->name = shape;
    cache[key] = m;
    return m;
}

std::vector<std::string> ShapeLibrary::Names()
{
    std::lock_guard lock(Mutex());
    std::vector<std::string> n;
    for (auto& [k, v] : Makers()) n.push_back(k);
    return n;
}

} // namespace gh
