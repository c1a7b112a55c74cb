/*
 * Builds the scenery round a level from a named kind, keeps its loose parts moving, and sets
 * blocks under the level's own grounds. Awake looks the kind up in Builders, lets that function
 * fill a Kit, and turns the Kit into one merged lit mesh, one glowing mesh and a pivot object per
 * moving part. Start comes after it and adds the foundations, using the ground height and style
 * that InfoOf kept from the build. SceneryMotion then works out each moving part's pose from the
 * time since it started.
 */
#include "game/art/LevelEnvironment.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Libraries.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace gh::game {

GH_REFLECT(LevelEnvironment)
{
    t.Field("kind", &LevelEnvironment::kind);
}

// These are the settings Awake copies from a Motion; the starting pose and time are taken in Start
// and are not listed.
GH_REFLECT(SceneryMotion)
{
    t.Field("bob", &SceneryMotion::bob);
    t.Field("rock", &SceneryMotion::rock);
    t.Field("periodSeconds", &SceneryMotion::periodSeconds);
    t.Field("phase", &SceneryMotion::phase);
    t.Field("spin", &SceneryMotion::spin);
    t.Field("drift", &SceneryMotion::drift);
    t.Field("driftLength", &SceneryMotion::driftLength);
}

namespace {

// Where the player's camera sits in every level; haze grows with the distance from it.
const Vector3 kEye(0, 3, -6);
constexpr float kTwoPi = 2 * kPi;
constexpr float kWater = -3.08f; // just under the level's own sea, which covers the near part
// The ground of the kinds on land, and a Kit's default; the harbor and the lagoon replace it with
// kWater.
constexpr float kLand = -18.0f;

// Scales the colour channels and leaves alpha alone, so "alpha 0 means none" survives shading.
// Factors above 1 are in use (1.12 for a sunlit crown), hence the clamp.
Color Shade(const Color& c, float k) { return Color(glm::clamp(Vector3(c) * k, Vector3(0.0f), Vector3(1.0f)), c.a); }

// Turns about the mesh's own origin first and moves to `p` afterwards; swapping the factors would
// swing the mesh round the world origin.
Matrix4 Trs(const Vector3& p, const Vector3& eulerDeg = Vector3(0))
{
    return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(Euler(eulerDeg));
}

// The far background is flattened front to back and kept this side of the camera's far plane.
constexpr float kFarSquash = 0.35f;
constexpr float kFarthest = 190.0f;
// Pulls a shape forward until its flattened back edge stays at kFarthest: with a radius of 60 the
// half depth is 21, so z is held to 169. It counts on the shape being drawn through FarAt.
float FarZ(float z, float radius) { return std::min(z, kFarthest - radius * kFarSquash); }
Matrix4 FarAt(const Vector3& p) { return glm::translate(Matrix4(1.0f), p) * glm::scale(Matrix4(1.0f), Vector3(1, 1, kFarSquash)); }

// A repeatable scatter: the same kind always looks the same.
struct Scatter {
    uint32_t s;
    // The shifts and XORs in Next can never leave zero, so a zero seed is replaced with 1.
    explicit Scatter(uint32_t seed) : s(seed ? seed : 1) {}
    float Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Gives steps of 1/100000 from 0 up to 0.99999, never 1, so int(Next() * 3) stays within 0
        // to 2. Each call moves the state on: adding or removing a draw in a builder changes
        // whatever is placed after it.
        return float(s % 100000u) / 100000.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// How a kind dresses the foundations under the level's roofs.
struct FoundationStyle {
    Color wall;
    Color band;        // a course every few metres (strata, floors)
    Color window;      // alpha 0: no windows
    bool litWindows = false;
    Color cap;         // a lip just under the roof (snow, moss, waterline); alpha 0: none
};

// The settings of a SceneryMotion before its object exists. Awake copies them field by field, so a
// new field needs a line there as well.
struct Motion {
    Vector3 bob{0.0f}, rock{0.0f};
    float periodSeconds = 4, phase = 0, spin = 0;
    Vector3 drift{0.0f};
    float driftLength = 0;
};

// Becomes two objects in Awake: a pivot at `position` that carries the motion, and a child at
// `offset` that shows the mesh. With `glow` set the mesh gets the glow material and is left out of
// the haze.
struct Part {
    std::string name;
    MeshBuilder mesh;
    Vector3 position{0.0f};
    Vector3 offset{0.0f}; // the mesh sits this far from a turning pivot (circling birds)
    bool glow = false;
    Motion motion;
};

// What a kind's builder fills in. A MeshBuilder's colour and transform stay set until changed, so
// code that sets a transform puts the identity back before drawing anything placed in scene
// coordinates.
struct Kit {
    MeshBuilder still;  // lit, merged
    MeshBuilder glow;   // unlit, merged: lamps and lit windows
    std::vector<Part> parts;
    Color haze{1.0f};
    float ground = kLand;
    FoundationStyle foundation;

    void Box(MeshBuilder& b, const Color& c, const Vector3& center, const Vector3& size)
    {
        b.color = c;
        b.Box(center, size);
    }
    void Box(const Color& c, const Vector3& center, const Vector3& size) { Box(still, c, center, size); }
    Part& Add(const std::string& name, const Vector3& position)
    {
        parts.push_back(Part{name, MeshBuilder(), position, Vector3(0.0f), false, Motion()});
        // The reference points into `parts` and goes stale when the vector grows, so finish with
        // one part before adding the next.
        return parts.back();
    }

    // The ground or sea in broad tiles, so the haze has vertices to grow across.
    void Ground(const Color& a, const Color& b, float zFrom = -40, float zTo = 188, float halfWidth = 130)
    {
        const float step = 40;
        int row = 0;
        for (float z = zFrom; z < zTo; z += step, ++row) {
            // The last row is cut to fit: with the defaults rows start at -40, 0, 40 and so on to
            // 160, and the last is 28 deep so that it ends at 188.
            float depth = std::min(step, zTo - z);
            int col = 0;
            // Tiles are 80 wide and whole ones are laid while the left edge is inside, so the
            // default width of 130 a side starts tiles at -130, -50, 30 and 110 and runs on to
            // 190.
            for (float x = -halfWidth; x < halfWidth; x += step * 2, ++col) {
                still.color = (row + col) % 2 ? a : b;
                still.Plane(Vector3(x + step, ground, z + depth * 0.5f), Vector2(step * 2, depth));
            }
        }
    }

    // `count` mounds of the far ground (dunes, drifts), each drawn by `mound(at)`: anywhere across it
    // from `zFrom` on, but pushed aside from the near middle of the view, where one would stand behind
    // the level.
    template <class Draw>
    void Mounds(Scatter& r, int count, float zFrom, Draw&& mound)
    {
        for (int i = 0; i < count; ++i) {
            float x = r.Range(-110, 110), z = r.Range(zFrom, 170);
            // The push is larger than the half width of the gap, so a mound at 5 goes to 23 and
            // one at -5 to -23, both clear of the middle.
            if (std::fabs(x) < 16 && z < 60) x += x < 0 ? -18 : 18;
            mound(Vector3(x, ground, z));
        }
    }
    // `count` trees of a wood, each drawn by `tree(at)`: the first `sides` alternate between the two
    // sides of the view, the rest make a belt across it from `beltFrom` to `beltTo`, clear of its middle.
    template <class Draw>
    void Woods(Scatter& r, int count, int sides, float beltFrom, float beltTo, Draw&& tree)
    {
        for (int i = 0; i < count; ++i) {
            float x, z;
            if (i < sides) {
                // Odd trees go right and even ones left, at least 14 from the centre line, which
                // leaves the view down the middle open.
                x = float(i % 2 ? 1 : -1) * r.Range(14, 70);
                z = r.Range(-10, 90);
            } else {
                x = r.Range(-90, 90);
                z = r.Range(beltFrom, beltTo);
                // Moves a belt tree out by 14 on its own side: x = 3 becomes 17, and x = 0 goes
                // right.
                if (std::fabs(x) < 14) x += x < 0 ? -14 : 14;
            }
            tree(Vector3(x, ground, z));
        }
    }

