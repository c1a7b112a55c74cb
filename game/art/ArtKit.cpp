/*
 * Builds the game's props, the player's hand and a jointed mannequin out of primitive shapes
 * instead of model files. The prop functions each fill a local MeshBuilder, whose color and
 * transform act as a running state for the shapes added next, and return the built mesh. BuildHand
 * creates a chain of bone objects, skins one mesh over them, and only then bends the fingers
 * through ApplyHandPose, which gets its angles from HandPose. BuildMannequin uses no skinning: it
 * gives each limb its own object and mesh, nested so that turning a parent carries its children.
 * The finger table kFingers ties bone names, bone order, mesh parts and poses together, so a
 * change there reaches all four.
 */
#include "game/art/ArtKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include <algorithm>
#include <map>
#include <tuple>

namespace gh::ArtKit {
namespace {

// Scales brightness only: each channel is clamped to 0..1, so a k above 1 cannot overflow, and
// alpha passes through untouched.
Color Shade(const Color& c, float k) { return Color(glm::clamp(Vector3(c) * k, Vector3(0.0f), Vector3(1.0f)), c.a); }

// The product applies right to left to a point: scale first, then rotation, then the move, so p is
// not affected by the other two.
Matrix4 Trs(const Vector3& p, const Vector3& eulerDeg = Vector3(0), const Vector3& s = Vector3(1))
{
    return glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(Euler(eulerDeg)) * glm::scale(Matrix4(1.0f), s);
}

} // namespace

// The crate stands on y = 0, centred in X and Z, with s as its outer frame size.
MeshPtr Crate(float s)
{
    MeshBuilder b;
    float h = s * 0.5f, f = s * 0.12f; // frame thickness
    b.color = Palette::wood;
    // The panel body is smaller than the frame: for s = 1 its faces lie at 0.47 from the centre
    // and the frame's at 0.5.
    b.Box(Vector3(0, h, 0), Vector3(s * 0.94f));
    // Frame: twelve edge beams standing slightly proud of the panels.
    b.color = Palette::woodDark;
    // Axis a is the one a beam runs along; the two low bits of i pick the four sign pairs of the
    // other two axes. For s = 1, u and v are +-0.44, so a beam 0.12 thick ends exactly at 0.5.
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 4; ++i) {
            float u = (i & 1) ? h - f * 0.5f : -h + f * 0.5f, v = (i & 2) ? h - f * 0.5f : -h + f * 0.5f;
            Vector3 c(0, h, 0), size(f);
            if (a == 0) c += Vector3(0, u, v), size.x = s;
            if (a == 1) c += Vector3(u, 0, v), size.y = s;
            if (a == 2) c += Vector3(u, v, 0), size.z = s;
            b.Box(c, size);
        }
    // Diagonal braces on the four sides.
    for (int side = 0; side < 4; ++side) {
        float yaw = 90.0f * float(side);
        // The right-hand transform tilts the brace 45 degrees and pushes it to the -Z side; the
        // left-hand one then swings it round the crate's centre. For s = 1 its outer face is at
        // 0.476 + 0.03 = 0.506, just beyond the frame, so the two surfaces don't coincide.
        b.transform = Trs(Vector3(0, h, 0), Vector3(0, yaw, 0)) * Trs(Vector3(0, 0, -h + f * 0.2f), Vector3(0, 0, 45));
        b.Box(Vector3(0), Vector3(s * 1.2f, f * 0.8f, f * 0.5f));
    }
    return b.Build("crate");
}

// Three stacked sections of equal height, standing on y = 0: one widening from 0.88 r to r, a
// straight one, and one narrowing back.
MeshPtr Barrel(float r, float height, const Color& body)
{
    MeshBuilder b;
    const int seg = 12;
    float h3 = height / 3.0f;
    b.color = body;
    b.Frustum(Vector3(0, h3 * 0.5f, 0), r * 0.88f, r, h3, seg);
    b.Cylinder(Vector3(0, h3 * 1.5f, 0), r, h3, seg);
    b.Frustum(Vector3(0, h3 * 2.5f, 0), r, r * 0.88f, h3, seg);
    b.color = Palette::metal;
    // The bands sit halfway up the tapered sections, where the body's radius is 0.94 r, so a band
    // of 0.97 r shows by a thin edge.
    for (float y : {h3 * 0.5f, h3 * 2.5f}) b.Cylinder(Vector3(0, y, 0), r * 0.97f, height * 0.07f, seg);
    b.color = Shade(body, 0.75f);
    // The lid's top ends 0.005 above the barrel's height, which keeps it from lying in the same
    // plane as the end cap.
    b.Cylinder(Vector3(0, height - 0.005f, 0), r * 0.7f, 0.02f, seg);
    return b.Build("barrel");
}

