// The last seconds of a challenge run, made heard and seen: a tick on each of the final whole seconds,
// and the timer bar turning red and pulsing with it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gh {
class FeedbackPlayer;
class ShapeRectangle;
} // namespace gh

namespace gh::game {

class TimerUI;

class ChallengeCountdown : public Component {
public:
    Ref<TimerUI> timer;
    Ref<FeedbackPlayer> tickFeedback;
    Ref<ShapeRectangle> bar;
    Color warningColor = Rgb(255, 84, 72);
    int warnSeconds = 5;

    void Start() override;
    void Update() override;
    // Seconds left on the clock, or -1 before the run starts.
    float SecondsLeft() const;
    int ticks() const { return ticks_; }

private:
    Color calm_{1.0f};
    int lastWhole_ = 1 << 30;
    int ticks_ = 0;
};

} // namespace gh::game
