/*
 * Builds low-poly meshes for town buildings and scenery trees from coloured primitives, and
 * attaches the parts that turn. Build looks a kind up in the Builders table and hands a fresh Kit
 * to that kind's function, which adds shapes for the level; the builder then turns them into one
 * named mesh. Level 1 of the six table kinds is the same bare plot, and higher levels add to or
 * replace the earlier design. Awake calls Build, puts the mesh on the object, and adds sails or a
 * gear as child objects, since a part baked into the main mesh could not move by itself.
 * TownSpinner then turns those children each frame. Kit's current colour and transform persist
 * between shapes, so the order of calls matters throughout.
 */
#include "game/art/TownModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace gh::game {

GH_REFLECT(TownBuildingModel)
{
    t.Field("kind", &TownBuildingModel::kind);
    t.Field("level", &TownBuildingModel::level);
}

GH_REFLECT(TownSpinner)
{
    t.Field("degreesPerSecond", &TownSpinner::degreesPerSecond);
    t.Field("aroundY", &TownSpinner::aroundY);
}

namespace {

namespace C {
// One palette serves all the kinds, so changing an entry recolours several buildings at once:
// roofBlue, for instance, is the tower's flag and turret roofs as well as the workshop's gable.
const Color dirt = Rgb(176, 132, 88);
const Color dirtDark = Rgb(146, 104, 66);
const Color stake = Rgb(238, 206, 140);
const Color rope = Rgb(255, 236, 190);
const Color wood = Rgb(214, 150, 84);
const Color woodDark = Rgb(150, 96, 52);
const Color straw = Rgb(240, 200, 96);
const Color stone = Rgb(204, 200, 196);
const Color stoneDark = Rgb(160, 156, 156);
const Color wall = Rgb(250, 236, 210);
const Color wallPink = Rgb(250, 200, 190);
const Color brick = Rgb(206, 100, 76);
const Color roof = Rgb(232, 92, 70);
const Color roofBlue = Rgb(74, 126, 226);
const Color roofGreen = Rgb(80, 178, 112);
const Color glass = Rgb(120, 186, 240);
const Color glassWarm = Rgb(255, 222, 130);
const Color gold = Rgb(255, 196, 48);
const Color water = Rgb(90, 190, 250);
const Color waterLight = Rgb(170, 230, 255);
const Color leaf = Rgb(96, 190, 96);
const Color leafDark = Rgb(70, 150, 80);
const Color flowerRed = Rgb(250, 90, 110);
const Color flowerYellow = Rgb(255, 220, 80);
const Color cloth = Rgb(250, 248, 240);
const Color stripeA = Rgb(240, 80, 80);
const Color stripeB = Rgb(255, 250, 240);
const Color stripeC = Rgb(70, 160, 240);
const Color metal = Rgb(96, 100, 116);
const Color sack = Rgb(236, 214, 170);
} // namespace C

// Scales the colour channels and leaves alpha as it was. The clamp keeps each channel within 0 to
// 1, so a factor above 1 brightens until a channel saturates instead of overflowing.
Color Shade(const Color& c, float k) { return Color(glm::clamp(Vector3(c) * k, Vector3(0.0f), Vector3(1.0f)), c.a); }

// Translation times rotation, so a shape is first turned about its own origin and then moved to p.
// Swapping the factors would swing the position round the world origin instead. Angles are in
// degrees.
Matrix4 Trs(const Vector3& p, const Vector3& eulerDeg = Vector3(0))
{
    return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(Euler(eulerDeg));
}

// A small vocabulary over the mesh builder: the front of every building faces -Z, towards the camera.
struct Kit {
    // Carries the accumulated geometry plus two sticky settings, color and transform. Kit's
    // helpers set their own colours, so a direct call on b after one of them must set color again
    // or it inherits the helper's last one.
    MeshBuilder b;