// Centred on the origin in all three axes, unlike the crate and the wall, which stand on y = 0.
// Nail positions scale with the plank but nail heads keep a fixed size, and half of each head is
// sunk in the top face.
MeshPtr Plank(const Vector3& size)
{
    MeshBuilder b;
    b.color = Palette::wood;
    b.Box(Vector3(0), size);
    b.color = Palette::woodDark;
    // Nail heads near the ends.
    for (float x : {-0.42f, 0.42f})
        for (float z : {-0.25f, 0.25f}) b.Box(Vector3(x * size.x, size.y * 0.5f, z * size.z), Vector3(0.04f, 0.012f, 0.04f));
    return b.Build("plank");
}

// Stands on y = 0. The cap and the skirting stay within the height s.y but stick out sideways, so
// the mesh is up to 0.06 longer and 0.08 deeper than s.
MeshPtr Wall(const Vector3& s)
{
    MeshBuilder b;
    b.color = Palette::wall;
    b.Box(Vector3(0, s.y * 0.5f, 0), s);
    b.color = Shade(Palette::wall, 0.8f);
    b.Box(Vector3(0, s.y - 0.06f, 0), Vector3(s.x + 0.06f, 0.12f, s.z + 0.08f));
    b.Box(Vector3(0, 0.08f, 0), Vector3(s.x + 0.04f, 0.16f, s.z + 0.06f));
    return b.Build("wall");
}

// The walking surface is at y = 0 and the tile hangs below it, down to -0.35. Note that s.y is the
// depth along Z, not a height.
MeshPtr GroundTile(const Vector2& s, const Color& top)
{
    MeshBuilder b;
    float t = 0.3f;
    b.color = Shade(top, 0.72f);
    b.Box(Vector3(0, -t * 0.5f - 0.05f, 0), Vector3(s.x, t, s.y));
    b.color = top;
    // The top plate is 0.03 short of the edge on each side, so the darker slab shows as a seam
    // between neighbouring tiles, and it sinks 0.05 into that slab to leave no gap.
    b.Box(Vector3(0, -0.05f, 0), Vector3(s.x - 0.06f, 0.1f, s.y - 0.06f));
    return b.Build("ground_tile");
}

MeshPtr Railing(float length, float height)
{
    MeshBuilder b;
    b.color = Palette::rail;
    // Spacing is about 0.75: a length of 3 gives 4 + 1 = 5 posts. The minimum of 2 puts a post at
    // both ends and keeps the division by posts - 1 below from being by zero.
    int posts = std::max(2, int(std::round(length / 0.75f)) + 1);
    for (int i = 0; i < posts; ++i) {
        float x = -length * 0.5f + length * float(i) / float(posts - 1);
        b.Box(Vector3(x, height * 0.5f, 0), Vector3(0.08f, height, 0.08f));
    }
    b.color = Shade(Palette::rail, 0.85f);
    // The handrail is centred on the height, so its top reaches 0.045 above it.
    b.Box(Vector3(0, height, 0), Vector3(length + 0.1f, 0.09f, 0.12f));
    b.Box(Vector3(0, height * 0.5f, 0), Vector3(length, 0.06f, 0.06f));
    return b.Build("railing");
}

// Climbs towards +Z from y = 0 and is centred on X and Z, with s as the size of the whole flight.
MeshPtr Stairs(int steps, const Vector3& s)
{
    // The lower bound avoids dividing by zero below; the upper one limits how many boxes a single
    // flight can produce.
    steps = std::clamp(steps, 1, 64);
    MeshBuilder b;
    float sh = s.y / float(steps), sd = s.z / float(steps);
    for (int i = 0; i < steps; ++i) {
        b.color = (i % 2) ? Palette::stone : Shade(Palette::stone, 0.9f);
        float hgt = sh * float(i + 1);
        // Each step is a solid column down to the ground, so no underside is open. With 4 steps,
        // height 1 and depth 2, the first is 0.25 high at z = -0.75 and the last is 1 high at z =
        // 0.75.
        b.Box(Vector3(0, hgt * 0.5f, -s.z * 0.5f + sd * (float(i) + 0.5f)), Vector3(s.x, hgt, sd));
    }
    return b.Build("stairs");
}

