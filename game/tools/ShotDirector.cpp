/*
 * Start reads the environment setting once and arms the component. Update then waits until game
 * time reaches the requested moment, acts in a single frame and sets done_ so that it never acts
 * twice. A win goes through the OnDie event of each living enemy under the level, while a fail
 * only raises the player's isDead flag.
 */
#include "game/tools/ShotDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/play/Level.h"
#include "game/play/LevelContracts.h"
#include <cstdlib>

namespace gh::game {

GH_REFLECT(ShotDirector) {}

// "Win:2.5" gives 2.5 seconds; "Win" and "Win:" give 1. The state is written before the time is
// checked, so the outputs count only when this returns true.
bool ShotDirector::Parse(const std::string& text, State& state, float& seconds)
{
    std::string name = text, time;
    if (size_t colon = text.find(':'); colon != std::string::npos) {
        name = text.substr(0, colon);
        time = text.substr(colon + 1);
    }
    if (name == "Playing") state = State::Playing;
    else if (name == "Win") state = State::Win;
    else if (name == "Fail") state = State::Fail;
    else return false;
    seconds = 1;
    if (!time.empty()) {
        char* end = nullptr;
        seconds = std::strtof(time.c_str(), &end);
        // strtof stops at the first character it cannot use, so "2x" leaves end on the x and is
        // refused.
        if (!end || *end != '\0' || seconds < 0) return false;
    }
    return true;
}

void ShotDirector::Start()
{
    const char* setting = std::getenv("GRAVHAND_SHOT");
    if (!setting || !*setting) return;
    armed_ = Parse(setting, target_, at_);
    // One nominal frame of game time per rendered frame, however slowly the frames are drawn, so a
    // shot after N frames shows the same moment every run.
    if (armed_) world().time.maximumDeltaTime = 1.0f / 60;
    if (!armed_) Log::Warning(std::string("GRAVHAND_SHOT \"") + setting + "\" is not Playing, Win or Fail with an optional :SECONDS; ignored");
}

void ShotDirector::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!armed_ || done_ || !gm || time().time < at_) return;
    if (gm->currentState() == State::Start) gm->SetState(State::Playing);
    if (target_ == State::Win && gm->level) {
        for (CountedEnemy* e : gm->level->gameObject().GetComponentsInChildren<CountedEnemy>(true))
            if (e->isAlive) {
                // Cleared before the event, so listeners already see a dead enemy.
                e->isAlive = false;
                e->OnDie.Invoke();
            }
    }
    if (target_ == State::Fail)
        if (auto* life = dynamic_cast<PlayerLife*>(gm->player.get())) life->isDead = true;
    done_ = true;
}

} // namespace gh::game
