// A tiny physics world for tests: a fixed step of 0.02 s, one frame per step, and builders for
// the few shapes the tests need.
#pragma once
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include <gtest/gtest.h>

namespace gh::test {

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    PhysicsWorld& physics = world.Sub<PhysicsWorld>();

    // One frame of exactly one fixed step.
    void Step(int steps = 1) { world.RunFrames(steps, world.time.fixedDeltaTime); }

    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, float mass, int layer = 0)
    {
        GameObject* go = world.CreateObject(name);
        go->layer = layer;
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        // Settings go in before the body is made, as a template would set them.
        if (mass > 0) {
            auto rb = MakeComponent<Rigidbody>();
            rb->mass = mass;
            go->AddComponent(std::move(rb));
        }
        return go;
    }
    GameObject* Ball(const std::string& name, const Vector3& position, float radius, float mass, int layer = 0)
    {
        GameObject* go = world.CreateObject(name);
        go->layer = layer;
        go->transform().SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        if (mass > 0) {
            auto rb = MakeComponent<Rigidbody>();
            rb->mass = mass;
            go->AddComponent(std::move(rb));
        }
        return go;
    }
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, 0); }
};

} // namespace gh::test