// Stands on y = 0 with its front towards -Z. Of the seed only odd or even matters: it chooses the
// window colour.
MeshPtr Building(const Vector3& s, const Color& body, int seed)
{
    MeshBuilder b;
    b.color = body;
    b.Box(Vector3(0, s.y * 0.5f, 0), s);
    // A sloped roof along X with overhangs.
    float roofH = std::min(s.x, s.z) * 0.35f;
    b.color = Palette::roof;
    // Each roof half runs from the ridge at z = 0 to 0.2 past the wall; the second is the same
    // wedge turned by 180 degrees.
    b.transform = Trs(Vector3(0, s.y + roofH * 0.5f, s.z * 0.25f + 0.1f));
    b.Wedge(Vector3(0), Vector3(s.x + 0.3f, roofH, s.z * 0.5f + 0.2f), 0.0f);
    b.transform = Trs(Vector3(0, s.y + roofH * 0.5f, -s.z * 0.25f - 0.1f), Vector3(0, 180, 0));
    b.Wedge(Vector3(0), Vector3(s.x + 0.3f, roofH, s.z * 0.5f + 0.2f), 0.0f);
    // Without this reset the windows and the door would be placed by the back roof half's move and
    // turn.
    b.transform = Matrix4(1.0f);
    // Windows on every floor of the front and back, a door at the front.
    int floors = std::max(1, int(s.y / 1.6f));
    // Window counts round down but are at least 1: a front 4 wide and 4 high gets 3 columns on 2
    // floors, with window centres at heights 1.1 and 3.1.
    int cols = std::max(1, int(s.x / 1.3f));
    Color win = seed % 2 ? Rgb(250, 220, 120) : Palette::window;
    for (int side = -1; side <= 1; side += 2)
        for (int f = 0; f < floors; ++f)
            for (int c = 0; c < cols; ++c) {
                if (side < 0 && f == 0 && c == cols / 2) continue; // the door's place
                float x = -s.x * 0.5f + s.x * (float(c) + 0.5f) / float(cols);
                float y = s.y * (float(f) + 0.55f) / float(floors);
                b.color = Shade(body, 0.7f);
                b.Box(Vector3(x, y, side * (s.z * 0.5f + 0.02f)), Vector3(0.7f, 0.9f, 0.06f));
                b.color = win;
                // The pane is smaller than its surround and stands 0.02 further out, so the
                // surround shows as a border.
                b.Box(Vector3(x, y, side * (s.z * 0.5f + 0.04f)), Vector3(0.56f, 0.76f, 0.06f));
            }
    b.color = Palette::woodDark;
    // The same formula as a window's x for column cols / 2, the one skipped on the ground floor,
    // so the door fills exactly that gap. Change both together.
    float doorX = -s.x * 0.5f + s.x * (float(cols / 2) + 0.5f) / float(cols);
    b.Box(Vector3(doorX, 0.6f, -s.z * 0.5f - 0.03f), Vector3(0.8f, 1.2f, 0.08f));
    return b.Build("building");
}

// Centred on the origin, painted face towards +Z and grip towards -Z. The layers on the front rise
// in small steps above the board: face 0.008, chevron 0.014, rim 0.015, so none shares a plane
// with the next.
MeshPtr Shield(const Vector3& size)
{
    MeshBuilder b;
    const float w = size.x, h = size.y, d = size.z, rim = std::min(w, h) * 0.07f;
    // The wooden board, its back showing; the painted face sits on its front.
    b.color = Palette::wood;
    // The board reaches to the middle of the rim bars, so no gap opens between board and rim.
    b.Box(Vector3(0), Vector3(w - rim, h - rim, d));
    b.color = Palette::shieldFace;
    b.Box(Vector3(0, 0, d * 0.5f + 0.004f), Vector3(w - rim * 1.5f, h - rim * 1.5f, 0.008f));
    // A chevron under the boss.
    b.color = Palette::rail;
    for (float side : {-1.0f, 1.0f}) {
        b.transform = Trs(Vector3(side * w * 0.17f, -h * 0.16f, d * 0.5f + 0.01f), Vector3(0, 0, side * 35.0f));
        b.Box(Vector3(0), Vector3(w * 0.46f, h * 0.1f, 0.008f));
    }
    // The boss, rim and straps are placed in the shield's own space, so the tilt of the last
    // chevron bar must be cleared first.
    b.transform = Matrix4(1.0f);
    b.color = Palette::steel;
    b.Ellipsoid(Vector3(0, h * 0.12f, d * 0.5f + 0.01f), Vector3(w * 0.14f, w * 0.14f, d * 0.9f), 10, 4);
    // The rim stands proud of both faces, so the outline of a shield shows edge-on and from behind.
    const float depth = d + 0.03f;
    b.Box(Vector3(0, (h - rim) * 0.5f, 0), Vector3(w, rim, depth));
    b.Box(Vector3(0, -(h - rim) * 0.5f, 0), Vector3(w, rim, depth));
    // The side bars are shorter by two rim widths and fit between the top and bottom bars without
    // overlapping at the corners.
    b.Box(Vector3((w - rim) * 0.5f, 0, 0), Vector3(rim, h - rim * 2, depth));
    b.Box(Vector3(-(w - rim) * 0.5f, 0, 0), Vector3(rim, h - rim * 2, depth));
    // Two straps across the back and a grip between them.
    b.color = Palette::leather;
    for (float y : {h * 0.22f, -h * 0.22f}) b.Box(Vector3(0, y, -d * 0.5f - 0.012f), Vector3(w - rim * 2, h * 0.07f, 0.024f));
    b.color = Palette::woodDark;
    // The grip is long enough to cross both straps (0.25 h against 0.22 h from the centre) and
    // stands further out than they do.
    b.Box(Vector3(0, 0, -d * 0.5f - 0.035f), Vector3(w * 0.09f, h * 0.5f, 0.04f));
    return b.Build("shield");
}