    void Cloud(MeshBuilder& b, const Vector3& p, float s, const Color& c)
    {
        b.color = c;
        b.Ellipsoid(p, Vector3(6, 2.2f, 3) * s, 8, 4);
        b.Ellipsoid(p + Vector3(-4.5f, -0.6f, 0.5f) * s, Vector3(3.5f, 1.6f, 2.2f) * s, 7, 4);
        b.Ellipsoid(p + Vector3(4.2f, -0.4f, -0.3f) * s, Vector3(4, 1.8f, 2.4f) * s, 7, 4);
    }
    // A drifting layer of clouds high over the far background, swinging slowly back and forth.
    void Clouds(const Color& c, uint32_t seed, int count = 6)
    {
        Part& p = Add("Clouds", Vector3(0, 0, 0));
        Scatter r(seed);
        for (int i = 0; i < count; ++i)
            Cloud(p.mesh, Vector3(r.Range(-110, 110), r.Range(38, 52), r.Range(120, 185)), r.Range(1.0f, 1.8f), c);
        // The whole layer swings 14 units to either side of where it was built and back in 90
        // seconds.
        p.motion.bob = Vector3(14, 0, 0);
        p.motion.periodSeconds = 90;
    }
    // A pair of birds wheeling round a point high over the scene.
    void Birds(const Vector3& center, float radius, const Color& c, float degreesPerSecond)
    {
        Part& p = Add("Birds", center);
        // The mesh sits `radius` away from the pivot, so turning the pivot carries the birds round
        // a circle; with no offset they would spin on the spot.
        p.offset = Vector3(radius, 0, 0);
        for (int i = 0; i < 2; ++i) {
            Vector3 at(float(i) * 2.5f, float(i) * 0.8f, float(i) * 3.0f);
            p.mesh.color = c;
            // Both wings are the same wedge; the second is turned half round so that it reaches
            // out on the other side of the body.
            p.mesh.transform = Trs(at, Vector3(0, 0, 18));
            p.mesh.Wedge(Vector3(-0.7f, 0, 0), Vector3(1.4f, 0.12f, 0.5f), 0.04f);
            p.mesh.transform = Trs(at, Vector3(0, 180, 18));
            p.mesh.Wedge(Vector3(-0.7f, 0, 0), Vector3(1.4f, 0.12f, 0.5f), 0.04f);
            p.mesh.transform = Matrix4(1.0f);
            p.mesh.Ellipsoid(at, Vector3(0.25f, 0.2f, 0.6f), 5, 3);
        }
        // Degrees per second: 16 makes a full circle in 22.5 seconds, and a negative value circles
        // the other way.
        p.motion.spin = degreesPerSecond;
        p.motion.bob = Vector3(0, 1.5f, 0);
        p.motion.periodSeconds = 7;
    }

