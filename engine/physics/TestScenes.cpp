/*
 * Builds ready-made objects in a World for physics scenes: a ground slab, crates, a ragdoll and
 * falling boxes. The crate, box and ragdoll builders create an object, place it, then attach
 * collider and body through AddConfigured, which fills in the fields before the component joins.
 * The ragdoll is driven by the bone table, whose order matters because a bone looks up its parent
 * among those already made. During static initialisation a file-level object registers two named
 * scenes, whose callbacks use the same builders later.
 */
#include "engine/physics/TestScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include <cmath>

namespace gh {

// The table is built on the first call and lives until the program ends, so the returned reference
// can be kept. The masses add up to 63, and the shins reach down to 0.22 - 0.42 / 2 = 0.01, just
// clear of y = 0.
const std::vector<RagdollBone>& RagdollBones()
{
    static const Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1}, NX{-1, 0, 0}, NY{0, -1, 0};
    // Parents are given by index, so a bone inserted in the middle shifts the numbers that later
    // rows refer to. The twist axis points along the limb, away from the parent bone: NX for the
    // left arm, X for the right, NY for the legs. BuildRagdoll does not read the pelvis row's
    // joint columns, as its parent is -1.
    static const std::vector<RagdollBone> bones = {
        // name       parent position             radius height dir mass  joint position        twist swing  low  high  s1  s2
        {"Pelvis",    -1, {0, 1.00f, 0},          0.15f, 0.42f, 0, 10.0f, {0, 1.00f, 0},         Y,  X,    0,   0,   0,  0},
        {"Chest",      0, {0, 1.36f, 0},          0.15f, 0.50f, 1, 15.0f, {0, 1.15f, 0},         Y,  X,  -15,  15,  25, 20},
        {"Head",       1, {0, 1.78f, 0},          0.11f, 0.30f, 1,  5.0f, {0, 1.62f, 0},         Y,  X,  -40,  40,  35, 25},
        {"UpperArmL",  1, {-0.36f, 1.48f, 0},     0.06f, 0.38f, 0,  2.5f, {-0.17f, 1.48f, 0},    NX, Z,  -45,  45,  70, 60},
        {"LowerArmL",  3, {-0.72f, 1.48f, 0},     0.05f, 0.34f, 0,  2.0f, {-0.55f, 1.48f, 0},    NX, Y,  -10,  10,  80, 10},
        {"UpperArmR",  1, {0.36f, 1.48f, 0},      0.06f, 0.38f, 0,  2.5f, {0.17f, 1.48f, 0},     X,  Z,  -45,  45,  70, 60},
        {"LowerArmR",  5, {0.72f, 1.48f, 0},      0.05f, 0.34f, 0,  2.0f, {0.55f, 1.48f, 0},     X,  Y,  -10,  10,  80, 10},
        {"ThighL",     0, {-0.11f, 0.66f, 0},     0.08f, 0.48f, 1,  7.0f, {-0.11f, 0.90f, 0},    NY, X,  -20,  20,  60, 30},
        {"ShinL",      7, {-0.11f, 0.22f, 0},     0.06f, 0.42f, 1,  5.0f, {-0.11f, 0.43f, 0},    NY, X,   -5,   5,  80,  5},
        {"ThighR",     0, {0.11f, 0.66f, 0},      0.08f, 0.48f, 1,  7.0f, {0.11f, 0.90f, 0},     NY, X,  -20,  20,  60, 30},
        {"ShinR",      9, {0.11f, 0.22f, 0},      0.06f, 0.42f, 1,  5.0f, {0.11f, 0.43f, 0},     NY, X,   -5,   5,  80,  5},
    };
    return bones;
}

GameObject* BuildGround(World& world, const Vector3& size)
{
    GameObject* go = world.CreateObject("Ground");
    if (int l = Layers::NameToLayer("Ground"); l >= 0) go->layer = l;
    // Half the height below zero puts the top face at y = 0: the default height of 1 gives a
    // centre at -0.5.
    go->transform().SetPosition({0, -size.y * 0.5f, 0});
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

namespace {
// The setup callback runs once, before the object owns the component, so it should only fill in
// fields. Ownership passes to the object with the move; the returned pointer is for further calls,
// not for deleting.
template <class T>
T* AddConfigured(GameObject& go, const std::function<void(T&)>& setup)
{
    // Fields first, then the component joins: as a template would make it.
    auto c = std::make_unique<T>();
    setup(*c);
    return static_cast<T*>(go.AddComponent(std::move(c)));
}
} // namespace

std::vector<GameObject*> BuildCrateStack(World& world, const Vector3& base, int columns, int rows, float crateSize,
                                         float crateMass)
{
    std::vector<GameObject*> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            GameObject* go = world.CreateObject("Crate");
            // Columns are centred on base.x with a 2% gap so that side faces do not touch: five
            // crates of 0.5 stand at -1.02, -0.51, 0, 0.51 and 1.02.
            float x = (float(c) - float(columns - 1) * 0.5f) * crateSize * 1.02f;
            // Rows have no gap. The half-crate offset rests the first row on base.y: crates of 0.5
            // get centres 0.25, 0.75, 1.25 above it.
            go->transform().SetPosition(base + Vector3(x, crateSize * (float(r) + 0.5f), 0));
            AddConfigured<BoxCollider>(*go, [&](BoxCollider& b) { b.size = Vector3(crateSize); });
            AddConfigured<Rigidbody>(*go, [&](Rigidbody& rb) { rb.mass = crateMass; });
            out.push_back(go);
        }
    return out;
}