    void Box(const Color& c, const Vector3& center, const Vector3& size)
    {
        b.color = c;
        b.Box(center, size);
    }
    // Replaces the current transform instead of stacking on it. It stays in force for later shapes
    // until Reset, so a block that uses it has to end with Reset before anything is placed in
    // building coordinates.
    void At(const Vector3& p, const Vector3& euler = Vector3(0)) { b.transform = Trs(p, euler); }
    void Reset() { b.transform = Matrix4(1.0f); }
    // A gable roof along X over a box of `size` whose top is at `y`.
    void Gable(const Color& c, float y, const Vector3& size, float height, float overhang = 0.2f)
    {
        // Two wedges meet back to back at z = 0, the front one turned 180 degrees so that both
        // slope away from the ridge. House level 3 passes y 1.9, depth 2.3 and height 1.1: each
        // half is 1.15 + 0.2 = 1.35 deep, centred at z 0.675 or -0.675, and the ridge ends at 3.0.
        // size.y is not read. The roof is always centred on the origin, and the caller's transform
        // is lost because At overwrites it and Reset clears it.
        b.color = c;
        float d = size.z * 0.5f + overhang;
        At(Vector3(0, y + height * 0.5f, d * 0.5f));
        b.Wedge(Vector3(0), Vector3(size.x + overhang * 2, height, d), 0.0f);
        At(Vector3(0, y + height * 0.5f, -d * 0.5f), Vector3(0, 180, 0));
        b.Wedge(Vector3(0), Vector3(size.x + overhang * 2, height, d), 0.0f);
        Reset();
    }
    // A window on the front wall at z = `frontZ`.
    void Window(float x, float y, float frontZ, const Color& glass = C::glass, float w = 0.5f, float h = 0.6f)
    {
        // Frame, pane and crossbar overlap in depth, but each reaches further out than the last:
        // their front faces lie 0.05, 0.075 and 0.085 before frontZ. Keep that stepping when
        // changing thicknesses, or faces end up in the same plane and flicker.
        Box(C::woodDark, Vector3(x, y, frontZ - 0.02f), Vector3(w + 0.14f, h + 0.14f, 0.06f));
        Box(glass, Vector3(x, y, frontZ - 0.05f), Vector3(w, h, 0.05f));
        Box(C::woodDark, Vector3(x, y, frontZ - 0.07f), Vector3(w, 0.05f, 0.03f));
    }
    void Door(float x, float frontZ, float w = 0.6f, float h = 1.0f, const Color& c = C::woodDark)
    {
        // A door has no height parameter: the leaf stands on y = 0 and its frame dips 0.04 below
        // that. As with windows, frame, leaf and knob step outwards, to 0.045, 0.075 and 0.11 in
        // front of the wall.
        Box(Shade(c, 0.8f), Vector3(x, h * 0.5f, frontZ - 0.02f), Vector3(w + 0.12f, h + 0.08f, 0.05f));
        Box(c, Vector3(x, h * 0.5f, frontZ - 0.05f), Vector3(w, h, 0.05f));
        Box(C::gold, Vector3(x + w * 0.3f, h * 0.48f, frontZ - 0.09f), Vector3(0.07f, 0.07f, 0.04f));
    }
    void Tree(const Vector3& p, float s = 1.0f)
    {
        // p is the foot of the trunk and s scales every measure. The lower cone starts below the
        // trunk's top and the upper one below the lower cone's tip, so no gap opens between them
        // at any scale.
        b.color = C::woodDark;
        b.Cylinder(p + Vector3(0, 0.35f * s, 0), 0.1f * s, 0.7f * s, 6);
        b.color = C::leaf;
        b.Cone(p + Vector3(0, 1.05f * s, 0), 0.55f * s, 0.9f * s, 7);
        b.color = C::leafDark;
        b.Cone(p + Vector3(0, 1.55f * s, 0), 0.4f * s, 0.7f * s, 7);
    }
    // p is the centre of the underside, so crates stack by adding the lower one's s to y. The
    // strip sits at 0.51 of s, just past the front face at 0.5, to stay visible.
    void Crate(const Vector3& p, float s = 0.4f)
    {
        Box(C::wood, p + Vector3(0, s * 0.5f, 0), Vector3(s));
        Box(C::woodDark, p + Vector3(0, s * 0.5f, -s * 0.51f), Vector3(s * 0.9f, s * 0.12f, 0.02f));
    }
    // s is half the height, not the whole: the default 0.3 gives a barrel 0.6 tall with a radius
    // of 0.24. The hoops use 0.83 against the body's 0.8 so that they stand proud of the wood.
    void Barrel(const Vector3& p, float s = 0.3f)
    {
        b.color = C::woodDark;
        b.Cylinder(p + Vector3(0, s, 0), s * 0.8f, s * 2, 8);
        b.color = C::metal;
        b.Cylinder(p + Vector3(0, s * 1.5f, 0), s * 0.83f, s * 0.12f, 8);
        b.Cylinder(p + Vector3(0, s * 0.5f, 0), s * 0.83f, s * 0.12f, 8);
    }
    void Flowers(const Vector3& p, float w)
    {
        Box(C::woodDark, p + Vector3(0, 0.1f, 0), Vector3(w, 0.2f, 0.3f));
        Box(C::leafDark, p + Vector3(0, 0.22f, 0), Vector3(w * 0.95f, 0.06f, 0.26f));
        // One bloom per 0.25 of width, rounded down but at least two, each centred in an equal
        // share of the box. A width of 0.8 gives 3 blooms at about -0.27, 0 and 0.27; 0.7 gives 2
        // at -0.175 and 0.175.
        int n = std::max(2, int(w / 0.25f));
        for (int i = 0; i < n; ++i) {
            float x = -w * 0.5f + w * (float(i) + 0.5f) / float(n);
            b.color = i % 2 ? C::flowerYellow : C::flowerRed;
            b.Sphere(p + Vector3(x, 0.3f, 0), 0.08f, 6, 4);
        }
    }
    // Striped awning sloping down towards the front.
    void Awning(const Vector3& center, float width, float depth, const Color& a, const Color& c)
    {
        // Stripes are about 0.35 wide, then stretched to fill the width exactly. A stall's 1.7
        // gives int(4.86) = 4 stripes of 0.425. An even count ends on the second colour, an odd
        // count on the first.
        int stripes = std::max(3, int(width / 0.35f));
        float sw = width / float(stripes);
        for (int i = 0; i < stripes; ++i) {
            b.color = i % 2 ? c : a;
            float x = center.x - width * 0.5f + sw * (float(i) + 0.5f);
            // The half turn makes the wedge fall towards -Z. It also discards any transform the
            // caller had set, so an awning can be moved only through center, not by calling At
            // beforehand.
            At(Vector3(x, center.y, center.z), Vector3(0, 180, 0));
            b.Wedge(Vector3(0), Vector3(sw, 0.45f, depth), 0.08f);
        }
        Reset();
    }
    // Battlements round the top of a box of `size` at height `y`.
    void Battlements(const Color& c, float y, float size, float tooth = 0.32f)
    {
        // Spaces the teeth so that gap and tooth are roughly equal, with three per side as the
        // minimum. The level 3 tower passes 2.9: 2.9 / 0.64 rounds down to 4 teeth per side, 0.725
        // apart. The rows are inset by half a tooth so that their outer faces line up with the
        // edge of the box.
        int n = std::max(3, int(size / (tooth * 2)));
        float step = size / float(n);
        for (int i = 0; i < n; ++i) {
            float p = -size * 0.5f + step * (float(i) + 0.5f);
            float h = size * 0.5f - tooth * 0.5f;
            Box(c, Vector3(p, y + tooth * 0.5f, -h), Vector3(tooth, tooth, tooth));
            Box(c, Vector3(p, y + tooth * 0.5f, h), Vector3(tooth, tooth, tooth));
            Box(c, Vector3(-h, y + tooth * 0.5f, p), Vector3(tooth, tooth, tooth));
            Box(c, Vector3(h, y + tooth * 0.5f, p), Vector3(tooth, tooth, tooth));
        }
    }
    // base is the foot of the pole. The cloth starts at the pole's axis and extends 0.6 towards
    // +X, its top edge 0.04 below the tip.
    void Flag(const Vector3& base, float pole, const Color& c)
    {
        b.color = C::stoneDark;
        b.Cylinder(base + Vector3(0, pole * 0.5f, 0), 0.04f, pole, 5);
        Box(c, base + Vector3(0.3f, pole - 0.22f, 0), Vector3(0.6f, 0.36f, 0.03f));
    }
    // A stone wall ring round a round basin.
    void Basin(float radius, float height, float y = 0)
    {
        // Nothing is hollowed out: the bowl is a solid cylinder with a water disc laid over it.
        // The water's top is 0.075 above the stone and the rim's 0.06, so the disc shows, and its
        // 0.85 radius leaves a ring of rim visible around it.
        b.color = C::stone;
        b.Cylinder(Vector3(0, y + height * 0.5f, 0), radius, height, 14);
        b.color = C::stoneDark;
        b.Cylinder(Vector3(0, y + height + 0.03f, 0), radius + 0.05f, 0.06f, 14);
        b.color = C::water;
        b.Cylinder(Vector3(0, y + height + 0.05f, 0), radius * 0.85f, 0.05f, 14);
    }
};

// The building plot every kind starts as: cleared earth, four stakes with a rope between them, timber
// and a bucket waiting.
void Plot(Kit& k, float size)
{
    // Everything here is a share of the half-size h, apart from thicknesses and heights. The
    // slab's top is at 0.08, which is the height the timber and the crate rest on.
    float h = size * 0.5f;
    k.Box(C::dirt, Vector3(0, 0.04f, 0), Vector3(size, 0.08f, size));
    k.Box(C::dirtDark, Vector3(-h * 0.35f, 0.09f, h * 0.2f), Vector3(size * 0.4f, 0.03f, size * 0.35f));
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2) k.Box(C::stake, Vector3(sx * (h - 0.1f), 0.35f, sz * (h - 0.1f)), Vector3(0.1f, 0.6f, 0.1f));
    // Stakes stand 0.1 inside the edge, so a rope between two of them spans size - 0.2. For the
    // tower's plot of 4.0 that means stakes at 1.9 and -1.9 and ropes 3.8 long; change the inset
    // in both places.
    k.Box(C::rope, Vector3(0, 0.55f, -(h - 0.1f)), Vector3(size - 0.2f, 0.03f, 0.03f));
    k.Box(C::rope, Vector3(0, 0.55f, h - 0.1f), Vector3(size - 0.2f, 0.03f, 0.03f));
    k.Box(C::rope, Vector3(-(h - 0.1f), 0.55f, 0), Vector3(0.03f, 0.03f, size - 0.2f));
    k.Box(C::rope, Vector3(h - 0.1f, 0.55f, 0), Vector3(0.03f, 0.03f, size - 0.2f));
    // Beams are 0.1 thick and rise by 0.1, so they lie flush on one another. The lowest is centred
    // at 0.13 and touches the slab at 0.08.
    for (int i = 0; i < 3; ++i) k.Box(i % 2 ? C::woodDark : C::wood, Vector3(h * 0.3f, 0.13f + 0.1f * float(i), -h * 0.25f), Vector3(size * 0.45f, 0.1f, 0.22f));
    k.Crate(Vector3(-h * 0.45f, 0.08f, -h * 0.3f), 0.35f);
    k.b.color = C::metal;
    k.b.Frustum(Vector3(-h * 0.05f, 0.25f, h * 0.4f), 0.12f, 0.16f, 0.3f, 8);
}