    // Three cones of shrinking radius (0.3, 0.23 and 0.16 of `h`) overlap up the trunk. The lowest
    // starts at 0.18 `h`, below the trunk's top at 0.24 `h`, so no gap shows. A `snow` colour with
    // alpha 0 leaves the caps off.
    void Pine(MeshBuilder& b, const Vector3& p, float h, const Color& leaf, const Color& snow)
    {
        b.color = Rgb(120, 82, 52);
        b.Cylinder(p + Vector3(0, h * 0.12f, 0), h * 0.05f, h * 0.24f, 5);
        for (int k = 0; k < 3; ++k) {
            float y = h * (0.2f + 0.25f * float(k)), r = h * (0.3f - 0.07f * float(k));
            b.color = Shade(leaf, 1.0f - 0.08f * float(k));
            b.Cone(p + Vector3(0, y + h * 0.17f, 0), r, h * 0.38f, 7);
            if (snow.a > 0) {
                b.color = snow;
                b.Cone(p + Vector3(0, y + h * 0.3f, 0), r * 0.5f, h * 0.19f, 7);
            }
        }
    }
    // The crown is centred at 0.68 `h` with a radius of 0.32 `h`, so it tops out at `h` and
    // swallows the upper end of the trunk. The lighter ball is shifted towards -Z, where the
    // camera is.
    void RoundTree(MeshBuilder& b, const Vector3& p, float h, const Color& leaf)
    {
        b.color = Rgb(132, 90, 56);
        b.Cylinder(p + Vector3(0, h * 0.25f, 0), h * 0.06f, h * 0.5f, 6);
        b.color = leaf;
        b.Sphere(p + Vector3(0, h * 0.68f, 0), h * 0.32f, 8, 5);
        b.color = Shade(leaf, 1.12f);
        b.Sphere(p + Vector3(h * 0.15f, h * 0.82f, -h * 0.08f), h * 0.2f, 7, 4);
    }
    void Palm(MeshBuilder& b, const Vector3& p, float h, float leanDeg, float yawDeg)
    {
        // A trunk in leaning segments, each a little more bent than the one below.
        Vector3 at = p;
        Quaternion turn = Euler(0, yawDeg, 0);
        const int segs = 5;
        for (int i = 0; i < segs; ++i) {
            // The lean grows from 40 to 100 percent of `leanDeg` over the five segments: 20
            // degrees gives 8, 11, 14, 17 and 20.
            float bend = leanDeg * (0.4f + 0.15f * float(i));
            Vector3 up = turn * (Euler(0, 0, -bend) * Vector3(0, 1, 0));
            float len = h / float(segs);
            b.color = i % 2 ? Rgb(168, 126, 80) : Rgb(150, 108, 66);
            b.transform = glm::translate(Matrix4(1.0f), at + up * (len * 0.5f)) * glm::mat4_cast(turn * Euler(0, 0, -bend));
            // Five percent longer than the step to the next segment, so the overlap closes the
            // cracks where the trunk bends.
            b.Cylinder(Vector3(0), h * 0.045f * (1.1f - 0.1f * float(i)), len * 1.05f, 6);
            // Walks the end point up the trunk; after the loop `at` is the top, where the leaves
            // and the crown's ball are placed.
            at += up * len;
        }
        b.transform = Matrix4(1.0f);
        for (int k = 0; k < 7; ++k) {
            float yaw = yawDeg + float(k) * 360.0f / 7.0f;
            b.color = k % 2 ? Rgb(72, 170, 84) : Rgb(96, 196, 92);
            // Tips the leaf 28 degrees down first and then turns it to its place round the trunk.
            // The wedge's centre is half its length out, so its inner end meets the trunk.
            b.transform = glm::translate(Matrix4(1.0f), at) * glm::mat4_cast(Euler(0, yaw, 0) * Euler(0, 0, -28.0f));
            b.Wedge(Vector3(h * 0.2f, 0, 0), Vector3(h * 0.4f, h * 0.03f, h * 0.09f), 0.0f);
        }
        b.transform = Matrix4(1.0f);
        b.color = Rgb(120, 86, 50);
        b.Sphere(at, h * 0.05f, 6, 4);
    }
    void Cactus(MeshBuilder& b, const Vector3& p, float h)
    {
        Color c = Rgb(86, 160, 88);
        b.color = c;
        b.Capsule(p + Vector3(0, h * 0.5f, 0), h * 0.09f, h, 7, 2);
        b.color = Shade(c, 0.9f);
        for (int side = -1; side <= 1; side += 2) {
            // The arms stand at different heights, 0.45 and 0.58 of `h`, so the plant does not
            // look mirrored.
            float y = h * (side < 0 ? 0.45f : 0.58f);
            b.Box(p + Vector3(side * h * 0.14f, y, 0), Vector3(h * 0.2f, h * 0.1f, h * 0.1f));
            b.Capsule(p + Vector3(side * h * 0.23f, y + h * 0.14f, 0), h * 0.06f, h * 0.32f, 6, 2);
        }
    }
    void Rock(MeshBuilder& b, const Vector3& p, const Vector3& size, const Color& c, float yaw)
    {
        b.color = c;
        b.transform = Trs(p, Vector3(0, yaw, 0));
        // `size` is the full extent, while an ellipsoid takes radii, hence the half.
        b.Ellipsoid(Vector3(0), size * 0.5f, 6, 3);
        b.transform = Matrix4(1.0f);
    }
    // A far range of peaks in a row across the horizon.
    void Range(uint32_t seed, float z, float heightFrom, float heightTo, const Color& rock, const Color& cap, int count = 9)
    {
        Scatter r(seed);
        for (int i = 0; i < count; ++i) {
            // Gives each peak its own slot of the 300 units and moves it only within the middle
            // part of that slot, so the row stays spread out without looking even. With 9 peaks a
            // slot is about 33 wide.
            float x = -150.0f + 300.0f * (float(i) + r.Range(0.2f, 0.8f)) / float(count);
            float h = r.Range(heightFrom, heightTo), rad = h * r.Range(0.9f, 1.3f);
            // FarZ needs the radius, so `h` and `rad` are drawn before the base is placed.
            Vector3 base(x, ground, FarZ(z + r.Range(-8, 8), rad));
            still.transform = FarAt(base);
            still.color = Shade(rock, r.Range(0.9f, 1.05f));
            still.Cone(Vector3(0, h * 0.5f, 0), rad, h, 7);
            if (cap.a > 0) {
                still.color = cap;
                // The cap covers the top 34 percent of the height. Its radius is the same share of
                // the peak's, which is how wide the cone is at that height, so the two slopes line
                // up.
                still.Cone(Vector3(0, h * 0.83f, 0), rad * 0.34f, h * 0.34f, 7);
            }
            still.transform = Matrix4(1.0f);
        }
    }
    // A block of a town with rows of windows on the faces the camera can see.
    void Block(const Vector3& base, const Vector3& size, const Color& wall, const Color& window, bool lit, Scatter& r, float litShare = 0.5f)
    {
        Box(wall, base + Vector3(0, size.y * 0.5f, 0), size);
        // The roof slab overhangs the walls by 0.15 on each side.
        Box(Shade(wall, 0.8f), base + Vector3(0, size.y + 0.2f, 0), Vector3(size.x + 0.3f, 0.4f, size.z + 0.3f));
        Windows(base, size, window, lit, r, litShare);
    }
    // Lays a grid of window quads on the wall facing the camera and, for near blocks, on one side
    // wall. `litShare` is the chance that a window is on, and `topGap` is the height kept free of
    // windows under the roof. Lit windows go to the `glow` mesh, others to `still`.
    void Windows(const Vector3& base, const Vector3& size, const Color& window, bool lit, Scatter& r, float litShare, float topGap = 1.5f)
    {
        // Leaves before a random number is drawn, so a style without windows does not disturb the
        // caller's scatter.
        if (window.a <= 0) return;
        // Far away a window is a speck: fewer, larger ones read the same for a quarter of the triangles.
        const bool far = glm::length(Vector2(base.x - kEye.x, base.z - kEye.z)) > 100.0f;
        const float k = far ? 2.0f : 1.0f;
        const float wx = 1.2f * k, wy = 1.4f * k, gx = 2.4f * k, gy = 3.0f * k;
        auto face = [&](const Vector3& origin, const Vector3& along, float width, const Vector3& out) {
            // At least one column, however narrow the wall. A near wall 12 wide gets int(11 / 2.4)
            // = 4.
            int cols = std::max(1, int((width - 1.0f) / gx));
            // May be zero, which leaves a low wall blank: a near wall 12 high with a gap of 1.5
            // gets int(10.5 / 3) = 3 rows, one 4 high gets none.
            int rows = std::max(0, int((size.y - topGap) / gy));
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < cols; ++col) {
                    bool on = r.Next() < litShare;
                    // At night a dark window is simply not drawn. By day it is drawn in a darker
                    // shade instead, so a day wall shows its full grid.
                    if (lit && !on) continue;
                    // Centres the columns on the wall, as a share of its width: four columns fall
                    // at -0.375, -0.125, 0.125 and 0.375.
                    float u = (float(col) + 0.5f) / float(cols) - 0.5f;
                    // Stands 0.06 off the wall; in the same plane the two surfaces would flicker
                    // against each other.
                    Vector3 c = origin + along * (u * width) + Vector3(0, 1.6f * k + gy * float(row), 0) + out * 0.06f;
                    MeshBuilder& b = lit ? glow : still;
                    b.color = lit ? Shade(window, r.Range(0.85f, 1.05f)) : (on ? window : Shade(window, 0.8f));
                    Vector3 half = along * (wx * 0.5f);
                    Vector3 up(0, wy * 0.5f, 0);
                    b.QuadFacing(c - half - up, c - half + up, c + half + up, c + half - up, out);
                }
        };
        face(base + Vector3(0, 0, -size.z * 0.5f), Vector3(1, 0, 0), size.x, Vector3(0, 0, -1));
        if (far) return;
        // The side turned towards the middle of the view.
        float side = base.x > 0 ? -1.0f : 1.0f;
        // A block at x = 20 shows its -X side and one at x = -20 its +X side, as the camera stands
        // at x = 0.
        face(base + Vector3(side * size.x * 0.5f, 0, 0), Vector3(0, 0, 1), size.z, Vector3(side, 0, 0));
    }
    // Built round an origin at the waterline: the hull reaches 0.3 below it, so a boat placed at
    // the water's height sits in the water. The bow points along +X.
    void Boat(MeshBuilder& b, const Color& hull, const Color& cabin, float length)
    {
        float w = length * 0.32f;
        b.color = hull;
        b.transform = Trs(Vector3(0, 0.3f, 0), Vector3(0, 90, 0));
        b.Wedge(Vector3(0), Vector3(w, 1.2f, length * 0.25f), 0.4f);
        b.transform = Matrix4(1.0f);
        // The box spans -0.5 to 0.3 of the length, and the bow wedge carries the hull on to about
        // 0.53.
        b.Box(Vector3(-length * 0.1f, 0.3f, 0), Vector3(length * 0.8f, 1.2f, w));
        b.transform = Trs(Vector3(length * 0.42f, 0.3f, 0), Vector3(0, -90, 0));
        b.Wedge(Vector3(0), Vector3(w, 1.2f, length * 0.22f), 0.2f);
        b.transform = Matrix4(1.0f);
        b.color = Rgb(250, 250, 246);
        b.Box(Vector3(-length * 0.1f, 0.95f, 0), Vector3(length * 0.82f, 0.12f, w * 1.02f));
        b.color = cabin;
        b.Box(Vector3(-length * 0.18f, 1.7f, 0), Vector3(length * 0.32f, 1.4f, w * 0.7f));
        b.color = Rgb(90, 150, 210);
        b.Box(Vector3(-length * 0.02f, 1.9f, 0), Vector3(0.05f, 0.5f, w * 0.55f));
    }
    void Sail(MeshBuilder& b, float length)
    {
        b.color = Rgb(246, 246, 240);
        b.Box(Vector3(0, 0.35f, 0), Vector3(length, 0.8f, length * 0.3f));
        b.color = Rgb(70, 110, 200);
        b.Box(Vector3(0, 0.8f, 0), Vector3(length * 1.02f, 0.15f, length * 0.31f));
        b.color = Rgb(120, 90, 60);
        b.Cylinder(Vector3(0, 0.75f + length * 0.6f, 0), 0.08f, length * 1.2f, 5);
        b.color = Rgb(252, 250, 244);
        // The same triangle is drawn twice, facing -Z and +Z, so that the sail shows from both
        // sides.
        b.TriangleFacing(Vector3(0.15f, 1.3f, 0), Vector3(0.15f, 0.8f + length * 1.15f, 0), Vector3(length * 0.45f, 1.3f, 0), Vector3(0, 0, -1));
        b.TriangleFacing(Vector3(0.15f, 1.3f, 0), Vector3(0.15f, 0.8f + length * 1.15f, 0), Vector3(length * 0.45f, 1.3f, 0), Vector3(0, 0, 1));
    }
};

// ---- the kinds ------------------------------------------------------------------------------------

void Harbor(Kit& k)
{
    // Has to be set before Ground, Range and the like, which read it for their heights.
    k.ground = kWater;
    k.haze = Rgb(206, 236, 250);
    k.foundation = {Rgb(196, 104, 84), Rgb(170, 88, 72), Rgb(110, 160, 210), false, Rgb(70, 80, 90)};
    k.Ground(Rgb(58, 160, 218), Rgb(66, 170, 226));
    Scatter r(11);
    // The far quay with its sheds, stacked containers and a lighthouse on the point.
    k.Box(Rgb(190, 186, 178), Vector3(0, kWater + 0.9f, 82), Vector3(260, 2.4f, 20));
    k.Box(Rgb(150, 146, 140), Vector3(0, kWater + 2.15f, 72.2f), Vector3(260, 0.3f, 0.5f));
    const Color sheds[] = {Rgb(224, 96, 76), Rgb(72, 168, 176), Rgb(240, 220, 180), Rgb(96, 132, 200)};
    for (int i = 0; i < 9; ++i) {
        float x = -120.0f + 30.0f * float(i) + r.Range(-4, 4);
        // Keeps a shed from standing dead centre behind the level: the fifth one, drawn round x =
        // 0, moves to between 10 and 18.
        if (std::fabs(x) < 8) x += 14;
        Vector3 size(r.Range(14, 22), r.Range(7, 11), 12);
        // 2.1 above the water is the top of the quay: its slab is centred at 0.9 and is 2.4 high.
        // The containers and cranes stand at the same height.
        Vector3 base(x, kWater + 2.1f, 86);
        Color c = sheds[i % 4];
        k.Box(c, base + Vector3(0, size.y * 0.5f, 0), size);
        k.still.color = Shade(c, 0.78f);
        k.still.transform = Trs(base + Vector3(0, size.y + 1.2f, -size.z * 0.25f));
        k.still.Wedge(Vector3(0), Vector3(size.x + 0.6f, 2.4f, size.z * 0.5f + 0.3f), 0.0f);
        // The second wedge is turned half round, so the two slopes meet in a ridge along X.
        k.still.transform = Trs(base + Vector3(0, size.y + 1.2f, size.z * 0.25f), Vector3(0, 180, 0));
        k.still.Wedge(Vector3(0), Vector3(size.x + 0.6f, 2.4f, size.z * 0.5f + 0.3f), 0.0f);
        k.still.transform = Matrix4(1.0f);
        k.Box(Shade(c, 0.6f), base + Vector3(0, 2.2f, -6.05f), Vector3(size.x * 0.4f, 4.4f, 0.2f));
    }
    const Color boxes[] = {Rgb(232, 80, 64), Rgb(60, 130, 220), Rgb(250, 190, 60), Rgb(80, 180, 110), Rgb(240, 120, 40)};
    for (int i = 0; i < 22; ++i) {
        float x = r.Range(-110, 110);
        // Skips the stack altogether, so the number of stacks is at most 22 and the middle of the
        // quay stays open.
        if (std::fabs(x) < 10) continue;
        int high = 1 + int(r.Next() * 3);
        // Containers 2.5 high are stacked every 2.6, which leaves a thin dark line between them.
        for (int h = 0; h < high; ++h)
            k.Box(boxes[(i + h) % 5], Vector3(x, kWater + 2.1f + 1.3f + 2.6f * float(h), 76 + r.Range(-1, 2)), Vector3(6, 2.5f, 2.4f));
    }
    k.Box(Rgb(150, 140, 130), Vector3(78, kWater + 1.5f, 150), Vector3(24, 5, 18));
    k.still.color = Rgb(250, 250, 246);
    k.still.Frustum(Vector3(78, kWater + 13, 150), 2.2f, 1.5f, 18, 8);
    k.still.color = Rgb(226, 70, 60);
    k.still.Frustum(Vector3(78, kWater + 9, 150), 2.05f, 1.85f, 3, 8);
    k.still.Frustum(Vector3(78, kWater + 17, 150), 1.8f, 1.6f, 3, 8);
    // The lamp goes into the glowing mesh, which Awake leaves out of the haze, so it stays bright
    // at this distance.
    k.glow.color = Rgb(255, 240, 170);
    k.glow.Cylinder(Vector3(78, kWater + 23, 150), 1.4f, 2.2f, 8);
    // Coast hills behind it all.
    k.Range(12, 188, 22, 40, Rgb(120, 170, 140), Color(0, 0, 0, 0), 10);
    // Cranes on the quay: legs, a cross beam, a boom reaching out over the water.
    const float cranes[][2] = {{-34, 74}, {26, 76}, {60, 74}};
    for (int i = 0; i < 3; ++i) {
        Vector3 base(cranes[i][0], kWater + 2.1f, cranes[i][1]);
        Color c = i == 1 ? Rgb(230, 80, 60) : Rgb(250, 196, 50);
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2) k.Box(c, base + Vector3(sx * 3.0f, 11, sz * 3.0f), Vector3(0.8f, 22, 0.8f));
        k.Box(c, base + Vector3(0, 21.5f, 0), Vector3(7.6f, 1.6f, 7.6f));
        k.Box(Shade(c, 0.8f), base + Vector3(0, 24, 2), Vector3(4, 3.5f, 5));
        // The pivot stands over the crane's centre, so the boom turns about its tower and the
        // cable and load swing round with it.
        Part& boom = k.Add("Crane" + std::to_string(i), base + Vector3(0, 23, 0));
        boom.mesh.color = c;
        // Reaches from z = -27 to 3, mostly towards the camera and over the water; the shorter box
        // behind it is the other end of the beam.
        boom.mesh.Box(Vector3(0, 0, -12), Vector3(1.6f, 1.4f, 30));
        boom.mesh.Box(Vector3(0, 0, 6), Vector3(1.4f, 1.2f, 8));
        boom.mesh.color = Rgb(70, 70, 80);
        boom.mesh.Box(Vector3(0, -3.5f, -22), Vector3(0.12f, 7, 0.12f));
        boom.mesh.color = Rgb(60, 130, 220);
        boom.mesh.Box(Vector3(0, -8, -22), Vector3(5, 2.6f, 2.4f));
        boom.motion.rock = Vector3(0, 14, 0);
        // The cranes take 16, 19 and 22 seconds and start at different phases, so they do not turn
        // in step.
        boom.motion.periodSeconds = 16.0f + 3.0f * float(i);
        boom.motion.phase = 0.3f * float(i);
    }
    // Wooden piers along both sides of the view, on posts.
    for (int side = -1; side <= 1; side += 2) {
        float x = side * 17.0f;
        k.Box(Rgb(176, 124, 78), Vector3(x, -2.1f, 22), Vector3(5, 0.35f, 60));
        for (float z = -6; z <= 52; z += 4)
            for (int e = -1; e <= 1; e += 2) k.Box(Rgb(120, 84, 54), Vector3(x + e * 2.2f, -2.9f, z), Vector3(0.4f, 1.6f, 0.4f));
        for (float z = 0; z <= 48; z += 12) {
            k.still.color = Rgb(60, 60, 66);
            // Bollards along the edge of the pier nearer the middle, 15 from the centre line.
            k.still.Cylinder(Vector3(x - side * 2.0f, -1.6f, z), 0.25f, 0.6f, 6);
        }
    }
    // Moored boats rocking at the piers, a sailing boat crossing the bay.
    Part& trawler = k.Add("Trawler", Vector3(-23, kWater, 30));
    k.Boat(trawler.mesh, Rgb(214, 70, 56), Rgb(250, 244, 230), 10);
    trawler.motion.bob = Vector3(0, 0.25f, 0);
    trawler.motion.rock = Vector3(3, 0, 4);
    trawler.motion.periodSeconds = 3.6f;
    Part& tug = k.Add("Tug", Vector3(24, kWater, 40));
    k.Boat(tug.mesh, Rgb(40, 96, 180), Rgb(250, 210, 70), 8);
    tug.motion.bob = Vector3(0, 0.2f, 0);
    tug.motion.rock = Vector3(4, 0, 3);
    tug.motion.periodSeconds = 4.2f;
    tug.motion.phase = 0.4f;
    Part& sail = k.Add("Sailboat", Vector3(-100, kWater, 120));
    k.Sail(sail.mesh, 8);
    sail.motion.drift = Vector3(2.5f, 0, 0);
    // At 2.5 units a second the boat sails from x = -100 to 100 in 80 seconds, then starts over on
    // the left.
    sail.motion.driftLength = 200;
    sail.motion.bob = Vector3(0, 0.2f, 0);
    sail.motion.periodSeconds = 3.0f;
    k.Clouds(Rgb(255, 255, 255), 13);
    k.Birds(Vector3(0, 30, 60), 14, Rgb(250, 250, 250), 16);
}

