// A scripted player for headless runs (tests, benchmarks, screenshots): it presses on the most urgent
// thing to grab (a bullet flying at the player, else the nearest living enemy), holds until the gun has
// pulled it to the hand, and releases to throw it. Everything goes through the real pointer input.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <memory>
#include <string>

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
    // Frames a way-on button (next level, restart, an advert's close) shows before it is pressed.
    int wayOnDelayFrames = 40;
    int wayOnTaps = 0;

private:
    enum class Phase { Idle, Holding, Resting };
    // Presses the button that leads on from a win, fail, advert or menu screen; true while one is
    // being dealt with (nothing else is pressed then).
    bool TapWayOn();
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
    std::string wayOnName_;
    int wayOnSeenFrames_ = 0;
    bool wayOnReleasePending_ = false;
};

} // namespace gh::game
