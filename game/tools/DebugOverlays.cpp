/*
 * Shows the running game's state and speed to a developer and opens the developer menu. DebugInfo
 * and FpsCounter rebuild their text on a timer, so the string work is not repeated on each frame.
 * SecretDebugButton gets its taps through UiTouchFallback: Awake installs OpenSecretButton there,
 * which looks for the component on the touched object and calls OnTouch. The reflection blocks
 * register fields and methods under the names given as strings.
 */
#include "game/tools/DebugOverlays.h"
#include "engine/core/Format.h"
#include "game/ui/UiTouchDispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/FrameMeter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/GravityGunPointer.h"
#include "game/core/Level.h"
#include "game/play/Player.h"
#include <cmath>
#include <cstdio>

namespace gh::game {

GH_REFLECT(DebugInfo)
{
    t.Field("debugText", &DebugInfo::debugText);
    t.Field("refreshTime", &DebugInfo::refreshTime);
}

GH_REFLECT(SecretDebugButton)
{
    t.Method("OnTouch", &SecretDebugButton::OnTouch);
    t.Method("resetClickCount", &SecretDebugButton::resetClickCount);
}

GH_REFLECT(FpsCounter)
{
    t.Field("_fpsText", &FpsCounter::_fpsText);
    t.Field("_hudRefreshRate", &FpsCounter::_hudRefreshRate);
}

// ---- DebugInfo ----------------------------------------------------------------------------------

void DebugInfo::Start()
{
    // The first text is written one refreshTime after the start, since Update returns early until
    // then.
    nextUpdateTime = time().time + refreshTime;
    levelGroup = world().Sub<PlayerPrefs>().GetString("levelGroup", "");
}

void DebugInfo::Update()
{
    if (time().time < nextUpdateTime) return;
    if (debugText) debugText->text = Compose();
    nextUpdateTime = time().time + refreshTime;
}

std::string DebugInfo::Compose() const
{
    // Looked up anew for each text, so the overlay copes with a manager that appears late or goes
    // away.
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return "STATE:none";
    std::string s = std::string("STATE:") + EnumToString(gm->currentState());
    if (Level* level = gm->level.get()) {
        s += "\nLEVEL NAME:" + level->gameObject().name;
        s += "\nENEMIES: " + std::to_string(level->killedEnemies) + "/" + std::to_string(level->totalEnemies);
    }
    if (Component* player = gm->player.get()) {
        std::string target;
        // The manager holds the player as a plain Component, so both views of it here are casts.
        // With no gun or nothing held, the target line stays blank after its label.
        if (auto* p = dynamic_cast<Player*>(player); p && p->gravityGun)
            if (GameObject* held = p->gravityGun->target.get()) target = held->name + " (GameObject)";
        auto* life = dynamic_cast<PlayerLife*>(player);
        s += "\nPLAYER TARGET:" + target;
        s += std::string("\nPLAYER DEAD:") + TrueFalse(life && life->isDead);
    }
    s += "\n FPS:" + FormatFloat(gm->fps);
    s += "\n RENDERSCALE:" + FormatFloat(world().Sub<RenderSettings>().renderScale);
    s += "\n IN-WORLD ADS VIEWED:" + std::to_string(gm->TotalInWorldAdImpressions);
    return s;
}

// ---- SecretDebugButton --------------------------------------------------------------------------

void SecretDebugButton::OnTouch()
{
    Log::Info("CLICK!!");
    // Only the first tap starts the timer. Taps at 0, 0.4, 0.9 and 1.4 s bring the count to 4 and
    // open the menu; had the last come at 1.6 s, the reset at 1.5 s would have made it the first
    // of a new series.
    if (debugClickCount == 0) Invoke("resetClickCount", [this] { resetClickCount(); }, kSeriesSeconds);
    ++debugClickCount;
    if (debugClickCount > 3) {
        // One menu per series: the taps that follow start a new one.
        debugClickCount = 0;
        // Left pending, the finished series' reset would fire during the next series and wipe its
        // count.
        CancelInvoke("resetClickCount");
        if (GameManager* gm = GameManager::Instance.get()) gm->DebugMenu();
        else Log::Warning("SecretDebugButton: no game core to open the developer menu with");
    }
}

void SecretDebugButton::resetClickCount() { debugClickCount = 0; }

void SecretDebugButton::Awake() { world().Sub<UiTouchFallback>().offer = OpenSecretButton; }

void OpenSecretButton(GameObject& touched)
{
    if (auto* secret = touched.GetComponent<SecretDebugButton>()) secret->OnTouch();
}

// ---- FpsCounter ---------------------------------------------------------------------------------

int FpsCounter::frameRate() const { return smoothed_ > 0 ? int(std::floor(1.0 / smoothed_)) : 0; }

void FpsCounter::Update()
{
    double dt = double(time().unscaledDeltaTime);
    if (dt > 0) {
        // The smoothing of a few frames keeps one slow frame from making the number jump.
        smoothed_ = smoothed_ > 0 ? smoothed_ + (dt - smoothed_) * 0.2 : dt;
        window_.push_back(dt * 1000.0);
    }
    // _timer starts at 0, so the first update with a positive time already refreshes the text.
    if (time().unscaledTime <= _timer) return;
    // With no frame times gathered, the previous median and percentile stay on show.
    if (!window_.empty()) {
        medianMs_ = float(FrameMeter::Percentile(window_, 0.5));
        p95Ms_ = float(FrameMeter::Percentile(window_, 0.95));
        window_.clear();
    }
    if (_fpsText) {
        char line[96];
        std::snprintf(line, sizeof line, "FPS: %d\n%.1f ms median, %.1f ms p95", frameRate(), double(medianMs_), double(p95Ms_));
        _fpsText->text = line;
    }
    _timer = time().unscaledTime + _hudRefreshRate;
}

} // namespace gh::game