void Desert(Kit& k)
{
    k.haze = Rgb(255, 232, 196);
    k.foundation = {Rgb(214, 150, 96), Rgb(190, 122, 76), Color(0, 0, 0, 0), false, Rgb(230, 180, 120)};
    k.Ground(Rgb(238, 204, 146), Rgb(232, 196, 136));
    Scatter r(21);
    // Dunes in rows, half buried.
    k.Mounds(r, 16, 36, [&](const Vector3& at) {
        // Mounds gives a point on the ground as the centre, so only the upper half of the
        // ellipsoid shows, 6 to 13 high.
        Vector3 radii(r.Range(16, 30), r.Range(6, 13), r.Range(10, 18));
        k.still.color = Shade(Rgb(240, 196, 130), r.Range(0.92f, 1.04f));
        k.still.transform = Trs(at, Vector3(0, r.Range(-25, 25), 0));
        k.still.Ellipsoid(Vector3(0), radii, 10, 5);
    });
    // The last dune left its transform in the shared builder; without this reset it would apply to
    // what follows.
    k.still.transform = Matrix4(1.0f);
    // Red mesas far away.
    for (int i = 0; i < 8; ++i) {
        float x = -140.0f + 40.0f * float(i) + r.Range(-8, 8), h = r.Range(22, 40), w = r.Range(12, 24);
        // The widest radius of the mesa goes to FarZ, as its foot is what reaches furthest back.
        Vector3 base(x, k.ground, FarZ(r.Range(170, 186), w));
        k.still.transform = FarAt(base);
        k.still.color = Rgb(208, 112, 76);
        k.still.Frustum(Vector3(0, h * 0.5f, 0), w, w * 0.72f, h, 8);
        k.still.color = Rgb(186, 96, 66);
        // A darker layer just wider than the rock at that height (0.86 of `w` against about 0.83),
        // so that it shows on the outside.
        k.still.Frustum(Vector3(0, h * 0.62f, 0), w * 0.86f, w * 0.83f, h * 0.08f, 8);
        k.still.color = Rgb(226, 150, 100);
        k.still.Frustum(Vector3(0, h + 0.5f, 0), w * 0.72f, w * 0.68f, 1.0f, 8);
        k.still.transform = Matrix4(1.0f);
    }
    // Rocks and cacti on both sides of the view and out in the sand.
    for (int i = 0; i < 26; ++i) {
        int side = i % 2 ? 1 : -1;
        float x = side * r.Range(14, 60), z = r.Range(-6, 120);
        // A little over half are cacti; the rest are rocks, lifted 0.6 so that less of them is
        // buried.
        if (r.Next() < 0.55f) k.Cactus(k.still, Vector3(x, k.ground, z), r.Range(5, 9));
        else k.Rock(k.still, Vector3(x, k.ground + 0.6f, z), Vector3(r.Range(3, 7), r.Range(2, 4), r.Range(3, 6)), Rgb(196, 120, 84), r.Range(0, 180));
    }
    for (int i = 0; i < 10; ++i) k.Cactus(k.still, Vector3(r.Range(-60, 60), k.ground, r.Range(70, 140)), r.Range(10, 16));
    // Tumbleweeds rolling across, a vulture turning overhead.
    for (int i = 0; i < 2; ++i) {
        Part& weed = k.Add("Tumbleweed" + std::to_string(i), Vector3(-70, k.ground + 1.2f, 36.0f + 22.0f * float(i)));
        weed.mesh.color = Rgb(170, 130, 80);
        weed.mesh.Sphere(Vector3(0), 1.2f, 6, 4);
        weed.mesh.color = Rgb(140, 104, 64);
        weed.mesh.Sphere(Vector3(0.3f, 0.2f, 0), 0.9f, 5, 3);
        weed.motion.drift = Vector3(5.0f + 2.0f * float(i), 0, 0);
        // The first crosses its 140 units in 28 seconds and the second in 20, so they keep
        // changing places.
        weed.motion.driftLength = 140;
        weed.motion.bob = Vector3(0, 0.7f, 0);
        weed.motion.periodSeconds = 1.3f;
        // Half a turn a second about the upright axis, the axis SceneryMotion spins on; the bob
        // adds the hops.
        weed.motion.spin = -180;
        weed.motion.phase = 0.5f * float(i);
    }
    k.Birds(Vector3(-10, 26, 70), 18, Rgb(60, 44, 40), 12);
    k.Clouds(Rgb(255, 248, 236), 23, 4);
}