// ---- tower ----------------------------------------------------------------------------------------

void Tower(Kit& k, int level)
{
    if (level == 1) return Plot(k, 4.0f);
    if (level == 2) {
        k.Box(C::stone, Vector3(0, 0.8f, 0), Vector3(3.0f, 1.6f, 3.0f));
        k.Box(C::stoneDark, Vector3(0, 1.65f, 0), Vector3(3.1f, 0.1f, 3.1f));
        // Nine posts at 0.3375 spacing run from -1.35 to exactly 1.35, covering a side from corner
        // to corner. They are 0.7 tall and centred at 2.05, so their feet meet the trim's top at
        // 1.7.
        for (int i = 0; i < 9; ++i) {
            float p = -1.35f + 0.3375f * float(i);
            k.Box(C::wood, Vector3(p, 2.05f, -1.35f), Vector3(0.18f, 0.7f, 0.18f));
            k.Box(C::wood, Vector3(p, 2.05f, 1.35f), Vector3(0.18f, 0.7f, 0.18f));
            k.Box(C::wood, Vector3(-1.35f, 2.05f, p), Vector3(0.18f, 0.7f, 0.18f));
            k.Box(C::wood, Vector3(1.35f, 2.05f, p), Vector3(0.18f, 0.7f, 0.18f));
        }
        k.Door(0, -1.5f, 0.7f, 1.1f);
        k.Flag(Vector3(1.2f, 1.7f, 1.2f), 1.6f, C::roofBlue);
        return;
    }
    // From level 3 on, w and h drive the rest of the keep. The last branch of each choice is level
    // 5, the highest that reaches here through Build.
    float w = level == 3 ? 2.6f : level == 4 ? 2.8f : 3.0f;
    float h = level == 3 ? 4.4f : level == 4 ? 5.4f : 6.2f;
    k.Box(C::stoneDark, Vector3(0, 0.2f, 0), Vector3(w + 0.5f, 0.4f, w + 0.5f));
    k.Box(C::stone, Vector3(0, h * 0.5f, 0), Vector3(w, h, w));
    // Bands sit at multiples of 1.5, and the strict comparison leaves out the highest whole
    // multiple, keeping it clear of the top. At level 3, 4.4 / 1.5 rounds down to 2, so there is a
    // single band at 1.5.
    for (int band = 1; band < int(h / 1.5f); ++band) k.Box(C::stoneDark, Vector3(0, 1.5f * float(band), 0), Vector3(w + 0.06f, 0.1f, w + 0.06f));
    k.Door(0, -w * 0.5f, 0.8f, 1.3f);
    // A window is added only while its storey still has room under the top. Level 3 gets two, at
    // 2.1 and 3.6, because a third would need 5.4 of height and the keep has 4.4. Odd storeys are
    // lit warm.
    for (int f = 1; f * 1.5f + 0.9f < h; ++f) k.Window(0, 1.5f * float(f) + 0.6f, -w * 0.5f, f % 2 ? C::glassWarm : C::glass, 0.45f, 0.7f);
    if (level == 3) {
        k.Box(C::stone, Vector3(0, h + 0.08f, 0), Vector3(w + 0.3f, 0.16f, w + 0.3f));
        k.Battlements(C::stone, h + 0.16f, w + 0.3f);
        k.Flag(Vector3(0, h + 0.16f, 0), 1.4f, C::roofBlue);
        return;
    }
    k.Box(C::stoneDark, Vector3(0, h + 0.08f, 0), Vector3(w + 0.4f, 0.16f, w + 0.4f));
    k.b.color = level == 5 ? C::roofBlue : C::roof;
    // Four segments turn the cone into a pyramid, to suit the square keep.
    k.b.Cone(Vector3(0, h + 1.3f, 0), w * 0.82f, 2.4f, 4);
    if (level == 4) {
        k.Flag(Vector3(0, h + 2.4f, 0), 1.0f, C::flowerYellow);
        return;
    }
    // The finished keep: gold trim, a gold banner and two turrets joined by walls.
    k.b.color = C::gold;
    k.b.Sphere(Vector3(0, h + 2.6f, 0), 0.2f, 8, 6);
    k.Flag(Vector3(0, h + 2.6f, 0), 1.0f, C::gold);
    // Each turret is placed by side, -1 or 1. The keep's wall is at x = 1.5 and the turret's inner
    // edge at 1.75, so the linking wall from 1.5 to 2.3 touches one and runs into the other. These
    // numbers assume the level 5 width of 3.0.
    for (int side = -1; side <= 1; side += 2) {
        float x = side * 2.5f;
        k.b.color = C::stone;
        k.b.Cylinder(Vector3(x, 1.9f, 0.2f), 0.75f, 3.8f, 10);
        k.b.color = C::roofBlue;
        k.b.Cone(Vector3(x, 4.45f, 0.2f), 0.95f, 1.3f, 10);
        k.b.color = C::gold;
        k.b.Sphere(Vector3(x, 5.15f, 0.2f), 0.12f, 6, 4);
        // The turret has radius 0.75 around z = 0.2, so 0.76 puts the window just outside its
        // curve.
        k.Window(x, 2.5f, 0.2f - 0.76f, C::glassWarm, 0.3f, 0.5f);
        k.Box(C::stone, Vector3(side * 1.9f, 1.2f, 0.2f), Vector3(0.8f, 2.4f, 0.6f));
    }
}

