// Test components that write every lifecycle step they receive into one journal, so a test can check
// the order of steps across a whole scene.
#pragma once
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <functional>
#include <string>
#include <vector>

namespace gh::test {

// Steps as "label.Step", in the order they ran.
std::vector<std::string>& Journal();
// Position of the first entry equal to `entry`, or -1.
int IndexOf(const std::string& entry);
int CountOf(const std::string& entry);

class Probe : public Component {
public:
    std::string label = "probe";
    int count = 0;
    float speed = 1.0f;
    Ref<GameObject> target;
    Ref<Probe> partner;
    EventList<> onPing;
    std::vector<int> numbers;

    // Hooks for a test to act inside a step.
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy, onDisable;
    // Seen at Awake: what the references pointed at (the copy or the original) when Awake ran.
    GameObject* targetAtAwake = nullptr;
    Probe* partnerAtAwake = nullptr;
    int pings = 0;
    int lastPingArg = 0;

    void Awake() override;
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override;
    void Update() override;
    void FixedUpdate() override { Journal().push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
    void OnDisable() override;
    void OnDestroy() override;
    void Ping() { ++pings; }
    void PingWith(int arg) { ++pings; lastPingArg = arg; }
};

// A quiet component: no journal entries; counts its updates (benchmarks, big scenes).
class TickCounter : public Component {
public:
    int updates = 0;
    Ref<TickCounter> next;
    void Update() override { ++updates; }
};

// Hands out a fresh journal per test.
struct JournalScope {
    JournalScope() { Journal().clear(); }
    ~JournalScope() { Journal().clear(); }
};

} // namespace gh::test