// The ring is centred on the origin and the net hangs below it, narrowing from 0.95 to 0.6 of the
// radius. The radius must be above zero, since the strands' directions are divided by their
// length.
MeshPtr Hoop(float radius)
{
    MeshBuilder b;
    b.color = Palette::hoop;
    b.Torus(Vector3(0), radius, radius * 0.08f, 24, 6);
    b.color = Rgb(250, 250, 250, 255);
    const int posts = 8;
    for (int i = 0; i < posts; ++i) {
        float a = 2 * kPi * float(i) / float(posts);
        Vector3 top(std::cos(a) * radius * 0.95f, 0, std::sin(a) * radius * 0.95f);
        Vector3 bottom(std::cos(a) * radius * 0.6f, -radius * 0.9f, std::sin(a) * radius * 0.6f);
        Vector3 mid = (top + bottom) * 0.5f;
        Vector3 d = bottom - top;
        float len = glm::length(d);
        // A box has its length along Y, so the shortest turn from up to the strand's direction
        // lays it between top and bottom. glm::rotation needs unit vectors, hence d / len.
        b.transform = glm::translate(Matrix4(1.0f), mid) * glm::mat4_cast(glm::rotation(Vec3::up, d / len));
        b.Box(Vector3(0), Vector3(0.02f, len, 0.02f));
    }
    return b.Build("hoop");
}

// ---- the hand ---------------------------------------------------------------------------------

namespace {

// Rounded parts read round: normals are averaged over the faces meeting at a corner of one bone's
// part, except across creases sharper than about 50 degrees (a sleeve's cut end stays flat).
void SmoothNormals(Mesh& m)
{
    const float crease = std::cos(50.0f * kDeg2Rad);
    std::map<std::tuple<int, int, int, int>, std::vector<uint32_t>> corners;
    for (uint32_t i = 0; i < m.vertices.size(); ++i) {
        // Snapping to a grid of 1/20000 gives corners that differ only by rounding the same key.
        // The bone is part of the key, so parts on different bones keep separate normals.
        Vector3 q = glm::round(m.vertices[i] * 20000.0f);
        int bone = m.boneIndices.empty() ? 0 : int(m.boneIndices[i]);
        corners[{int(q.x), int(q.y), int(q.z), bone}].push_back(i);
    }
    std::vector<Vector3> smooth(m.normals.size());
    for (auto& [key, ids] : corners) {
        // Faces at one corner fall into groups round a first face each; a group shares one normal.
        std::vector<std::pair<Vector3, std::vector<uint32_t>>> groups;
        for (uint32_t i : ids) {
            // The test is against the group's first normal, not its average. Cos 50 degrees is
            // about 0.64: faces 40 degrees apart (0.77) join, while faces at a right angle (0)
            // start a new group.
            auto g = std::find_if(groups.begin(), groups.end(), [&](auto& e) { return glm::dot(e.first, m.normals[i]) >= crease; });
            if (g == groups.end()) groups.push_back({m.normals[i], {i}});
            else g->second.push_back(i);
        }
        for (auto& [seed, members] : groups) {
            Vector3 sum(0.0f);
            for (uint32_t j : members) sum += m.normals[j];
            // A sum of zero has no direction, so the group then keeps its first normal.
            for (uint32_t j : members) smooth[j] = SqrMagnitude(sum) > 0 ? Normalized(sum) : seed;
        }
    }
    m.normals = std::move(smooth);
    m.MarkChanged();
}

// Measures are at life size; BuildHand multiplies them by its scale k.
struct FingerSpec {
    const char* name;
    Vector3 knuckle; // in palm space
    Vector3 yawPitch; // base orientation of the first bone (Euler degrees)
    // Also the spacing of the joints: bone 2 sits lengths[0] beyond bone 1, and bone 3 lengths[1]
    // beyond bone 2. The last length shapes the fingertip only.
    float lengths[3];
    float radius;
};

// Right hand, back of the hand up, fingers along +Z. Thumb on the left (-X).
const FingerSpec kFingers[] = {
    {"Thumb", {-0.085f, -0.015f, 0.02f}, {10, -40, -20}, {0.055f, 0.045f, 0.04f}, 0.024f},
    {"Index", {-0.05f, 0.0f, 0.085f}, {0, -4, 0}, {0.05f, 0.035f, 0.03f}, 0.019f},
    {"Middle", {-0.015f, 0.0f, 0.09f}, {0, 0, 0}, {0.055f, 0.04f, 0.032f}, 0.0195f},
    {"Ring", {0.02f, 0.0f, 0.085f}, {0, 4, 0}, {0.05f, 0.036f, 0.03f}, 0.0185f},
    {"Pinky", {0.052f, -0.004f, 0.075f}, {0, 9, 0}, {0.04f, 0.028f, 0.025f}, 0.016f},
};

} // namespace