void Forest(Kit& k)
{
    k.haze = Rgb(214, 236, 214);
    k.foundation = {Rgb(140, 130, 120), Rgb(120, 112, 104), Color(0, 0, 0, 0), false, Rgb(96, 170, 90)};
    k.Ground(Rgb(112, 184, 96), Rgb(104, 176, 90));
    Scatter r(31);
    for (int i = 0; i < 12; ++i) {
        Vector3 radii(r.Range(22, 40), r.Range(10, 22), r.Range(16, 26));
        // These hills are not flattened, so their full depth is kept clear of the far limit: a
        // radius of 26 holds the centre to 164.
        float x = r.Range(-120, 120), z = std::min(r.Range(70, 175), kFarthest - radii.z);
        k.still.color = Shade(Rgb(104, 176, 96), r.Range(0.85f, 1.05f));
        k.still.Ellipsoid(Vector3(x, k.ground, z), radii, 10, 5);
    }
    k.Range(32, 190, 40, 64, Rgb(110, 150, 150), Rgb(236, 244, 246), 8);
    // Woods on both sides and a belt of them beyond the level.
    k.Woods(r, 60, 36, 40, 110, [&](const Vector3& at) {
        float h = r.Range(9, 17);
        if (r.Next() < 0.6f) k.Pine(k.still, at, h, Rgb(60, 140, 80), Color(0, 0, 0, 0));
        else k.RoundTree(k.still, at, h, Shade(Rgb(104, 186, 84), r.Range(0.9f, 1.1f)));
    });
    // A lake with a little wooden jetty.
    k.still.color = Rgb(90, 170, 220);
    // An ellipsoid 0.3 high at ground level makes a nearly flat sheet of water that just covers
    // the grass.
    k.still.Ellipsoid(Vector3(30, k.ground, 60), Vector3(18, 0.3f, 10), 12, 3);
    k.Box(Rgb(170, 120, 76), Vector3(22, k.ground + 0.45f, 56), Vector3(2, 0.3f, 7));
    // The nearest trees sway in the wind.
    Part& sway = k.Add("SwayingTrees", Vector3(-19, k.ground, 24));
    k.Pine(sway.mesh, Vector3(0), 15, Rgb(56, 132, 76), Color(0, 0, 0, 0));
    k.RoundTree(sway.mesh, Vector3(-7, 0, 10), 13, Rgb(120, 196, 90));
    // The pivot is at the foot of the pine, so that trunk stays planted. The round tree shares it
    // from 7 units aside and rises and sinks by about 0.27 as the part tilts 2.2 degrees.
    sway.motion.rock = Vector3(0, 0, 2.2f);
    sway.motion.periodSeconds = 5;
    Part& sway2 = k.Add("SwayingTrees2", Vector3(19, k.ground, 30));
    k.RoundTree(sway2.mesh, Vector3(0), 14, Rgb(110, 190, 84));
    k.Pine(sway2.mesh, Vector3(6, 0, 9), 16, Rgb(60, 140, 80), Color(0, 0, 0, 0));
    sway2.motion.rock = Vector3(1.5f, 0, -2.0f);
    sway2.motion.periodSeconds = 5.8f;
    k.Birds(Vector3(8, 24, 64), 16, Rgb(60, 60, 70), 20);
    k.Clouds(Rgb(255, 255, 255), 33);
}

void Snow(Kit& k)
{
    k.haze = Rgb(226, 238, 250);
    k.foundation = {Rgb(150, 160, 178), Rgb(130, 140, 160), Color(0, 0, 0, 0), false, Rgb(250, 252, 255)};
    k.Ground(Rgb(244, 248, 252), Rgb(236, 242, 250));
    Scatter r(41);
    k.Mounds(r, 14, 40, [&](const Vector3& at) {
        // Shaded by 1 at most, so the blue tint of the snow is not clipped to white.
        k.still.color = Shade(Rgb(236, 244, 255), r.Range(0.95f, 1.0f));
        k.still.Ellipsoid(at, Vector3(r.Range(14, 26), r.Range(4, 9), r.Range(8, 14)), 10, 4);
    });
    k.Range(42, 186, 46, 72, Rgb(140, 156, 186), Rgb(252, 252, 255), 9);
    k.Woods(r, 56, 34, 50, 120, [&](const Vector3& at) { k.Pine(k.still, at, r.Range(9, 16), Rgb(46, 110, 90), Rgb(250, 252, 255)); });
    // A cabin with smoke rising from its chimney.
    Vector3 cabin(-30, k.ground, 52);
    k.Box(Rgb(150, 96, 62), cabin + Vector3(0, 2.5f, 0), Vector3(8, 5, 6));
    k.still.color = Rgb(250, 252, 255);
    k.still.transform = Trs(cabin + Vector3(0, 6.2f, -1.7f));
    k.still.Wedge(Vector3(0), Vector3(9, 2.4f, 3.6f), 0.0f);
    k.still.transform = Trs(cabin + Vector3(0, 6.2f, 1.7f), Vector3(0, 180, 0));
    k.still.Wedge(Vector3(0), Vector3(9, 2.4f, 3.6f), 0.0f);
    k.still.transform = Matrix4(1.0f);
    k.Box(Rgb(120, 110, 110), cabin + Vector3(2.5f, 7.5f, 0.5f), Vector3(1, 3, 1));
    k.glow.color = Rgb(255, 214, 120);
    // The cabin's front wall is at -3, so the lit pane stands 0.06 in front of it.
    k.glow.QuadFacing(cabin + Vector3(-2.5f, 1.8f, -3.06f), cabin + Vector3(-2.5f, 3.4f, -3.06f), cabin + Vector3(-0.9f, 3.4f, -3.06f),
                      cabin + Vector3(-0.9f, 1.8f, -3.06f), Vector3(0, 0, -1));
    Part& smoke = k.Add("Smoke", cabin + Vector3(2.5f, 9.5f, 0.5f));
    for (int i = 0; i < 4; ++i) {
        smoke.mesh.color = Rgb(230, 232, 238);
        // The puffs grow from 0.6 to 1.35 in radius and shift sideways as they go up. The pivot is
        // at the bottom, so rocking moves the top of the plume furthest.
        smoke.mesh.Sphere(Vector3(0.4f * float(i), 1.6f * float(i), 0), 0.6f + 0.25f * float(i), 6, 4);
    }
    smoke.motion.bob = Vector3(0.8f, 0.6f, 0);
    smoke.motion.rock = Vector3(0, 0, 6);
    smoke.motion.periodSeconds = 6;
    // Flakes falling between the level and the far hills: two equal layers, so the wrap shows nothing.
    Part& flakes = k.Add("Snowfall", Vector3(0, k.ground, 0));
    Scatter f(43);
    // Used three times: the height of a layer, the spacing of the two copies and the length of the
    // drift. They must stay equal for the wrap to go unseen.
    const float layer = 36;
    for (int i = 0; i < 160; ++i) {
        Vector3 p(f.Range(-60, 60), f.Range(0, layer), f.Range(32, 110));
        // The upper copy replaces the lower one as it sinks. After 36 units, about 16.4 seconds,
        // it lies exactly where the lower one began, and the drift starts again.
        for (int copy = 0; copy < 2; ++copy) {
            Vector3 c = p + Vector3(0, layer * float(copy), 0);
            flakes.mesh.color = Rgb(255, 255, 255);
            flakes.mesh.QuadFacing(c + Vector3(-0.22f, -0.22f, 0), c + Vector3(-0.22f, 0.22f, 0), c + Vector3(0.22f, 0.22f, 0),
                                   c + Vector3(0.22f, -0.22f, 0), Vector3(0, 0, -1));
        }
    }
    // White flakes keep their full colour this way; lit and hazed they would fade into the hills
    // behind.
    flakes.glow = true;
    flakes.motion.drift = Vector3(0, -2.2f, 0);
    flakes.motion.driftLength = layer;
    flakes.motion.bob = Vector3(1.5f, 0, 0);
    flakes.motion.periodSeconds = 7;
    k.Clouds(Rgb(246, 248, 252), 44, 7);
}

