#include "game/tools/ScriptedThrower.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/tools/BotButtons.h"
#include "game/play/Bullet.h"
#include "game/play/Enemy.h"
#include "game/play/GravityGunPointer.h"
#include "game/play/GunMath.h"
#include "game/play/Player.h"

namespace gh::game {

ScriptedThrower::ScriptedThrower(World& world) : world_(world), source_(std::make_shared<LiveInputSource>())
{
    world_.Sub<Input>().SetSource(source_);
}

ScriptedThrower::~ScriptedThrower() = default;

bool ScriptedThrower::ScreenPointOf(const GameObject& target, Vector2& out) const
{
    Camera* cam = Camera::main(world_);
    if (!cam) return false;
    Vector3 p = target.transform().position();
    if (target.GetComponent<Enemy>()) p.y += 1.1f; // aim at the chest, not the feet
    Vector3 s = cam->WorldToScreenPoint(p);
    Screen& screen = world_.Sub<Screen>();
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(screen.width) || s.y > float(screen.height)) return false;
    out = Vector2(s.x, s.y);
    return true;
}

GameObject* ScriptedThrower::PickTarget() const
{
    Vector3 body = Player::BodyPoint(world_);
    GameObject* best = nullptr;
    float bestDistance = 1e30f;
    Vector2 unused;
    // A bullet on its way is the first thing to deal with.
    for (Bullet* b : world_.FindObjectsOfType<Bullet>()) {
        if (b->isHit || !b->gameObject().CompareTag("CanGrab") || !ScreenPointOf(b->gameObject(), unused)) continue;
        float d = Distance(b->transform().position(), body);
        if (d < bestDistance) {
            bestDistance = d;
            best = &b->gameObject();
        }
    }
    if (best) return best;
    for (Enemy* e : world_.FindObjectsOfType<Enemy>()) {
        if (!e->isAlive || !e->gameObject().CompareTag("CanGrab") || !ScreenPointOf(e->gameObject(), unused)) continue;
        float d = Distance(e->transform().position(), body);
        if (d < bestDistance) {
            bestDistance = d;
            best = &e->gameObject();
        }
    }
    return best;
}

void ScriptedThrower::Press(Vector2 at)
{
    pointer_ = at;
    source_->Push(PlatformEvent::MouseMove(at));
    source_->Push(PlatformEvent::MouseDown(0, at));
    ++presses;
}

void ScriptedThrower::Release()
{
    source_->Push(PlatformEvent::MouseUp(0, pointer_));
}

bool ScriptedThrower::TapWayOn()
{
    // A tap pressed last frame is let go now, like a finger lifting.
    if (wayOnReleasePending_) {
        wayOnReleasePending_ = false;
        Release();
        return true;
    }
    WayOn way;
    GameManager* gm = GameManager::Instance.get();
    bool playing = gm && (gm->currentState() == State::Playing || gm->currentState() == State::Start);
    // During play only an advert card can stand in the way; the level's own buttons are left alone.
    bool card = world_.FindObjectOfType<AdvertCard>() || world_.FindObjectOfType<ConsentCard>();
    bool found = FindWayOn(world_, way) && (!playing || card);
    if (AdvertCard* advert = world_.FindObjectOfType<AdvertCard>()) advert->autoClose = false; // the finger closes it
    if (!found) {
        wayOnSeenFrames_ = 0;
        return card;
    }
    if (way.name != wayOnName_) {
        wayOnName_ = way.name;
        wayOnSeenFrames_ = 0;
    }
    // A player reads the screen before pressing on: a button is pressed once it has shown a moment.
    if (++wayOnSeenFrames_ < wayOnDelayFrames) return true;
    if (phase_ == Phase::Holding) Release();
    phase_ = Phase::Idle;
    wayOnSeenFrames_ = 0;
    Press(way.at);
    --presses;
    ++wayOnTaps;
    wayOnReleasePending_ = true;
    Log::Info("[BOT] PRESS " + way.name);
    return true;
}

void ScriptedThrower::BeforeFrame()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    ++phaseFrames_;
    if (TapWayOn()) return;
    if (gm->currentState() == State::Start) {
        // The first tap starts the level: somewhere no screen button covers, high in the sky so the
        // gun finds nothing to pull.
        Vector2 free;
        if (phase_ == Phase::Idle && phaseFrames_ > 2 && FreeTapPoint(world_, free)) {
            Press(free);
            --presses;
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        } else if (phase_ == Phase::Resting && phaseFrames_ == 1) {
            Release();
        } else if (phase_ == Phase::Resting && phaseFrames_ > restFrames) {
            phase_ = Phase::Idle;
            phaseFrames_ = 0;
        }
        return;
    }
    if (gm->currentState() != State::Playing) {
        if (phase_ == Phase::Holding) Release();
        phase_ = Phase::Idle;
        return;
    }
    GravityGunPointer* gun = world_.FindObjectOfType<GravityGunPointer>();
    switch (phase_) {
    case Phase::Idle: {
        GameObject* t = PickTarget();
        Vector2 at;
        if (t && ScreenPointOf(*t, at)) {
            aimed_ = t;
            Press(at);
            phase_ = Phase::Holding;
            phaseFrames_ = 0;
        }
        break;
    }
    case Phase::Holding: {
        bool held = gun && gun->target;
        bool arrived = held && gun->FloatPoint
                       && Distance(gun->target->transform().position(), gun->FloatPoint->transform().position()) < GunThrow::kArrivedDistance;
        if (arrived || (!held && phaseFrames_ > giveUpFrames)) {
            Release();
            if (arrived) ++throws;
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        } else if (!held) {
            // Follow a moving target with the finger until the beam catches it.
            // After the press step the beam follows the dragged aim, not the finger: put the finger where
            // the dragged aim lands on the target.
            Vector2 at;
            if (aimed_ && gun && ScreenPointOf(*aimed_, at)) {
                Screen& screen = world_.Sub<Screen>();
                Vector2 s = gun->mouseStart;
                Vector2 p(s.x + (at.x - s.x) / 1.5f, s.y + (at.y - 0.3f * float(screen.height) - 0.5f * s.y) / 2.5f);
                pointer_ = p;
                source_->Push(PlatformEvent::MouseMove(p));
            }
        }
        break;
    }
    case Phase::Resting:
        if (phaseFrames_ > restFrames) {
            phase_ = Phase::Idle;
            phaseFrames_ = 0;
        }
        break;
    }
}

} // namespace gh::game
