#include "game/tools/ScriptedThrower.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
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

void ScriptedThrower::BeforeFrame()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    ++phaseFrames_;
    if (gm->currentState() == State::Start) {
        // The first tap starts the level; tap the sky so the gun finds nothing.
        Screen& screen = world_.Sub<Screen>();
        Vector2 sky(0.5f * float(screen.width), 0.97f * float(screen.height));
        if (phase_ == Phase::Idle && phaseFrames_ > 2) {
            Press(sky);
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
        // Won or lost: tap now and then to go on.
        State s = gm->currentState();
        if ((s == State::Win || s == State::Fail) && phaseFrames_ % 90 == 89) {
            Screen& screen = world_.Sub<Screen>();
            Vector2 at(0.5f * float(screen.width), 0.5f * float(screen.height));
            Press(at);
            Release();
            --presses;
        }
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