// ---- house ----------------------------------------------------------------------------------------

void House(Kit& k, int level)
{
    if (level == 1) return Plot(k, 3.4f);
    if (level == 2) {
        Vector3 s(2.0f, 1.3f, 1.9f);
        k.Box(C::wood, Vector3(0, s.y * 0.5f, 0), s);
        for (int i = 0; i < 4; ++i) k.Box(C::woodDark, Vector3(-0.8f + 0.53f * float(i), s.y * 0.5f, -s.z * 0.5f - 0.01f), Vector3(0.05f, s.y, 0.03f));
        k.Gable(C::straw, s.y, s, 0.9f, 0.25f);
        k.Door(0.3f, -s.z * 0.5f - 0.02f, 0.5f, 0.9f);
        k.Crate(Vector3(-1.3f, 0, -0.6f), 0.35f);
        return;
    }
    // Levels 4 and 5 share one body of 3.0 height, while level 3 has a single storey of 1.8. The
    // walls start at 0.1 inside the plinth, which is why the roof is placed at s.y + 0.1.
    Vector3 s = level == 3 ? Vector3(2.6f, 1.8f, 2.3f) : Vector3(2.8f, 3.0f, 2.5f);
    Color wall = level == 5 ? C::wallPink : C::wall;
    k.Box(C::stoneDark, Vector3(0, 0.1f, 0), Vector3(s.x + 0.2f, 0.2f, s.z + 0.2f));
    k.Box(wall, Vector3(0, s.y * 0.5f + 0.1f, 0), s);
    k.Gable(C::roof, s.y + 0.1f, s, 1.1f);
    k.Box(C::brick, Vector3(0.8f, s.y + 1.0f, 0.4f), Vector3(0.35f, 1.1f, 0.35f));
    k.Door(-0.6f, -s.z * 0.5f, 0.6f, 1.05f);
    k.Window(0.55f, 0.95f, -s.z * 0.5f, C::glassWarm);
    // The upper windows at 2.35 and the balcony at 1.75 are fixed heights that fit only the 3.0
    // body, so this condition has to stay in step with the size chosen above.
    if (level >= 4) {
        k.Window(-0.6f, 2.35f, -s.z * 0.5f);
        k.Window(0.55f, 2.35f, -s.z * 0.5f);
        // A balcony on the upper floor.
        k.Box(C::woodDark, Vector3(-0.6f, 1.75f, -s.z * 0.5f - 0.3f), Vector3(1.1f, 0.08f, 0.6f));
        for (int i = 0; i < 5; ++i) k.Box(C::wood, Vector3(-1.1f + 0.25f * float(i), 1.95f, -s.z * 0.5f - 0.58f), Vector3(0.05f, 0.35f, 0.05f));
        k.Box(C::wood, Vector3(-0.6f, 2.12f, -s.z * 0.5f - 0.58f), Vector3(1.1f, 0.05f, 0.05f));
        k.Flowers(Vector3(0.55f, 1.7f, -s.z * 0.5f - 0.15f), 0.7f);
    }
    if (level == 5) {
        // A side wing, a picket fence and a garden tree.
        Vector3 a(1.4f, 1.8f, 1.8f);
        k.Box(C::wallPink, Vector3(-s.x * 0.5f - a.x * 0.5f, a.y * 0.5f + 0.1f, 0.2f), a);
        k.At(Vector3(-s.x * 0.5f - a.x * 0.5f, a.y + 0.1f + 0.35f, 0.2f), Vector3(0, 90, 0));
        k.b.color = C::roof;
        k.b.Wedge(Vector3(0.45f, 0, 0), Vector3(0.9f + 0.2f, 0.7f, a.x + 0.2f), 0.0f);
        k.At(Vector3(-s.x * 0.5f - a.x * 0.5f, a.y + 0.1f + 0.35f, 0.2f), Vector3(0, -90, 0));
        k.b.Wedge(Vector3(-0.45f, 0, 0), Vector3(0.9f + 0.2f, 0.7f, a.x + 0.2f), 0.0f);
        k.Reset();
        k.Window(-s.x * 0.5f - a.x * 0.5f, 1.0f, 0.2f - a.z * 0.5f, C::glassWarm);
        // Eleven pickets run from -2.2 to 2.0. The rail below is centred at -0.1 to match them and
        // extends 0.1 past each end.
        for (int i = 0; i < 11; ++i) k.Box(C::cloth, Vector3(-2.2f + 0.42f * float(i), 0.25f, -s.z * 0.5f - 1.0f), Vector3(0.1f, 0.5f, 0.05f));
        k.Box(C::cloth, Vector3(-0.1f, 0.35f, -s.z * 0.5f - 1.0f), Vector3(4.4f, 0.06f, 0.04f));
        k.Tree(Vector3(1.9f, 0, -0.4f), 1.1f);
    }
}