// A town of blocks in rows: a night one with its windows lit, or the same town by day.
void City(Kit& k, bool night)
{
    k.haze = night ? Rgb(60, 72, 130) : Rgb(214, 234, 252);
    k.foundation = night ? FoundationStyle{Rgb(64, 70, 104), Rgb(54, 60, 90), Rgb(255, 214, 120), true, Color(0, 0, 0, 0)}
                         : FoundationStyle{Rgb(236, 222, 200), Rgb(214, 198, 176), Rgb(120, 176, 226), false, Color(0, 0, 0, 0)};
    Color asphalt = night ? Rgb(52, 56, 74) : Rgb(150, 154, 162);
    k.Ground(asphalt, Shade(asphalt, 0.95f));
    // Day and night use different seeds, so their blocks do not stand in the same places.
    Scatter r(night ? 51 : 61);
    const Color nightWalls[] = {Rgb(58, 66, 110), Rgb(72, 64, 112), Rgb(50, 80, 110), Rgb(84, 84, 120)};
    const Color dayWalls[] = {Rgb(244, 230, 206), Rgb(250, 200, 180), Rgb(196, 220, 240), Rgb(236, 236, 240), Rgb(240, 214, 150)};
    Color window = night ? Rgb(255, 220, 130) : Rgb(110, 170, 226);
    // Streets crossing the view, with lane marks.
    for (float z : {34.0f, 62.0f}) {
        // The top of the street is 0.04 above the ground and that of the marks 0.08, so the three
        // surfaces do not flicker against each other.
        k.Box(Shade(asphalt, 0.8f), Vector3(0, k.ground + 0.02f, z), Vector3(260, 0.04f, 8));
        for (float x = -126; x < 126; x += 8) k.Box(night ? Rgb(200, 190, 120) : Rgb(250, 250, 250), Vector3(x, k.ground + 0.06f, z), Vector3(3, 0.04f, 0.3f));
    }
    auto wall = [&](int i) { return night ? nightWalls[i % 4] : dayWalls[i % 5]; };
    // Blocks beside the level, between the streets, and a skyline far behind.
    int n = 0;
    for (int i = 0; i < 18; ++i) {
        int side = i % 2 ? 1 : -1;
        float w = r.Range(8, 14), d = r.Range(8, 12);
        // Adding half the width keeps the inner wall at least 13 from the middle, just outside
        // PlayBox, which reaches 12.
        float x = side * (13 + w * 0.5f + r.Range(0, 30)), z = r.Range(-4, 28);
        k.Block(Vector3(x, k.ground, z), Vector3(w, r.Range(8, 20), d), wall(n++), window, night, r);
    }
    for (int i = 0; i < 16; ++i) {
        float w = r.Range(10, 16);
        float x = -120.0f + 15.0f * float(i) + r.Range(-3, 3);
        // With a depth of 12 the row fills z from 42 to 54, between the streets that end at 38 and
        // begin at 58.
        k.Block(Vector3(x, k.ground, 48), Vector3(w, r.Range(6, 15), 12), wall(n++), window, night, r);
    }
    for (int i = 0; i < 20; ++i) {
        float w = r.Range(10, 18);
        float x = -150.0f + 15.0f * float(i) + r.Range(-4, 4);
        // Fewer windows are lit than in the near rows, and fewer again in the towers behind.
        k.Block(Vector3(x, k.ground, r.Range(80, 110)), Vector3(w, r.Range(10, 26), 14), wall(n++), window, night, r, 0.4f);
    }
    // The skyline's towers, some with spires.
    for (int i = 0; i < 14; ++i) {
        float w = r.Range(12, 20), h = r.Range(24, 44);
        float x = -140.0f + 20.0f * float(i) + r.Range(-4, 4);
        Vector3 base(x, k.ground, r.Range(150, 175));
        Color c = night ? Shade(nightWalls[i % 4], 0.8f) : Shade(dayWalls[i % 5], 0.92f);
        k.Block(base, Vector3(w, h, w), c, window, night, r, 0.3f);
        // Towers 0, 3, 6, 9 and 12 carry a spire; its lamp sits just over the tip, at 8.4 above
        // the roof.
        if (i % 3 == 0) {
            k.still.color = night ? Rgb(90, 96, 130) : Rgb(200, 206, 216);
            k.still.Cylinder(base + Vector3(0, h + 4, 0), 0.4f, 8, 5);
            k.glow.color = Rgb(255, 80, 70);
            k.glow.Sphere(base + Vector3(0, h + 8.4f, 0), 0.8f, 6, 4);
        }
    }
    // Traffic: cars evenly spaced, so moving them on by one gap and starting over shows no jump.
    for (int lane = 0; lane < 2; ++lane) {
        float z = lane == 0 ? 32.6f : 63.4f, gap = 18;
        Part& cars = k.Add("Traffic" + std::to_string(lane), Vector3(0, k.ground, z));
        // At night the whole traffic mesh glows, bodies as well as lamps, since a part has one
        // material.
        cars.glow = night;
        // 15 cars in each lane, from -126 to 126, so the row runs past the near blocks on both
        // sides.
        for (float x = -126; x <= 126; x += gap) {
            if (night) {
                Color head = lane == 0 ? Rgb(255, 250, 220) : Rgb(255, 70, 60);
                cars.mesh.color = head;
                cars.mesh.Box(Vector3(x, 0.7f, 0), Vector3(0.5f, 0.4f, 0.5f));
                cars.mesh.Box(Vector3(x, 0.7f, 1.4f), Vector3(0.5f, 0.4f, 0.5f));
                cars.mesh.color = Rgb(90, 90, 120);
                cars.mesh.Box(Vector3(x - (lane == 0 ? 2.2f : -2.2f), 0.7f, 0.7f), Vector3(4, 1.0f, 2.0f));
            } else {
                const Color bodies[] = {Rgb(230, 70, 60), Rgb(60, 130, 230), Rgb(250, 200, 60), Rgb(240, 240, 240)};
                cars.mesh.color = bodies[int((x + 126) / gap + float(lane)) % 4];
                cars.mesh.Box(Vector3(x, 0.7f, 0.7f), Vector3(4, 1.0f, 2.0f));
                cars.mesh.Box(Vector3(x - 0.3f, 1.5f, 0.7f), Vector3(2.2f, 0.8f, 1.8f));
            }
        }
        cars.motion.drift = Vector3(lane == 0 ? 9.0f : -11.0f, 0, 0);
        // One gap is covered in 2 seconds in the first lane and about 1.64 in the second. Changing
        // `gap` changes the spacing and the wrap together.
        cars.motion.driftLength = gap;
    }
    k.Clouds(night ? Rgb(80, 90, 140) : Rgb(255, 255, 255), night ? 53 : 63, night ? 4 : 6);
    if (!night) k.Birds(Vector3(-6, 28, 56), 15, Rgb(70, 70, 80), 18);
}