// Wrist, Palm, then three bones per finger in table order, 17 names in all. BuildHand fills its
// bone list in this same order, so a position here equals the mesh's bone index; keep the two in
// step.
const std::vector<std::string>& HandBoneNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Wrist", "Palm"};
        for (auto& f : kFingers)
            for (int i = 1; i <= 3; ++i) n.push_back(std::string(f.name) + std::to_string(i));
        return n;
    }();
    return names;
}

// The order matters: bones first, then the mesh laid over them in their straight position, then
// the bind pose, and the Idle pose last. Posing earlier would build the mesh round bent fingers.
HandRig BuildHand(World& world, Transform* parent, const Color& skin, const Color& sleeveColor)
{
    HandRig rig;
    rig.root = world.CreateObject("Hand", parent);
    // The visible hand is several times life size: it is the player's on-screen hand.
    const float k = 2.2f;
    GameObject* wrist = world.CreateObject("Wrist", &rig.root->transform());
    rig.wrist = wrist;
    GameObject* palm = world.CreateObject("Palm", &wrist->transform());
    palm->transform().SetLocalPosition(Vector3(0, 0, 0.02f * k));
    std::vector<GameObject*> bones = {wrist, palm};
    for (auto& f : kFingers) {
        Transform* at = &palm->transform();
        for (int i = 0; i < 3; ++i) {
            GameObject* bone = world.CreateObject(std::string(f.name) + std::to_string(i + 1), at);
            // The first bone starts at the knuckle, each later one at the end of the bone before
            // it. For the index finger, bone 2 lies 0.05 * 2.2 = 0.11 along +Z from bone 1.
            bone->transform().SetLocalPosition(i == 0 ? f.knuckle * k : Vector3(0, 0, f.lengths[i - 1] * k));
            if (i == 0) bone->transform().SetLocalEulerAngles(f.yawPitch);
            bones.push_back(bone);
            at = &bone->transform();
        }
    }

    // The skin mesh is built in the rig root's space with each part on its bone.
    rig.handMesh = world.CreateObject("HandMesh", &rig.root->transform());
    // Takes the placement of the parent and root out again, so the mesh comes out the same
    // wherever the hand is created.
    Matrix4 rootInv = rig.root->transform().worldToLocalMatrix();
    MeshBuilder b;
    b.color = Color(1.0f);
    auto onBone = [&](int index) {
        b.bone = index;
        // Replaces the transform instead of adding to it, so each part must call onBone before its
        // own scaling and turning.
        b.transform = rootInv * bones[size_t(index)]->transform().localToWorldMatrix();
    };
    // Palm: a flattened, slightly tapered slab with rounded ends at the wrist and the knuckles.
    onBone(1);
    // The scale stands left of the turn added next, so it acts on the bone's axes: 0.42 flattens
    // the palm from back to underside. The quarter turn about X then lays shapes built along Y
    // along the fingers' +Z.
    b.transform = b.transform * glm::scale(Matrix4(1.0f), Vector3(k) * Vector3(1, 0.42f, 1));
    b.transform = b.transform * glm::rotate(Matrix4(1.0f), 0.5f * kPi, Vector3(1, 0, 0));
    b.Frustum(Vector3(0, 0.045f, 0), 0.062f, 0.072f, 0.11f, 16);
    // The two ellipsoids sit on the ends of the slab, at 0.1 and -0.01, with the same radii as
    // those ends, so they close it without a step.
    b.Ellipsoid(Vector3(0, 0.1f, 0), Vector3(0.072f, 0.026f, 0.072f), 16, 6);
    b.Ellipsoid(Vector3(0, -0.01f, 0), Vector3(0.062f, 0.02f, 0.062f), 16, 6);
    // Wrist stub joining the sleeve.
    onBone(0);
    b.transform = b.transform * glm::scale(Matrix4(1.0f), Vector3(k)) * glm::rotate(Matrix4(1.0f), 0.5f * kPi, Vector3(1, 0, 0));
    b.Frustum(Vector3(0, -0.01f, 0), 0.042f, 0.05f, 0.06f, 14);
    // Finger bones start at index 2, after the wrist (0) and the palm (1).
    int bi = 2;
    for (auto& f : kFingers) {
        for (int i = 0; i < 3; ++i, ++bi) {
            onBone(bi);
            // Each bone is 10 percent of the base radius thinner than the last: 0.019, 0.0171 and
            // 0.0152 for the index finger.
            float len = f.lengths[i], r = f.radius * (1.0f - 0.1f * float(i));
            b.transform = b.transform * glm::scale(Matrix4(1.0f), Vector3(k) * Vector3(1, 0.85f, 1))
                        * glm::rotate(Matrix4(1.0f), 0.5f * kPi, Vector3(1, 0, 0));
            // Rounded segments overlapping their neighbours, so bent joints stay closed and round.
            b.Capsule(Vector3(0, len * 0.5f, 0), r, len + r * 1.8f, 12, 3);
        }
    }
    MeshPtr mesh = b.Build("hand");
    SmoothNormals(*mesh);
    auto* smr = rig.handMesh->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    // The mesh stores bone numbers, so this list must have the same order as the indices given to
    // onBone.
    for (GameObject* bone : bones) smr->bones.push_back(bone);
    smr->color = skin;
    // Has to run while the bones still stand as they did when the mesh was built, that is, before
    // ApplyHandPose.
    smr->CaptureBindPose();
    // The player's hand floats before the camera: its shadow would land as a stray blob on the level.
    smr->castShadows = false;

    // Sleeve: a cuffed tube round the forearm.
    rig.sleeveMesh = world.CreateObject("Sleeve", &rig.root->transform());
    MeshBuilder sb;
    // The sleeve is a plain mesh in the root's space, not skinned, so turning the wrist bone does
    // not move it.
    sb.transform = glm::rotate(Matrix4(1.0f), 0.5f * kPi, Vector3(1, 0, 0)) * glm::scale(Matrix4(1.0f), Vector3(k));
    sb.color = Color(1.0f);
    sb.Frustum(Vector3(0, -0.21f, 0), 0.064f, 0.052f, 0.34f, 16);
    sb.color = Color(0.82f, 0.82f, 0.86f, 1.0f);
    sb.Cylinder(Vector3(0, -0.05f, 0), 0.05f, 0.04f, 16);
    sb.Torus(Vector3(0, -0.05f, 0), 0.052f, 0.014f, 20, 8);
    MeshPtr sleeveMesh = sb.Build("sleeve");
    SmoothNormals(*sleeveMesh);
    rig.sleeveMesh->AddComponent<MeshFilter>()->mesh = sleeveMesh;
    auto* sleeveRenderer = rig.sleeveMesh->AddComponent<MeshRenderer>();
    sleeveRenderer->color = sleeveColor;
    sleeveRenderer->castShadows = false;

    ApplyHandPose(*rig.root, "Idle");
    return rig;
}