// ---- market ---------------------------------------------------------------------------------------

void Stall(Kit& k, const Vector3& at, const Color& a, const Color& c)
{
    // All parts are offset by at. Moving a stall by setting the Kit's transform would leave its
    // awning behind, because Awning sets a transform of its own.
    k.Box(C::wood, at + Vector3(0, 0.45f, 0), Vector3(1.5f, 0.1f, 0.8f));
    k.Box(C::woodDark, at + Vector3(0, 0.22f, 0), Vector3(1.4f, 0.44f, 0.7f));
    for (int sx = -1; sx <= 1; sx += 2) {
        // Front posts are 1.6 tall and rear ones 1.8, following the awning's slope towards the
        // front.
        k.Box(C::woodDark, at + Vector3(sx * 0.7f, 0.8f, -0.35f), Vector3(0.08f, 1.6f, 0.08f));
        k.Box(C::woodDark, at + Vector3(sx * 0.7f, 0.9f, 0.35f), Vector3(0.08f, 1.8f, 0.08f));
    }
    k.Awning(at + Vector3(0, 1.75f, 0), 1.7f, 1.1f, a, c);
    // Goods: fruit on the counter.
    for (int i = 0; i < 5; ++i) {
        // The nested choice gives red, yellow, green, yellow, green for i from 0 to 4: odd items
        // are yellow, and of the even ones only 0 is divisible by 3.
        k.b.color = i % 2 ? C::flowerYellow : (i % 3 ? C::leaf : C::flowerRed);
        k.b.Sphere(at + Vector3(-0.5f + 0.25f * float(i), 0.59f, -0.1f), 0.1f, 6, 4);
    }
}

void Market(Kit& k, int level)
{
    if (level == 1) return Plot(k, 3.6f);
    if (level == 2) {
        Stall(k, Vector3(0, 0, 0), C::stripeA, C::stripeB);
        k.Crate(Vector3(1.1f, 0, 0.2f));
        k.Crate(Vector3(1.15f, 0.4f, 0.2f), 0.3f);
        return;
    }
    if (level == 3) {
        Stall(k, Vector3(-0.85f, 0, 0.1f), C::stripeA, C::stripeB);
        Stall(k, Vector3(0.85f, 0, -0.1f), C::stripeC, C::stripeB);
        k.Barrel(Vector3(-1.8f, 0, -0.4f));
        k.Crate(Vector3(1.8f, 0, 0.4f));
        return;
    }
    // The market hall: a paved floor, columns and a great roof with a striped skirt.
    Vector3 s(3.4f, 2.0f, 2.6f);
    k.Box(C::stone, Vector3(0, 0.1f, 0), Vector3(s.x + 0.4f, 0.2f, s.z + 0.4f));
    for (int i = 0; i < 4; ++i)
        for (int sz = -1; sz <= 1; sz += 2) k.Box(C::cloth, Vector3(-s.x * 0.5f + s.x * float(i) / 3.0f, 1.1f, sz * s.z * 0.5f), Vector3(0.18f, 1.8f, 0.18f));
    k.Box(C::woodDark, Vector3(0, 2.05f, 0), Vector3(s.x + 0.3f, 0.15f, s.z + 0.3f));
    k.Gable(level == 5 ? C::roofGreen : C::roof, 2.1f, s, 1.2f, 0.25f);
    k.Awning(Vector3(0, 1.8f, -s.z * 0.5f - 0.35f), s.x + 0.4f, 0.7f, C::stripeA, C::stripeB);
    Stall(k, Vector3(-0.8f, 0.2f, 0.2f), C::stripeC, C::stripeB);
    k.Crate(Vector3(0.9f, 0.2f, 0.3f));
    k.Crate(Vector3(1.3f, 0.2f, -0.3f), 0.35f);
    k.Barrel(Vector3(0.5f, 0.2f, -0.6f), 0.25f);
    if (level == 5) {
        // A clock turret on the ridge and bunting along the front.
        k.Box(C::wall, Vector3(0, 3.7f, 0), Vector3(0.9f, 1.1f, 0.9f));
        k.b.color = C::roofGreen;
        k.b.Cone(Vector3(0, 4.65f, 0), 0.75f, 0.8f, 4);
        k.b.color = C::cloth;
        // Cylinders stand along Y, so the dial is tipped by 90 degrees to face the front. It ends
        // at z = -0.49, where the two hands begin, and both hands meet at the dial's centre, y =
        // 3.8.
        k.b.transform = Trs(Vector3(0, 3.8f, -0.47f), Vector3(-90, 0, 0));
        k.b.Cylinder(Vector3(0), 0.32f, 0.04f, 14);
        k.Reset();
        k.Box(C::metal, Vector3(0, 3.9f, -0.5f), Vector3(0.04f, 0.22f, 0.02f));
        k.Box(C::metal, Vector3(0.08f, 3.8f, -0.5f), Vector3(0.16f, 0.04f, 0.02f));
        for (int i = 0; i < 9; ++i) {
            k.b.color = i % 3 == 0 ? C::stripeA : i % 3 == 1 ? C::flowerYellow : C::stripeC;
            // Turning by 180 degrees about Z points the pennants downwards. They hang at z =
            // -2.08, just ahead of the awning's front edge at -2.0.
            k.At(Vector3(-1.8f + 0.45f * float(i), 2.0f, -s.z * 0.5f - 0.78f), Vector3(0, 0, 180));
            k.b.Cone(Vector3(0), 0.14f, 0.3f, 3);
        }
        k.Reset();
    }
}

// ---- windmill -------------------------------------------------------------------------------------

// The sails' size per level, and where their hub sits (on the tower's front).
float SailLength(int level) { return level <= 1 ? 0 : 0.8f + 0.45f * float(level - 2); }
// Shared by the tower's body and HubPosition so the two agree. Anything other than levels 2 to 4
// gets 4.6; level 1 never asks, as it is only a plot.
float MillHeight(int level) { return level == 2 ? 1.8f : level == 3 ? 3.0f : level == 4 ? 3.8f : 4.6f; }
// The height h + 0.45 is also that of the shaft in Windmill, whose front end is at z = -1.0.
// Moving one without the other would leave the sails floating off their axle.
Vector3 HubPosition(int level)
{
    float h = MillHeight(level);
    return Vector3(0, h + 0.45f, -0.95f);
}

