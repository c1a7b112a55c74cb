#include "game/tools/AutoPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include "game/core/Level.h"
#include "game/tools/ToolOutput.h"
#include <cstdio>
#include "game/play/GravityGunPointer.h"
#include "game/play/GunMath.h"

namespace gh::game {
namespace {
// Metres from the camera within which a landed ragdoll is pictured: the far end of a level's roofs.
constexpr float kRagdollShotDistance = 25;
// Landed: its head slower than this (m/s) for this long. The moment is short: a ragdoll freezes a few
// seconds after death, the beam may pick it up again, and the last one's win screen covers it at once.
constexpr float kRagdollRestSpeed = 1.0f;
constexpr double kRagdollRestSeconds = 0.1;
} // namespace

void AutoPlayer::Shot(const char* name)
{
    if (shotsDir.empty()) return;
    GraphicsDevice* device = world_.GetSubsystem<GraphicsDevice>();
    if (!device) return;
    std::string path = shotsDir + "/" + name + ".png";
    std::string error;
    if (device->CaptureScreenshot(path, 1, error)) Log::Info("screenshot written to " + path);
    else Log::Error("screenshot failed: " + error);
}

void AutoPlayer::Finish(const char* how)
{
    char line[320];
    std::snprintf(line, sizeof line, "[BOT] %s: %d won, %d failed, %.1f s of play", how, levelsWon, levelsFailed, runGameSeconds_);
    std::string text = line;
    if (challengeScore >= 0) text += "; basket challenge: " + std::to_string(challengeScore) + " points";
    ProgressLine(text);
    finished_ = true;
    if (onFinished) onFinished(exitCode);
    world_.Quit();
}

void AutoPlayer::Report()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || finished_) return;
    State s = gm->currentState();
    double now = world_.time.timeAsDouble;
    const std::string scene = world_.activeScene().name();
    if (s != lastState_ || scene != lastScene_) {
        lastChange_ = now;
        lastScene_ = scene;
    } else if (now - lastChange_ > double(stuckSeconds)) {
        char line[160];
        std::snprintf(line, sizeof line, "[BOT] stuck: nothing led on for %.0f s in scene %s", now - lastChange_, scene.c_str());
        ProgressLine(line);
        exitCode = 1;
        Finish("stopped");
        return;
    }
    if (s == lastState_) return;
    int count = int(gm->Levels.size());
    if (s == State::Playing) playingSince_ = now;
    if ((s == State::Win || s == State::Fail) && lastState_ == State::Playing) {
        double seconds = now - playingSince_;
        if (gm->isChallenge) {
            // The challenge has no win of its own: a run ends when its clock runs out.
            auto* hoop = world_.FindObjectOfType<BasketChallengeLevel>();
            challengeScore = hoop ? hoop->score : 0;
            char line[160];
            std::snprintf(line, sizeof line, "[BOT] basket challenge: %d points in %.1f s", challengeScore, seconds);
            ProgressLine(line);
            lastState_ = s;
            Finish("level order done");
            return;
        }
        // A win has already moved the level index on.
        int index = s == State::Win ? gm->levelIndex - 1 : gm->levelIndex;
        std::string name = gm->level ? gm->level->LevelName : std::string("?");
        runGameSeconds_ += seconds;
        (s == State::Win ? levelsWon : levelsFailed) += 1;
        char line[256];
        std::snprintf(line, sizeof line, "[BOT] level %d of %d \"%s\": %s in %.1f s", index + 1, count, name.c_str(),
                      s == State::Win ? "won" : "failed", seconds);
        ProgressLine(line);
        if (onLevel) onLevel(index, name, s == State::Win, seconds);
    }
    // Past the last level (just won, or a save from beyond it) the challenge button leads on.
    if (gm->levelIndex >= count && count > 0 && !bot_.toChallenge) {
        bot_.toChallenge = true;
        ProgressLine("[BOT] the level order is played: on to the basket challenge");
    }
    lastState_ = s;
}

void AutoPlayer::EndFrame(World&)
{
    if (reportLevels) Report();
    if (shotsDir.empty()) return;
    GravityGunPointer* gun = world_.FindObjectOfType<GravityGunPointer>();
    if (!grabShot_ && gun && gun->HeldArrived() && gun->target->GetComponent<Enemy>()) {
        grabShot_ = true;
        Shot("grab");
    }
    if (bot_.throws > throwsSeen_) {
        throwsSeen_ = bot_.throws;
        if (!throwShot_) framesSinceThrow_ = 0;
    }
    if (framesSinceThrow_ >= 0 && ++framesSinceThrow_ == 9) {
        throwShot_ = true;
        framesSinceThrow_ = -1;
        Shot("throw");
    }
    if (!ragdollShot_) {
        // A dead ragdoll come to rest in view, whatever height its roof is at.
        bool lying = false;
        Camera* cam = Camera::main(world_);
        GameManager* gm = GameManager::Instance.get();
        // During play, before a win screen covers the view.
        if (!gm || gm->currentState() != State::Playing) cam = nullptr;
        for (Enemy* e : world_.FindObjectsOfType<Enemy>()) {
            // Held by the beam it is still, but it has not landed.
            Rigidbody* head = e->isRagdoll && !e->isAlive && !e->isGrabbed ? e->ragdollHeadBody.get() : nullptr;
            if (!head || !cam) continue;
            Vector3 v = cam->WorldToViewportPoint(head->position());
            if (Magnitude(head->velocity()) > kRagdollRestSpeed) continue;
            if (v.z > 0 && v.z < kRagdollShotDistance && v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f) lying = true;
        }
        if (!lying) firstDeathAt_ = -1;
        else if (firstDeathAt_ < 0) firstDeathAt_ = world_.time.timeAsDouble;
        if (firstDeathAt_ >= 0 && world_.time.timeAsDouble - firstDeathAt_ > kRagdollRestSeconds) {
            ragdollShot_ = true;
            Shot("ragdoll");
        }
    }
}

} // namespace gh::game