GameObject* BuildRagdoll(World& world, const Vector3& position, Transform* parent)
{
    World::AwakeBatch batch(world);
    GameObject* root = world.CreateObject("Ragdoll", parent);
    root->transform().SetPosition(position);
    if (int l = Layers::NameToLayer("Ragdoll"); l >= 0) root->layer = l;
    const auto& bones = RagdollBones();
    std::vector<GameObject*> made;
    for (const RagdollBone& bone : bones) {
        // A parent's index must be lower than the bone's own, or `made` would not hold it yet.
        Transform* under = bone.parent < 0 ? &root->transform() : &made[size_t(bone.parent)]->transform();
        GameObject* go = world.CreateObject(bone.name, under);
        go->layer = root->layer;
        // Bone positions count from the ragdoll's origin, not from the parent bone, hence the sum
        // with `position` at every depth.
        go->transform().SetPosition(position + bone.position);
        AddConfigured<CapsuleCollider>(*go, [&](CapsuleCollider& c) {
            c.radius = bone.radius;
            c.height = bone.height;
            c.direction = bone.direction;
        });
        Rigidbody* rb = AddConfigured<Rigidbody>(*go, [&](Rigidbody& r) {
            r.mass = bone.mass;
            r.angularDrag = 0.1f;
        });
        if (bone.parent >= 0) {
            Rigidbody* parentBody = made[size_t(bone.parent)]->GetComponent<Rigidbody>();
            AddConfigured<CharacterJoint>(*go, [&](CharacterJoint& j) {
                j.connectedBody = parentBody;
                // The anchor is measured from the bone's centre; a plain difference is enough
                // because no bone is given a rotation here. For UpperArmL it is -0.17 + 0.36 =
                // 0.19 in x, half the capsule's 0.38 height, so its inner end.
                j.anchor = bone.jointPosition - bone.position;
                j.axis = bone.twistAxis;
                j.swingAxis = bone.swingAxis;
                j.lowTwistLimit.limit = bone.lowTwist;
                j.highTwistLimit.limit = bone.highTwist;
                j.swing1Limit.limit = bone.swing1;
                j.swing2Limit.limit = bone.swing2;
            });
        }
        (void)rb;
        made.push_back(go);
    }
    return root;
}

std::vector<GameObject*> BuildBoxRain(World& world, int count, float size, float spacing, float bottom)
{
    std::vector<GameObject*> out;
    // The smallest square whose area is at least a quarter of the count, which gives four layers
    // or fewer: 100 boxes make four layers of 5 x 5, while 50 give side 4, so three layers of 16
    // and one of 2.
    int side = std::max(1, int(std::ceil(std::sqrt(float(count) / 4.0f))));
    for (int i = 0; i < count; ++i) {
        // With side 5, box 32 falls in layer 1 with k = 7, so x = 2 and z = 1.
        int layer = i / (side * side);
        int k = i % (side * side);
        int x = k % side, z = k / side;
        GameObject* go = world.CreateObject("Box");
        // A small offset per layer, so the boxes tumble as they land.
        float jitter = float(layer % 3) * 0.13f * size;
        go->transform().SetPosition({(float(x) - float(side - 1) * 0.5f) * spacing + jitter, bottom + float(layer) * spacing,
                                     (float(z) - float(side - 1) * 0.5f) * spacing - jitter});
        AddConfigured<BoxCollider>(*go, [&](BoxCollider& b) { b.size = Vector3(size); });
        AddConfigured<Rigidbody>(*go, [&](Rigidbody& rb) { rb.mass = 1.0f; });
        out.push_back(go);
    }
    return out;
}

// Scenes for looking at in a window: `gravhand --scene PhysicsCrates` and friends.
namespace {
struct RegisterScenes {
    RegisterScenes()
    {
        World::RegisterScene("PhysicsCrates", [](World& w, Scene&) {
            BuildGround(w);
            BuildCrateStack(w, {0, 0, 4}, 5, 5);
            GameObject* ball = w.CreateObject("Thrown");
            ball->transform().SetPosition({0, 1.2f, -2});
            AddConfigured<SphereCollider>(*ball, [](SphereCollider& s) { s.radius = 0.25f; });
            Rigidbody* rb = AddConfigured<Rigidbody>(*ball, [](Rigidbody& r) {
                r.mass = 5;
                // The ball's front starts 5.5 units from the crates and moves at 18 units per
                // second. That is 0.3 in a sixtieth of a second, more than its radius, hence the
                // continuous detection.
                r.collisionDetectionMode = CollisionDetectionMode::Continuous;
            });
            rb->SetVelocity({0, 1.5f, 18});
        });
        World::RegisterScene("PhysicsRagdolls", [](World& w, Scene&) {
            BuildGround(w);
            for (int i = 0; i < 5; ++i) BuildRagdoll(w, {float(i) * 0.4f - 0.8f, 1.0f + float(i) * 1.2f, 0});
        });
    }
} registerScenes;
} // namespace

} // namespace gh