// The mesh is centred on its own origin, with the axle along Z, so that a spin of the child object
// turns it about the hub. Level 5 passes cloth as true and gets alternating red and white sails;
// lower levels have plain wood.
MeshPtr Sails(int level, bool cloth)
{
    Kit k;
    float len = SailLength(level);
    k.b.color = C::woodDark;
    k.b.transform = Trs(Vector3(0), Vector3(-90, 0, 0));
    k.b.Cylinder(Vector3(0, 0, 0), 0.14f, 0.2f, 8);
    k.Reset();
    for (int i = 0; i < 4; ++i) {
        float a = 90.0f * float(i) + 45.0f;
        k.At(Vector3(0), Vector3(0, 0, a));
        k.Box(C::woodDark, Vector3(0, len * 0.5f, 0), Vector3(0.08f, len, 0.06f));
        // The panel lies to one side of the arm, from x = 0.04, where the arm's edge is, to 0.30.
        // All of it is in the arm's turned frame, so the same numbers serve for each of the four.
        k.Box(cloth ? (i % 2 ? C::stripeA : C::cloth) : C::wood, Vector3(0.17f, len * 0.6f, 0.02f), Vector3(0.26f, len * 0.75f, 0.03f));
    }
    k.Reset();
    return k.b.Build("windmill_sails");
}

// Models the standing part only; the sails are a separate mesh that Awake attaches.
void Windmill(Kit& k, int level)
{
    if (level == 1) return Plot(k, 3.2f);
    float h = MillHeight(level);
    float r0 = 0.8f + 0.1f * float(level - 2), r1 = r0 * 0.68f;
    k.b.color = level == 2 ? C::stone : C::wall;
    k.b.Frustum(Vector3(0, h * 0.5f, 0), r0, r1, h, 10);
    k.b.color = C::stoneDark;
    k.b.Cylinder(Vector3(0, 0.1f, 0), r0 + 0.1f, 0.2f, 10);
    // Cap: a roof and the shaft reaching out to the hub.
    k.b.color = C::roof;
    k.b.Cone(Vector3(0, h + 0.45f, 0), r1 + 0.25f, 0.9f, 10);
    k.Box(C::woodDark, Vector3(0, h + 0.45f, -0.6f), Vector3(0.2f, 0.2f, 0.8f));
    k.Door(0, -r0 * 0.97f, 0.5f, 0.85f);
    // The tower narrows linearly from r0 to r1, so the wall's radius at 0.62 of the height is
    // interpolated the same way. At level 3, 0.9 and 0.612 give about 0.72, and the window goes
    // 0.02 beyond that.
    if (level >= 3) k.Window(0, h * 0.62f, -(r0 + (r1 - r0) * 0.62f) - 0.02f, C::glassWarm, 0.36f, 0.5f);
    if (level >= 4) {
        // A gallery round the middle.
        k.b.color = C::woodDark;
        // The gallery reaches further forward than the plane the sails turn in, so only height
        // keeps them apart. At level 5 the railing ends at 2.45 and the sails come down to 5.05 -
        // 2.15 = 2.90. Check this before lengthening sails or raising the deck.
        k.b.Cylinder(Vector3(0, h * 0.45f, 0), r0 * 0.92f + 0.35f, 0.08f, 12);
        for (int i = 0; i < 12; ++i) {
            float a = 2 * kPi * float(i) / 12.0f;
            float rr = r0 * 0.92f + 0.32f;
            k.Box(C::wood, Vector3(std::cos(a) * rr, h * 0.45f + 0.2f, std::sin(a) * rr), Vector3(0.05f, 0.36f, 0.05f));
        }
    }
    if (level == 5) {
        for (int i = 0; i < 3; ++i) {
            k.b.color = C::sack;
            k.b.Ellipsoid(Vector3(1.2f + 0.35f * float(i % 2), 0.25f + 0.35f * float(i / 2), -0.5f + 0.3f * float(i)), Vector3(0.22f, 0.28f, 0.2f), 7, 5);
        }
        k.Box(C::wood, Vector3(-1.5f, 0.4f, 0.2f), Vector3(0.9f, 0.8f, 0.9f));
        k.Gable(C::roof, 0, Vector3(0.9f, 0.8f, 0.9f), 0.5f, 0.1f);
    }
    k.Reset();
}

// ---- workshop -------------------------------------------------------------------------------------

void Anvil(Kit& k, const Vector3& p)
{
    k.Box(C::woodDark, p + Vector3(0, 0.2f, 0), Vector3(0.35f, 0.4f, 0.35f));
    k.Box(C::metal, p + Vector3(0, 0.5f, 0), Vector3(0.55f, 0.2f, 0.25f));
    k.Box(C::metal, p + Vector3(0.32f, 0.53f, 0), Vector3(0.2f, 0.12f, 0.16f));
}

// Like the sails, centred on its origin and facing along Z so that it can spin in place. Ten teeth
// at 36 degrees close the circle, and each starts 0.02 inside the radius so that it joins the
// disc.
MeshPtr Gear(float radius)
{
    Kit k;
    k.b.color = C::gold;
    k.b.transform = Trs(Vector3(0), Vector3(-90, 0, 0));
    k.b.Cylinder(Vector3(0), radius, 0.12f, 14);
    k.Reset();
    for (int i = 0; i < 10; ++i) {
        k.At(Vector3(0), Vector3(0, 0, 36.0f * float(i)));
        k.Box(C::gold, Vector3(0, radius + 0.08f, 0), Vector3(0.16f, 0.2f, 0.12f));
    }
    k.Reset();
    k.b.color = C::metal;
    k.b.transform = Trs(Vector3(0, 0, -0.07f), Vector3(-90, 0, 0));
    k.b.Cylinder(Vector3(0), radius * 0.3f, 0.06f, 10);
    k.Reset();
    return k.b.Build("workshop_gear");
}