void Lagoon(Kit& k)
{
    k.ground = kWater;
    k.haze = Rgb(220, 246, 244);
    k.foundation = {Rgb(236, 214, 170), Rgb(214, 190, 146), Color(0, 0, 0, 0), false, Rgb(90, 210, 200)};
    k.Ground(Rgb(64, 200, 206), Rgb(72, 208, 212));
    Scatter r(71);
    Color sand = Rgb(246, 224, 170);
    // Sand banks and islets with palms, shallows round them.
    struct Isle { float x, z, rx, rz; };
    const Isle isles[] = {{-26, 18, 9, 22}, {27, 28, 9, 18}, {-40, 70, 22, 12}, {36, 86, 24, 12}, {0, 130, 30, 12}, {-80, 120, 20, 14}, {84, 130, 22, 10}};
    for (const Isle& i : isles) {
        k.still.color = Rgb(130, 228, 220);
        // A wide, almost flat disc just above the sea, 1.3 times the size of the isle, shows as a
        // pale rim of shallow water round the sand.
        k.still.Ellipsoid(Vector3(i.x, kWater + 0.02f, i.z), Vector3(i.rx * 1.3f, 0.05f, i.rz * 1.3f), 12, 2);
        k.still.color = sand;
        k.still.Ellipsoid(Vector3(i.x, kWater, i.z), Vector3(i.rx, 1.6f, i.rz), 12, 4);
        // One palm for every 70 of the product of the radii, and one more: 9 by 22 gives 3, 30 by
        // 12 gives 6.
        int palms = int(i.rx * i.rz / 70.0f) + 1;
        for (int p = 0; p < palms; ++p) {
            float a = r.Range(0, kTwoPi), d = r.Range(0.0f, 0.55f);
            // Within 0.55 of the radius the smooth sand is at least 1.33 high, so feet set at 1.2
            // are slightly buried and do not float.
            Vector3 at(i.x + std::cos(a) * i.rx * d, kWater + 1.2f, i.z + std::sin(a) * i.rz * d);
            k.Palm(k.still, at, r.Range(8, 13), r.Range(8, 22), r.Range(0, 360));
        }
    }
    k.Rock(k.still, Vector3(-18, kWater, 34), Vector3(4, 3, 3), Rgb(150, 140, 130), 20);
    // Volcanic islands on the horizon.
    for (int i = 0; i < 3; ++i) {
        float h = 30.0f + 12.0f * float(i % 2);
        // The cone's foot is 1.4 times its height, and FarZ gets the same figure, so the flattened
        // island stays inside the far limit.
        Vector3 base(-90.0f + 85.0f * float(i), kWater, FarZ(180.0f + 6.0f * float(i % 2), h * 1.4f));
        k.still.transform = FarAt(base);
        k.still.color = Rgb(90, 170, 110);
        k.still.Cone(Vector3(0, h * 0.5f, 0), h * 1.4f, h, 9);
        k.still.color = Rgb(110, 150, 120);
        k.still.Cone(Vector3(0, h * 0.85f, 0), h * 0.45f, h * 0.3f, 9);
        k.still.transform = Matrix4(1.0f);
    }
    // The near palms' crowns nod in the breeze; a canoe paddles past; gulls wheel.
    Part& palms = k.Add("NearPalms", Vector3(-20, kWater + 1.2f, 12));
    k.Palm(palms.mesh, Vector3(0), 12, 18, 60);
    k.Palm(palms.mesh, Vector3(-3, 0, 8), 10, 14, 120);
    // Both palms rock about the foot of the first one, so the angle is kept small; otherwise the
    // second would lift visibly off the sand.
    palms.motion.rock = Vector3(0, 0, 1.8f);
    palms.motion.periodSeconds = 4.5f;
    Part& palms2 = k.Add("NearPalms2", Vector3(22, kWater + 1.2f, 24));
    k.Palm(palms2.mesh, Vector3(0), 11, 20, 250);
    palms2.motion.rock = Vector3(1.5f, 0, -1.5f);
    palms2.motion.periodSeconds = 5.2f;
    Part& canoe = k.Add("Canoe", Vector3(-90, kWater, 56));
    k.Sail(canoe.mesh, 6);
    canoe.motion.drift = Vector3(3.0f, 0, 0);
    // 180 units at 3 a second: a crossing from x = -90 to 90 takes a minute.
    canoe.motion.driftLength = 180;
    canoe.motion.bob = Vector3(0, 0.2f, 0);
    canoe.motion.rock = Vector3(3, 0, 2);
    canoe.motion.periodSeconds = 2.8f;
    k.Birds(Vector3(4, 26, 60), 14, Rgb(250, 250, 250), -15);
    k.Clouds(Rgb(255, 255, 255), 73);
}

// The one table of kinds: Awake, Kinds and InfoOf all read it, so a new kind needs just an entry
// here. Being a std::map, it also puts the names Kinds returns in alphabetical order.
const std::map<std::string, std::function<void(Kit&)>>& Builders()
{
    static const std::map<std::string, std::function<void(Kit&)>> b = {
        {"harbor", Harbor},
        {"desert", Desert},
        {"forest", Forest},
        {"snow", Snow},
        {"night_city", [](Kit& k) { City(k, true); }},
        {"city", [](Kit& k) { City(k, false); }},
        {"lagoon", Lagoon},
    };
    return b;
}

// Far things fade into the sky's colour, as air does.
void Haze(Mesh& mesh, const Color& haze, const Vector3& offset)
{
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // `offset` moves a part's vertices to where the part stands, as distances are measured
        // from the camera's place in the scene.
        Vector3 p = mesh.vertices[i] + offset;
        float d = glm::length(Vector2(p.x - kEye.x, p.z - kEye.z));
        // No haze within 30 units of the camera, then a steady rise to 0.85 at 180 and beyond: at
        // 105 the mix is 0.425. Stopping short of 1 leaves the furthest shapes visible against the
        // sky.
        float f = std::clamp((d - 30.0f) / 150.0f, 0.0f, 1.0f) * 0.85f;
        Color& c = mesh.colors[i];
        c = Color(glm::mix(Vector3(c), Vector3(haze), f), c.a);
    }
    mesh.MarkChanged();
}

Material* GlowMaterial(World& world) { return world.Sub<AssetLibrary>().Get<Material>("materials/scenery_glow"); }

GameObject* AddMesh(World& world, Transform& parent, const std::string& name, MeshPtr mesh, bool glow)
{
    GameObject* go = world.CreateObject(name, &parent);
    // Copies the parent's layer at this moment, so the parent's layer has to be set before its
    // meshes are added.
    go->layer = parent.gameObject().layer;
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    // Scenery neither casts nor takes shadows, which keeps it out of the shadow work for the level
    // itself.
    r->castShadows = false;
    r->receiveShadows = false;
    if (glow) r->SetMaterial(GlowMaterial(world));
    return go;
}

struct KindInfo {
    float ground = 0;
    FoundationStyle foundation;
};

// A kind's ground and foundations, kept from the first build of it (the one Awake makes for its meshes,
// or one made here when only the figures are asked for), so no kind is built twice for them.
const KindInfo& InfoOf(const std::string& kind, const Kit* built = nullptr)
{
    static std::map<std::string, KindInfo> infos;
    // The reference handed out stays valid as more kinds are added, since a std::map does not move
    // its entries.
    if (auto it = infos.find(kind); it != infos.end()) return it->second;
    KindInfo info;
    if (built) {
        info = {built->ground, built->foundation};
    } else if (auto it = Builders().find(kind); it != Builders().end()) {
        Kit k;
        // Asking for a kind that has not been built yet runs its whole builder once, and the
        // meshes are thrown away with the Kit.
        it->second(k);
        info = {k.ground, k.foundation};
    }
    // An unknown name is stored too, with ground 0 and an empty style, so it gets the same answer
    // next time.
    return infos.emplace(kind, info).first->second;
}

} // namespace

const std::vector<std::string>& LevelEnvironment::Kinds()
{
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> out;
        // Collected on the first call and kept; callers share the one list.
        for (auto& [name, fn] : Builders()) out.push_back(name);
        return out;
    }();
    return kinds;
}

// -3.08 for the harbor and the lagoon, -18 for the kinds on land, and 0 for a name that is not in
// the table.
float LevelEnvironment::GroundHeight(const std::string& kind) { return InfoOf(kind).ground; }

// The same box for every kind: 24 wide, 80 high and 44 deep, reaching from z = -14 to 30.
Bounds LevelEnvironment::PlayBox() { return Bounds::FromMinMax(Vector3(-12, -40, -14), Vector3(12, 40, 30)); }