// Returns local angles for the 15 finger bones, named as in HandBoneNames, and an empty list for
// an unknown pose. The wrist and the palm are left out, so a pose does not touch them.
std::vector<std::pair<std::string, Vector3>> HandPose(const std::string& pose)
{
    // Curl angles per finger: first, second, third bone (positive X bends towards the palm).
    struct Curl {
        float a, b, c;
    };
    std::map<std::string, Curl> curls;
    Vector3 thumb1{0}, thumb2{0}, thumb3{0};
    if (pose == "Idle") {
        curls = {{"Index", {18, 22, 12}}, {"Middle", {22, 26, 14}}, {"Ring", {26, 30, 16}}, {"Pinky", {30, 32, 18}}};
        thumb1 = {12, -36, -18};
        thumb2 = {8, 0, 0};
        thumb3 = {10, 0, 0};
    } else if (pose == "Point") {
        curls = {{"Index", {0, 2, 0}}, {"Middle", {85, 95, 60}}, {"Ring", {88, 95, 60}}, {"Pinky", {90, 95, 60}}};
        thumb1 = {22, -14, -10};
        thumb2 = {5, 22, 0};
        thumb3 = {5, 18, 0};
    } else if (pose == "ThumbUp") {
        curls = {{"Index", {88, 95, 60}}, {"Middle", {90, 95, 60}}, {"Ring", {90, 95, 60}}, {"Pinky", {90, 95, 60}}};
        thumb1 = {-40, -30, -10};
        thumb2 = {-10, 0, 0};
        thumb3 = {0, 0, 0};
    } else if (pose == "OK") {
        curls = {{"Index", {40, 55, 35}}, {"Middle", {5, 6, 3}}, {"Ring", {8, 8, 4}}, {"Pinky", {12, 10, 5}}};
        thumb1 = {35, -12, -30};
        thumb2 = {25, 20, 0};
        thumb3 = {20, 0, 0};
    } else {
        return {};
    }
    std::vector<std::pair<std::string, Vector3>> out;
    for (auto& f : kFingers) {
        std::string n = f.name;
        // The thumb's angles are complete and replace its base orientation from the table, whereas
        // the other fingers add their curl to it.
        if (n == "Thumb") {
            out.push_back({"Thumb1", thumb1});
            out.push_back({"Thumb2", thumb2});
            out.push_back({"Thumb3", thumb3});
            continue;
        }
        // Indexing a map adds a missing entry as zeros, so a new pose that leaves out a finger
        // would show it straight.
        Curl c = curls[n];
        // Only the first bone carries the finger's sideways spread. Idle gives Index1 (0, -4, 0) +
        // (18, 0, 0) = (18, -4, 0).
        out.push_back({n + "1", f.yawPitch + Vector3(c.a, 0, 0)});
        out.push_back({n + "2", Vector3(c.b, 0, 0)});
        out.push_back({n + "3", Vector3(c.c, 0, 0)});
    }
    return out;
}