// Level 2 is an open shelter and returns early. Levels 3 to 5 share body, door and window, then
// part at the roof: level 5 finishes in its own block, so the gable and anvil further down belong
// to levels 3 and 4 alone.
void Workshop(Kit& k, int level)
{
    if (level == 1) return Plot(k, 3.6f);
    if (level == 2) {
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2) k.Box(C::woodDark, Vector3(sx * 1.1f, sz > 0 ? 1.0f : 0.8f, sz * 0.8f), Vector3(0.14f, sz > 0 ? 2.0f : 1.6f, 0.14f));
        k.At(Vector3(0, 1.85f, 0), Vector3(0, 180, 0));
        k.b.color = C::wood;
        k.b.Wedge(Vector3(0), Vector3(2.6f, 0.4f, 2.0f), 0.08f);
        k.Reset();
        Anvil(k, Vector3(-0.3f, 0, -0.1f));
        k.b.color = C::woodDark;
        // The log is laid along X. Its centre height equals its radius, 0.18, so it rests on the
        // ground.
        k.b.transform = Trs(Vector3(0.6f, 0.18f, 0.3f), Vector3(0, 0, 90));
        k.b.Cylinder(Vector3(0), 0.18f, 0.9f, 8);
        k.Reset();
        return;
    }
    Vector3 s = level == 3 ? Vector3(2.8f, 1.9f, 2.3f) : Vector3(3.2f, 2.3f, 2.6f);
    Color body = level == 5 ? C::brick : C::wood;
    k.Box(C::stoneDark, Vector3(0, 0.08f, 0), Vector3(s.x + 0.2f, 0.16f, s.z + 0.2f));
    k.Box(body, Vector3(0, s.y * 0.5f + 0.08f, 0), s);
    // A wide double door with a lintel.
    k.Box(C::woodDark, Vector3(-0.4f, 0.7f, -s.z * 0.5f - 0.04f), Vector3(1.3f, 1.25f, 0.06f));
    k.Box(Shade(C::woodDark, 0.75f), Vector3(-0.4f, 0.7f, -s.z * 0.5f - 0.08f), Vector3(0.05f, 1.2f, 0.03f));
    k.Box(C::stoneDark, Vector3(-0.4f, 1.4f, -s.z * 0.5f - 0.05f), Vector3(1.5f, 0.14f, 0.08f));
    k.Window(0.9f, 1.1f, -s.z * 0.5f, C::glassWarm);
    if (level == 5) {
        // A saw-tooth roof of three north lights.
        for (int i = 0; i < 3; ++i) {
            // The quarter turn runs each wedge's width along the building's depth and its slope
            // along X. All three face the same way, giving a saw-tooth instead of ridges; at width
            // 3.2 they are centred at about -1.07, 0 and 1.07.
            k.At(Vector3(-s.x * 0.5f + s.x * (float(i) + 0.5f) / 3.0f, s.y + 0.08f + 0.35f, 0), Vector3(0, 90, 0));
            k.b.color = C::stoneDark;
            k.b.Wedge(Vector3(0), Vector3(s.z + 0.2f, 0.7f, s.x / 3.0f), 0.0f);
        }
        k.Reset();
        for (int sx = -1; sx <= 1; sx += 2) {
            k.b.color = C::brick;
            k.b.Cylinder(Vector3(sx * 1.1f, s.y + 1.2f, 0.8f), 0.22f, 2.4f, 8);
            k.b.color = C::stoneDark;
            k.b.Cylinder(Vector3(sx * 1.1f, s.y + 2.45f, 0.8f), 0.27f, 0.12f, 8);
        }
        k.Box(C::woodDark, Vector3(1.8f, 0.35f, -1.0f), Vector3(0.8f, 0.3f, 0.5f));
        k.Crate(Vector3(1.8f, 0.5f, -1.0f), 0.3f);
        return;
    }
    k.Gable(C::roofBlue, s.y + 0.08f, s, 0.9f);
    k.Box(C::brick, Vector3(-0.9f, s.y + 1.0f, 0.5f), Vector3(0.4f, 1.3f, 0.4f));
    Anvil(k, Vector3(1.9f, 0, -0.6f));
    if (level == 4) {
        // A hoist: a post with a jib and a hanging crate.
        k.Box(C::woodDark, Vector3(1.9f, 1.6f, 0.7f), Vector3(0.16f, 3.2f, 0.16f));
        k.Box(C::woodDark, Vector3(1.6f, 3.1f, 0.1f), Vector3(0.12f, 0.12f, 1.4f));
        k.Box(C::rope, Vector3(1.6f, 2.55f, -0.5f), Vector3(0.03f, 1.0f, 0.03f));
        k.Crate(Vector3(1.6f, 1.75f, -0.5f), 0.35f);
        k.Barrel(Vector3(-1.9f, 0, -0.5f));
    }
}

// ---- fountain -------------------------------------------------------------------------------------

void Fountain(Kit& k, int level)
{
    if (level == 1) return Plot(k, 3.2f);
    float r = level == 2 ? 0.9f : level == 3 ? 1.2f : 1.45f;
    if (level >= 4) {
        // A paved ring round the basin.
        k.b.color = C::stoneDark;
        k.b.Cylinder(Vector3(0, 0.04f, 0), r + 0.7f, 0.08f, 8);
    }
    k.Basin(r, 0.45f);
    if (level == 2) {
        k.b.color = C::stone;
        k.b.Cylinder(Vector3(0, 0.75f, 0), 0.12f, 0.6f, 8);
        k.b.color = C::waterLight;
        k.b.Sphere(Vector3(0, 1.08f, 0), 0.12f, 8, 5);
        return;
    }
    k.b.color = C::stone;
    k.b.Cylinder(Vector3(0, 1.0f, 0), 0.18f, 1.1f, 8);
    // The second bowl starts at 1.4, below the column's top at 1.55, so the column's end is hidden
    // inside it.
    k.Basin(0.6f, 0.18f, 1.4f);
    if (level == 3) return;
    k.b.color = C::stone;
    k.b.Cylinder(Vector3(0, 1.95f, 0), 0.1f, 0.6f, 8);
    k.Basin(0.32f, 0.12f, 2.2f);
    for (int i = 0; i < 4; ++i) {
        float a = kPi * 0.25f + kPi * 0.5f * float(i);
        // Planters stand on the diagonals. a is in radians and the rotation in degrees, hence the
        // conversion; 90 minus the angle sets each box's long side across the radius, so it
        // follows the basin's edge. Flowers can be placed at zero here because it draws through
        // the current transform.
        k.At(Vector3(std::cos(a) * (r + 0.55f), 0, std::sin(a) * (r + 0.55f)), Vector3(0, -a * 180.0f / kPi + 90.0f, 0));
        k.Flowers(Vector3(0), 0.8f);
    }
    k.Reset();
    if (level == 5) {
        // A gilded figure on top, lamps and benches on the paving.
        k.b.color = C::gold;
        k.b.Capsule(Vector3(0, 2.75f, 0), 0.12f, 0.55f, 8, 2);
        k.b.Sphere(Vector3(0, 3.12f, 0), 0.12f, 8, 5);
        k.Box(C::gold, Vector3(0.16f, 2.95f, 0), Vector3(0.3f, 0.06f, 0.06f));
        for (int side = -1; side <= 1; side += 2) {
            k.b.color = C::metal;
            k.b.Cylinder(Vector3(side * (r + 0.55f), 0.75f, -0.1f), 0.05f, 1.5f, 6);
            k.b.color = C::glassWarm;
            k.b.Sphere(Vector3(side * (r + 0.55f), 1.58f, -0.1f), 0.14f, 8, 5);
            k.Box(C::wood, Vector3(side * 0.9f, 0.3f, -(r + 0.6f)), Vector3(0.9f, 0.08f, 0.3f));
            k.Box(C::woodDark, Vector3(side * 0.9f, 0.15f, -(r + 0.6f)), Vector3(0.8f, 0.3f, 0.2f));
        }
    }
}

