/*
 * Derives the remaining time from the timer's start and earned seconds, and turns it into a
 * warning colour, a tick sound and a punch of the bar. Update compares the rounded-up seconds with
 * those of the previous running frame, so a tick falls on a change and not on every frame.
 */
#include "game/challenge/ChallengeCountdown.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "game/core/GameManager.h"
#include "game/rewards/PlayerItemWidgets.h"
#include <cmath>

namespace gh::game {

GH_REFLECT(ChallengeCountdown)
{
    t.Field("timer", &ChallengeCountdown::timer);
    t.Field("tickFeedback", &ChallengeCountdown::tickFeedback);
    t.Field("bar", &ChallengeCountdown::bar);
    t.Field("warningColor", &ChallengeCountdown::warningColor);
    t.Field("warnSeconds", &ChallengeCountdown::warnSeconds);
}

void ChallengeCountdown::Start()
{
    if (bar) calm_ = bar->color;
}

float ChallengeCountdown::SecondsLeft() const
{
    if (!timer || timer->startTime <= 0) return -1;
    // Started at 100 with 3 earned seconds, at time 110 the run has used 110 - 100 - 3 = 7
    // seconds.
    return TimerUI::kSeconds - (time().time - timer->startTime - timer->extraTime);
}

void ChallengeCountdown::Update()
{
    GameManager* gm = GameManager::Instance.get();
    float left = SecondsLeft();
    bool running = left > 0 && gm && gm->currentState() == State::Playing;
    if (!running) {
        if (bar && left < 0) bar->color = calm_;
        return;
    }
    // Rounding up makes 4.2 count as 5, so the warning begins when exactly warnSeconds are left.
    int whole = int(std::ceil(left));
    bool warning = whole <= warnSeconds;
    if (bar) bar->color = warning ? warningColor : calm_;
    // A point scored in the warning adds a second: the count goes up again without a tick.
    if (warning && whole < lastWhole_) {
        ++ticks_;
        if (tickFeedback) tickFeedback->PlayFeedbacks();
        if (bar) Tween::PunchScale(bar->transform(), Vector3(0.04f, 0.35f, 0), 0.3f, 4, 0.5f);
    }
    // Stored outside the warning as well, so after a point lifts the count from 3 to 4, the next
    // drop to 3 ticks again.
    lastWhole_ = whole;
}

} // namespace gh::game
