/*
 * Builds small physics setups in code and registers two of them as named scenes. Crates, boxes and
 * the thrown ball go through AddConfigured, which sets a component's fields before the object
 * receives it, while the ragdoll is copied from a template and then switched to dynamic. The
 * builders return pointers to objects created in the given world, and the scenes combine them with
 * a camera, a light and a visible floor.
 */
#include "samples/PhysicsScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/MannequinLook.h"
#include <cmath>

namespace gh {

GameObject* BuildGround(World& world, const Vector3& size)
{
    GameObject* go = world.CreateObject("Ground");
    // A negative index means the world has no such layer; the object then stays on the layer it
    // was created with.
    if (int l = world.layers().NameToLayer("Ground"); l >= 0) go->layer = l;
    // The box is centred on its object, so it is lowered by half its height: a height of 1 puts
    // the centre at -0.5 and the top at 0.
    go->transform().SetPosition({0, -size.y * 0.5f, 0});
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

namespace {
// Ownership moves to `go`; the returned pointer is borrowed. The cast holds because the component
// was made as a T just above.
template <class T>
T* AddConfigured(GameObject& go, const std::function<void(T&)>& setup)
{
    // Fields first, then the component joins: as a template would make it.
    auto c = MakeComponent<T>();
    setup(*c);
    return static_cast<T*>(go.AddComponent(std::move(c)));
}
} // namespace

// Crates come back bottom row first, each row in rising x, so row r and column c is at index r *
// columns + c. Zero rows or columns give an empty list.
std::vector<GameObject*> BuildCrateStack(World& world, const Vector3& base, int columns, int rows, float crateSize,
                                         float crateMass)
{
    std::vector<GameObject*> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            GameObject* go = world.CreateObject("Crate");
            // Centres the row on `base` and leaves a 2% gap so neighbours do not start in contact:
            // five crates of 0.5 run from x = -1.02 to 1.02 in steps of 0.51.
            float x = (float(c) - float(columns - 1) * 0.5f) * crateSize * 1.02f;
            go->transform().SetPosition(base + Vector3(x, crateSize * (float(r) + 0.5f), 0));
            AddConfigured<BoxCollider>(*go, [&](BoxCollider& b) { b.size = Vector3(crateSize); });
            AddConfigured<Rigidbody>(*go, [&](Rigidbody& rb) { rb.mass = crateMass; });
            out.push_back(go);
        }
    return out;
}

GameObject* BuildRagdoll(World& world, const Vector3& position, Transform* parent)
{
    GameObject* enemy = world.Sub<TemplateLibrary>().Get(kRagdollTemplate);
    // `enemy` is the library's template and is only read here. A failed load and a missing pelvis
    // both end in the error below.
    Transform* pelvis = enemy ? enemy->transform().Find("Model/Pelvis") : nullptr;
    if (!pelvis) {
        Log::Error(std::string("BuildRagdoll: no \"Model/Pelvis\" in ") + kRagdollTemplate);
        return nullptr;
    }
    // Held until the function returns, so the copying, the switch to dynamic and the dressing all
    // fall within one batch.
    World::AwakeBatch batch(world);
    GameObject* root = world.CreateObject("Ragdoll", parent);
    root->transform().SetPosition(position);
    root->layer = pelvis->gameObject().layer;
    GameObject* bones = Instantiate(pelvis->gameObject(), &root->transform());
    // A failed copy still returns the root, so a non-null result does not prove that "Pelvis"
    // exists.
    if (!bones) return root;
    bones->name = "Pelvis";
    // Keeps the template's offset from the parent, so `position` places the root and not the
    // pelvis.
    bones->transform().SetLocalPosition(pelvis->localPosition());
    bones->transform().SetLocalRotation(pelvis->localRotation());
    // The template's bones follow the animation until the enemy dies; here they are dead from the start.
    for (Rigidbody* rb : bones->GetComponentsInChildren<Rigidbody>(true)) {
        rb->isKinematic = false;
        rb->detectCollisions = true;
    }
    for (Collider* c : bones->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    // Dressed as the enemy is, so the scene shows bodies rather than bare colliders.
    if (auto* look = enemy->GetComponentInChildren<game::MannequinLook>(true)) {
        auto* dress = root->AddComponent<game::MannequinLook>();
        dress->body = look->body;
        dress->accent = look->accent;
    }
    return root;
}

std::vector<GameObject*> BuildBoxRain(World& world, int count, float size, float spacing, float bottom)
{
    std::vector<GameObject*> out;
    // Picks a square side that needs at most four layers: 100 boxes give sqrt(25) = 5, so 25 per
    // layer. The minimum of 1 keeps the divisions below from dividing by zero.
    int side = std::max(1, int(std::ceil(std::sqrt(float(count) / 4.0f))));
    for (int i = 0; i < count; ++i) {
        // With a side of 5, box 30 is in layer 1 with k = 5, hence x = 0, z = 1.
        int layer = i / (side * side);
        int k = i % (side * side);
        int x = k % side, z = k / side;
        GameObject* go = world.CreateObject("Box");
        // A small offset per layer, so the boxes tumble as they land.
        float jitter = float(layer % 3) * 0.13f * size;
        // The shift cycles through 0, 0.13 and 0.26 of `size`, towards +x and -z, around a grid
        // centred on the origin.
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
void AddViewer(World& w, const Vector3& at, const Vector3& target)
{
    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(at);
    cam->transform().LookAt(target);
    cam->AddComponent<Camera>()->fieldOfView = 55;
    GameObject* sun = w.CreateObject("MainLight");
    sun->transform().SetEulerAngles(Vector3(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.9f;
    light->shadows = LightShadows::Hard;
    // BuildGround adds a collider and no mesh, so this plane is the floor that is seen, a hair
    // above the collider's top.
    SpawnMesh(w, "Floor", Primitives::Plane(Vector2(60, 60)), Vector3(0, 0.001f, 0), Rgb(200, 214, 190));
}
} // namespace

// Stores builders under their names; nothing is built until one is called.
void RegisterPhysicsScenes()
{
    WorldSetup::Startup().scenes["PhysicsCrates"] = [](World& w, Scene&) {
        BuildGround(w);
        AddViewer(w, {4, 3, -5}, {0, 1, 3});
        BuildCrateStack(w, {0, 0, 4}, 5, 5);
        GameObject* ball = w.CreateObject("Thrown");
        ball->transform().SetPosition({0, 1.2f, -2});
        AddConfigured<SphereCollider>(*ball, [](SphereCollider& s) { s.radius = 0.25f; });
        Rigidbody* rb = AddConfigured<Rigidbody>(*ball, [](Rigidbody& r) {
            r.mass = 5;
            // At 18 units a second, a step of 1/50 s would carry the ball 0.36 units, more than
            // its radius, so it could otherwise pass into or through a crate between steps.
            r.collisionDetectionMode = CollisionDetectionMode::Continuous;
        });
        rb->SetVelocity({0, 1.5f, 18});
    };
    WorldSetup::Startup().scenes["PhysicsRagdolls"] = [](World& w, Scene&) {
        BuildGround(w);
        AddViewer(w, {3, 2.5f, -4}, {0, 0.8f, 0});
        // Heights run from 1.0 to 5.8 and x from -0.8 to 0.8, so the bodies land one after another
        // in a pile.
        for (int i = 0; i < 5; ++i) BuildRagdoll(w, {float(i) * 0.4f - 0.8f, 1.0f + float(i) * 1.2f, 0});
    };
}

} // namespace gh