// An unknown pose returns false and changes nothing. The angles are set, not added, so poses can
// follow each other in any order; a bone not found under the root is skipped and the result is
// still true.
bool ApplyHandPose(GameObject& handRoot, const std::string& pose)
{
    auto rotations = HandPose(pose);
    if (rotations.empty()) return false;
    for (auto& [bone, euler] : rotations)
        if (Transform* t = handRoot.transform().FindDeep(bone)) t->SetLocalEulerAngles(euler);
    return true;
}

// ---- the mannequin ----------------------------------------------------------------------------

GameObject* MannequinRig::Part(const std::string& name) const
{
    // Names are compared exactly, side letter included, as in "UpperArmL"; an unknown name gives
    // nullptr.
    for (auto& p : parts)
        if (p.name == name) return p.object;
    return nullptr;
}

// The pelvis carries the torso and the upper legs, the torso the head and upper arms, and each
// upper limb its lower one. Parts are recorded in that order, a parent before its children. The
// visor and the shoes point towards +Z.
MannequinRig BuildMannequin(World& world, Transform* parent, const Color& body, const Color& accent)
{
    MannequinRig rig;
    rig.root = world.CreateObject("Mannequin", parent);
    auto part = [&](const std::string& name, Transform* at, const Vector3& localPos, float radius, float length, MeshPtr mesh,
                    const Color& tint) {
        GameObject* go = world.CreateObject(name, at);
        go->transform().SetLocalPosition(localPos);
        // The filter is added even when the mesh is null, because the lower limbs get theirs
        // afterwards through GetComponent.
        go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        go->AddComponent<MeshRenderer>()->color = tint;
        // The radius and length are the caller's figures for the part and are not measured from
        // the mesh, so they need changing by hand when a shape changes.
        rig.parts.push_back({name, go, radius, length});
        return go;
    };
    // A limb hangs from its pivot along -Y: a tapered 8-sided tube with a ball at the joint.
    auto limb = [](float r0, float r1, float length, bool joint, const Color& jointColor, const std::string& name) {
        MeshBuilder b;
        b.color = Color(1.0f);
        // The wide end r0 is at the pivot and r1 at the far end, since the tube hangs downwards.
        b.Frustum(Vector3(0, -length * 0.5f, 0), r1, r0, length, 8);
        if (joint) {
            b.color = jointColor;
            // Slightly wider than the tube, so the ball covers the gap that opens when the limb
            // bends.
            b.Sphere(Vector3(0, 0, 0), r0 * 1.08f, 8, 5);
        }
        return b.Build(name);
    };
    Color jointColor = Color(Vector3(body) * 0.82f, 1.0f);

    MeshBuilder pb;
    pb.color = Color(1.0f);
    pb.Frustum(Vector3(0, -0.02f, 0), 0.15f, 0.17f, 0.2f, 8);
    GameObject* pelvis = part("Pelvis", &rig.root->transform(), Vector3(0, 0.95f, 0), 0.16f, 0.2f, pb.Build("mannequin_pelvis"), accent);

    MeshBuilder tb;
    tb.color = Color(1.0f);
    tb.Frustum(Vector3(0, 0.12f, 0), 0.15f, 0.2f, 0.24f, 8);
    tb.Frustum(Vector3(0, 0.32f, 0), 0.2f, 0.17f, 0.16f, 8);
    tb.color = jointColor;
    tb.Cylinder(Vector3(0, 0.44f, 0), 0.055f, 0.08f, 8); // neck
    GameObject* torso = part("Torso", &pelvis->transform(), Vector3(0, 0.08f, 0), 0.19f, 0.45f, tb.Build("mannequin_torso"), accent);

    MeshBuilder hb;
    hb.color = Color(1.0f);
    hb.Ellipsoid(Vector3(0, 0.12f, 0), Vector3(0.12f, 0.145f, 0.13f), 10, 7);
    // A visor band so the head reads which way it faces.
    hb.color = Rgb(40, 44, 60);
    hb.transform = glm::translate(Matrix4(1.0f), Vector3(0, 0.14f, 0.09f));
    hb.Box(Vector3(0), Vector3(0.17f, 0.045f, 0.06f));
    part("Head", &torso->transform(), Vector3(0, 0.47f, 0), 0.13f, 0.28f, hb.Build("mannequin_head"), body);

    for (int side = -1; side <= 1; side += 2) {
        std::string s = side < 0 ? "L" : "R";
        GameObject* upperArm = part("UpperArm" + s, &torso->transform(), Vector3(0.25f * side, 0.38f, 0), 0.06f, 0.3f,
                                    limb(0.065f, 0.055f, 0.3f, true, jointColor, "mannequin_upper_arm"), body);
        // The pivot is 0.3 below the shoulder, which is the length of the upper arm; changing one
        // means changing the other.
        GameObject* lowerArm = part("LowerArm" + s, &upperArm->transform(), Vector3(0, -0.3f, 0), 0.05f, 0.32f, nullptr, body);
        {
            MeshBuilder b;
            b.color = jointColor;
            b.Sphere(Vector3(0), 0.056f, 8, 5);
            b.color = Color(1.0f);
            b.Frustum(Vector3(0, -0.13f, 0), 0.04f, 0.05f, 0.26f, 8);
            b.color = jointColor;
            b.Ellipsoid(Vector3(0, -0.3f, 0), Vector3(0.05f, 0.065f, 0.035f), 8, 5); // hand
            lowerArm->GetComponent<MeshFilter>()->mesh = b.Build("mannequin_lower_arm");
        }
        GameObject* upperLeg = part("UpperLeg" + s, &pelvis->transform(), Vector3(0.1f * side, -0.08f, 0), 0.08f, 0.42f,
                                    limb(0.085f, 0.065f, 0.42f, true, jointColor, "mannequin_upper_leg"), body);
        // Hangs at the knee, 0.42 below the hip, matching the upper leg's length.
        GameObject* lowerLeg = part("LowerLeg" + s, &upperLeg->transform(), Vector3(0, -0.42f, 0), 0.06f, 0.44f, nullptr, body);
        {
            MeshBuilder b;
            b.color = jointColor;
            b.Sphere(Vector3(0), 0.068f, 8, 5);
            b.color = Color(1.0f);
            b.Frustum(Vector3(0, -0.2f, 0), 0.05f, 0.065f, 0.38f, 8);
            b.color = Color(Vector3(accent) * 0.8f, 1.0f);
            // Heights add up to the floor: 0.95 - 0.08 - 0.42 puts the knee at 0.45, the shoe's
            // centre at 0.04 and its sole at 0.005, so the root belongs at ground level.
            b.Box(Vector3(0, -0.41f, 0.04f), Vector3(0.1f, 0.07f, 0.2f)); // shoe
            lowerLeg->GetComponent<MeshFilter>()->mesh = b.Build("mannequin_lower_leg");
        }
    }
    return rig;
}

} // namespace gh::ArtKit