// Builds everything except the foundations, which wait for Start because they need the level's
// other objects. An unknown kind is logged and leaves `built_` unset, so Start then does nothing.
void LevelEnvironment::Awake()
{
    auto it = Builders().find(kind);
    if (it == Builders().end()) {
        Log::Error("LevelEnvironment on \"" + gameObject().name + "\": no environment \"" + kind + "\"");
        return;
    }
    // A copy of a built environment already carries its parts.
    if (transform().Find(kStill)) {
        // Nothing is rebuilt, but the flag is still needed, or Start would not add foundations to
        // the copy.
        built_ = true;
        return;
    }
    Kit k;
    it->second(k);
    // Hands the finished Kit to the cache, so Start and GroundHeight can read the figures without
    // building the kind again.
    InfoOf(kind, &k);
    // Has to come before the first AddMesh, as the children copy this layer. Without a layer of
    // that name the object keeps its own.
    if (int layer = world().layers().NameToLayer("Ignore Raycast"); layer >= 0) gameObject().layer = layer;
    Transform& t = transform();
    MeshPtr still = k.still.Build("env_" + kind);
    Haze(*still, k.haze, Vector3(0.0f));
    AddMesh(world(), t, kStill, still, false);
    // A kind with no lamps or lit windows gets no glow object.
    if (k.glow.vertexCount() > 0) AddMesh(world(), t, kGlow, k.glow.Build("env_" + kind + "_glow"), true);
    for (Part& p : k.parts) {
        MeshPtr mesh = p.mesh.Build("env_" + kind + "_" + p.name);
        // Uses the part's place at the start. The colours are baked into the vertices, so a boat
        // keeps the same haze while it crosses.
        if (!p.glow) Haze(*mesh, k.haze, p.position + p.offset);
        GameObject* pivot = world().CreateObject(p.name, &t);
        pivot->layer = gameObject().layer;
        // SceneryMotion takes the local position as its centre when it starts, so the pivot has to
        // be in place by then.
        pivot->transform().SetLocalPosition(p.position);
        auto* motion = pivot->AddComponent<SceneryMotion>();
        motion->bob = p.motion.bob;
        motion->rock = p.motion.rock;
        motion->periodSeconds = p.motion.periodSeconds;
        motion->phase = p.motion.phase;
        motion->spin = p.motion.spin;
        motion->drift = p.motion.drift;
        motion->driftLength = p.motion.driftLength;
        GameObject* shown = AddMesh(world(), pivot->transform(), p.name + "Mesh", mesh, p.glow);
        // The offset belongs to the child; on the pivot it would move the point the part turns
        // about.
        shown->transform().SetLocalPosition(p.offset);
    }
    built_ = true;
}

void LevelEnvironment::Start()
{
    // A copy may bring its foundations along, in which case they are not added a second time.
    if (!built_ || transform().Find(kFoundations)) return;
    const KindInfo& info = InfoOf(kind);
    const FoundationStyle& s = info.foundation;
    MeshBuilder b;
    Kit walls; // only its window helper is used
    Scatter r(97);
    // Every large still ground of the level stands on a block reaching down to the environment's ground.
    for (GameObject* g : world().FindGameObjectsWithTag("Ground")) {
        // Grounds with a body may move and would leave their block behind; objects under an
        // environment are scenery, not part of the level.
        if (g->GetComponent<Rigidbody>() || g->GetComponentInParent<LevelEnvironment>()) continue;
        auto* box = g->GetComponent<BoxCollider>();
        if (!box || !box->enabled()) continue;
        Bounds area;
        bool first = true;
        for (int c = 0; c < 8; ++c) {
            // The three low bits of `c` choose the sides: c = 5 is the corner at +X, -Y and +Z.
            Vector3 corner = box->center + Vector3(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f) * box->size;
            // Takes the corners to world space one by one, so a turned or scaled ground still gets
            // an upright box that holds all of it.
            Vector3 w = g->transform().TransformPoint(corner);
            if (first) area = Bounds(w, Vector3(0.0f));
            else area.Encapsulate(w);
            first = false;
        }
        Vector3 lo = area.min(), hi = area.max();
        // Just below the underside of the ground, so that the two faces do not share a plane.
        float top = lo.y - 0.02f;
        // Leaves out steps and narrow ledges under 3 units either way, and grounds with less than
        // 1 unit to fill beneath them.
        if (hi.x - lo.x < 3.0f || hi.z - lo.z < 3.0f || top - info.ground < 1.0f) continue;
        // 0.05 narrower on each side than the ground, so the walls sit behind its edge. These are
        // world coordinates used as the mesh's own, which fits an environment standing unturned
        // and unscaled at the origin.
        Vector3 size(hi.x - lo.x - 0.1f, top - info.ground, hi.z - lo.z - 0.1f);
        Vector3 base((lo.x + hi.x) * 0.5f, info.ground, (lo.z + hi.z) * 0.5f);
        b.color = s.wall;
        b.Box(base + Vector3(0, size.y * 0.5f, 0), size);
        // A course every 3 units, stopping half a unit short of the top: a block 17.48 high gets
        // them at 3, 6, 9, 12 and 15, one 2.56 high gets none.
        for (float y = 3.0f; y < size.y - 0.5f; y += 3.0f) {
            b.color = s.band;
            b.Box(base + Vector3(0, y, 0), Vector3(size.x + 0.12f, 0.3f, size.z + 0.12f));
        }
        if (s.cap.a > 0) {
            b.color = s.cap;
            // Half a unit, or a fifth of a low block: one 1.5 high gets a lip of 0.3.
            float capH = std::min(0.5f, size.y * 0.2f);
            // Stands out slightly further than the courses (0.16 against 0.12), so it covers one
            // that falls at the same height.
            b.Box(base + Vector3(0, size.y - capH * 0.5f, 0), Vector3(size.x + 0.16f, capH, size.z + 0.16f));
        }
        walls.Windows(base, size, s.window, s.litWindows, r, 0.55f, 2.0f);
    }
    // The window helper wrote into its own kit's meshes: fold them into this one.
    if (b.vertexCount() == 0 && walls.still.vertexCount() == 0 && walls.glow.vertexCount() == 0) return;
    MeshPtr walled = walls.still.Build("env_windows");
    b.Append(*walled);
    AddMesh(world(), transform(), kFoundations, b.Build("env_" + kind + "_foundations"), false);
    // Lit windows need the glow material, so they become an object of their own next to the walls.
    if (walls.glow.vertexCount() > 0) AddMesh(world(), transform(), std::string(kFoundations) + "Glow", walls.glow.Build("env_foundation_glow"), true);
}

void SceneryMotion::Start()
{
    // The pose at this moment is the centre for all later movement, so whoever places the object
    // has to do it before Start.
    startPosition_ = transform().localPosition();
    startRotation_ = transform().localRotation();
    startTime_ = time().time;
}

Vector3 SceneryMotion::PositionAt(float seconds) const
{
    // `phase` counts whole cycles, not radians: 0.25 starts at the top of the bob. A period of
    // zero or less gives w = 0, which leaves the bob out altogether.
    float w = periodSeconds > 0 ? kTwoPi * (seconds / periodSeconds + phase) : 0.0f;
    Vector3 p = startPosition_ + bob * std::sin(w);
    // The check on the length of `drift` also guards the division by `speed` below.
    if (driftLength > 0 && SqrMagnitude(drift) > 0) {
        float speed = glm::length(drift);
        // Wraps the way covered back to the start: 2.5 units a second for 90 seconds is 225, which
        // on a length of 200 leaves 25.
        float travelled = std::fmod(speed * seconds, driftLength);
        p += drift / speed * travelled;
    }
    return p;
}

Quaternion SceneryMotion::RotationAt(float seconds) const
{
    // With no period w is 0 and its cosine 1, so the part holds the full `rock` angle as a fixed
    // tilt.
    float w = periodSeconds > 0 ? kTwoPi * (seconds / periodSeconds + phase) : 0.0f;
    // The spin is applied after the starting rotation, so it turns about the object's own Y axis,
    // not the parent's.
    Quaternion r = startRotation_ * Euler(0, spin * seconds, 0);
    // The rock lags the bob by a quarter turn, as a floating thing does.
    return r * Euler(rock * std::cos(w));
}

// Sets the pose afresh from the elapsed time instead of adding to the last one, so frame rate does
// not matter and errors do not build up. It also overwrites any local position or rotation set by
// other code.
void SceneryMotion::Update()
{
    float t = time().time - startTime_;
    transform().SetLocalPosition(PositionAt(t));
    transform().SetLocalRotation(RotationAt(t));
}

} // namespace gh::game
