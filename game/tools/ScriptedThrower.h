// A scripted player for headless runs (tests, benchmarks, screenshots): it presses on the most urgent
// thing to grab (a bullet flying at the player, else the nearest living enemy), holds until the gun has
// pulled it to the hand, and releases to throw it. Everything goes through the real pointer input.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <memory>

namespace gh {
class GameObject;
class LiveInputSource;
class World;
} // namespace gh

namespace gh::game {

class ScriptedThrower {
public:
    explicit ScriptedThrower(World& world);
    ~ScriptedThrower();

    // Decides this frame's pointer events; call before each World::Frame.
    void BeforeFrame();

    int presses = 0;
    int throws = 0;
    // Frames between a throw and the next press.
    int restFrames = 8;
    // A press that grabs nothing is let go after this many frames.
    int giveUpFrames = 45;

private:
    enum class Phase { Idle, Holding, Resting };
    GameObject* PickTarget() const;
    bool ScreenPointOf(const GameObject& target, Vector2& out) const;
    void Press(Vector2 at);
    void Release();

    World& world_;
    std::shared_ptr<LiveInputSource> source_;
    Phase phase_ = Phase::Idle;
    int phaseFrames_ = 0;
    Vector2 pointer_{0, 0};
    Ref<GameObject> aimed_;
};

} // namespace gh::game