// Scenery round the town: a tree in three shapes (the level picks one).
void Tree(Kit& k, int level)
{
    // The last branch takes any level but 1 and 2; Build lets trees go no higher than 3.
    if (level == 1) {
        k.Tree(Vector3(0), 1.4f);
    } else if (level == 2) {
        k.b.color = C::woodDark;
        k.b.Cylinder(Vector3(0, 0.5f, 0), 0.14f, 1.0f, 6);
        k.b.color = C::leaf;
        k.b.Sphere(Vector3(0, 1.5f, 0), 0.8f, 8, 6);
        k.b.color = C::leafDark;
        k.b.Sphere(Vector3(0.4f, 1.2f, -0.3f), 0.45f, 7, 5);
    } else {
        k.b.color = C::leafDark;
        k.b.Sphere(Vector3(0, 0.35f, 0), 0.5f, 7, 5);
        k.b.color = C::leaf;
        k.b.Sphere(Vector3(0.45f, 0.28f, 0.1f), 0.36f, 7, 5);
        k.b.color = C::flowerRed;
        k.b.Sphere(Vector3(0.1f, 0.75f, -0.3f), 0.08f, 5, 4);
        k.b.color = C::flowerYellow;
        k.b.Sphere(Vector3(0.5f, 0.6f, -0.2f), 0.07f, 5, 4);
    }
}

using Builder = std::function<void(Kit&, int)>;
// Filled on first use and then shared. A new kind needs an entry here, and its function must cope
// with all levels from 1 to kLevels, as Build checks nothing further. Trees are left out because
// they have their own level limit.
const std::map<std::string, Builder>& Builders()
{
    static const std::map<std::string, Builder> b{
        {"tower", Tower}, {"house", House}, {"market", Market}, {"windmill", Windmill}, {"workshop", Workshop}, {"fountain", Fountain},
    };
    return b;
}

// Creates a child of parent, so the part moves with the building and local is relative to it. The
// layer is copied explicitly to keep the part on the same one as its building.
GameObject* AddPart(World& world, Transform& parent, const std::string& name, MeshPtr mesh, const Vector3& local)
{
    GameObject* go = world.CreateObject(name, &parent);
    go->layer = parent.gameObject().layer;
    go->transform().SetLocalPosition(local);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>();
    return go;
}

} // namespace

// Lists the table's keys once and keeps the result. The order is the map's, alphabetical:
// fountain, house, market, tower, windmill, workshop. "tree" is absent although Build accepts it.
const std::vector<std::string>& TownBuildingModel::Kinds()
{
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k;
        for (auto& [name, fn] : Builders()) k.push_back(name);
        return k;
    }();
    return kinds;
}

// Returns null for an unknown kind or a level out of range, so callers have to check. Otherwise
// each call makes a new mesh named after kind and level, such as "house_3". Sails and gear are not
// in it; they exist only on objects that went through Awake.
MeshPtr TownBuildingModel::Build(const std::string& kind, int level)
{
    if (level < 1) return nullptr;
    Kit k;
    if (kind == "tree") {
        if (level > 3) return nullptr;
        Tree(k, level);
    } else {
        auto it = Builders().find(kind);
        if (it == Builders().end() || level > kLevels) return nullptr;
        it->second(k, level);
    }
    return k.b.Build(kind + "_" + std::to_string(level));
}

// A bad kind or level is logged and leaves the object without a model. The test for an existing
// MeshFilter comes before anything is added, so a copied building does not get a second set of
// sails or another spinner; it also means an object that already has a filter keeps the mesh it
// holds.
void TownBuildingModel::Awake()
{
    MeshPtr mesh = Build(kind, level);
    if (!mesh) {
        Log::Error("TownBuildingModel on \"" + gameObject().name + "\": no model \"" + kind + "\" at level " + std::to_string(level));
        return;
    }
    // A copy of a built model already carries its parts.
    if (gameObject().GetComponent<MeshFilter>()) return;
    gameObject().AddComponent<MeshFilter>()->mesh = mesh;
    gameObject().AddComponent<MeshRenderer>();
    Transform& t = transform();
    if (kind == "windmill" && level >= 2) {
        GameObject* sails = AddPart(world(), t, "Sails", Sails(level, level == 5), HubPosition(level));
        auto* spin = sails->AddComponent<TownSpinner>();
        // Larger mills turn more slowly: 54 degrees per second at level 2, down to 30 at level 5.
        spin->degreesPerSecond = 70.0f - 8.0f * float(level);
    }
    if (kind == "workshop" && level == 5) {
        // The front wall is at z = -1.3 and the gear's disc is 0.12 thick, so at -1.37 its back
        // clears the wall by 0.01. The position depends on the level 5 body size in Workshop.
        GameObject* gear = AddPart(world(), t, "Gear", Gear(0.42f), Vector3(0.9f, 2.0f, -1.37f));
        gear->AddComponent<TownSpinner>()->degreesPerSecond = -45.0f;
    }
}

// Scaling by deltaTime keeps the speed independent of frame rate: 54 degrees per second over a
// 0.02 second frame is a step of 1.08 degrees. A negative speed turns the other way.
void TownSpinner::Update()
{
    float step = degreesPerSecond * time().deltaTime;
    Quaternion turn = aroundY ? Euler(0, step, 0) : Euler(0, 0, step);
    // Multiplying the step on the right applies it in the part's own frame, so a part that has
    // been tilted still turns about its own axle and not its parent's axis.
    transform().SetLocalRotation(transform().localRotation() * turn);
}

} // namespace gh::game
