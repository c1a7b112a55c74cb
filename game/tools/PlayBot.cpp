#include "game/tools/PlayBot.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/core/GameManager.h"
#include "game/play/Bullet.h"
#include "game/play/Enemy.h"
#include "game/play/GravityGunPointer.h"
#include "game/play/GunMath.h"
#include "game/play/Hazards.h"
#include "game/core/Level.h"
#include "game/play/Player.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/tools/BotButtons.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gh::game {
namespace {

// How near a flight must pass the upright line through an enemy's body to count as a hit, and how far
// that line reaches up and down from the chest.
constexpr float kHitRadius = 0.5f;
constexpr float kBodyHalfHeight = 0.7f;
// The finger positions tried for a throw: a grid over the screen.
constexpr int kGridX = 18, kGridY = 32;
constexpr float kFlightStep = 0.02f, kFlightSeconds = 2.5f;
// A hazard nearer the player than this is dealt with before any enemy (a saw on its path covers it in
// some 4 s).
constexpr float kHazardReach = 9.0f;
// A bullet on course this near the player (under a second at the levels' speeds) is caught before
// anything else, even by dropping what the hand holds.
constexpr float kBulletCloseMetres = 9.0f;

Component* AsComponent(CountedEnemy* e) { return dynamic_cast<Component*>(e); }

// Whether a bullet's straight flight passes close enough to the player's body point to strike it: the
// bullet strikes within 0.5 m of it, and its steps may land a little either side.
bool OnCourse(const Bullet& bullet, const Vector3& body)
{
    Vector3 p = bullet.transform().position(), dir = -bullet.transform().forward();
    float along = glm::dot(body - p, dir);
    return along > 0 && Distance(p + dir * along, body) < 0.7f;
}

// Every enemy still to kill, the level's own and those spawned beside it.
std::vector<GameObject*> LivingEnemies(World& world)
{
    std::vector<GameObject*> out;
    auto add = [&](GameObject* g) {
        if (g && g->activeInHierarchy() && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    };
    for (Enemy* e : world.FindObjectsOfType<Enemy>())
        if (e->isAlive) add(&e->gameObject());
    if (GameManager* gm = GameManager::Instance.get(); gm && gm->level)
        for (CountedEnemy* e : gm->level->gameObject().GetComponentsInChildren<CountedEnemy>())
            if (e->isAlive)
                if (Component* c = AsComponent(e)) add(&c->gameObject());
    return out;
}

bool CanGrab(const GameObject& g) { return g.CompareTag("CanGrab") && g.GetComponent<Rigidbody>(); }

// Something thrown is left to land: catching it again mid-air would undo the throw.
bool InFlight(const GameObject& g)
{
    if (const auto* enemy = g.GetComponent<Enemy>(); enemy && enemy->isFalling) return true;
    if (g.GetComponent<Bullet>()) return false;
    const auto* body = g.GetComponent<Rigidbody>();
    return body && !body->isKinematic && Magnitude(body->velocity()) > 3;
}

// In the basket challenge: a point a little above the hoop's centre, so the throw drops through it.
bool HoopAim(World& world, Vector3& at)
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->isChallenge) return false;
    auto* hoop = world.FindObjectOfType<BasketChallengeLevel>();
    if (!hoop) return false;
    const auto* sphere = hoop->gameObject().GetComponent<SphereCollider>();
    at = (sphere ? hoop->transform().TransformPoint(sphere->center) : hoop->transform().position()) + Vector3(0, 0.5f, 0);
    return true;
}

} // namespace

PlayBot::PlayBot(World& world) : world_(world), source_(std::make_shared<LiveInputSource>())
{
    world_.Sub<Input>().SetSource(source_);
}

PlayBot::~PlayBot() = default;

void PlayBot::SetHandicap(const Handicap& handicap, uint64_t seed)
{
    handicap_ = handicap;
    handicapped_ = true;
    rng_ = Random::Named(seed, "handicap");
    waitFrames_ = 0;
    waitFor_ = nullptr;
    correctFrames_ = 0;
}

int PlayBot::ReactionFrames()
{
    return std::max(1, int(60.0f * rng_.Range(handicap_.reactionMinSeconds, handicap_.reactionMaxSeconds)));
}

Vector2 PlayBot::Err(Vector2 aimed, float share)
{
    if (!handicapped_) return aimed;
    Screen& sc = world_.Sub<Screen>();
    float radius = share * float(sc.width);
    // Uniform over a disc: the square root keeps the centre from crowding.
    float r = radius * std::sqrt(rng_.value()), a = rng_.Range(0.0f, 6.2831853f);
    Vector2 p = aimed + Vector2(r * std::cos(a), r * std::sin(a));
    return Vector2(std::clamp(p.x, 0.0f, float(sc.width)), std::clamp(p.y, 0.0f, float(sc.height)));
}

void PlayBot::Press(Vector2 at)
{
    pointer_ = at;
    source_->Push(PlatformEvent::MouseMove(at));
    source_->Push(PlatformEvent::MouseDown(0, at));
}

void PlayBot::Move(Vector2 to)
{
    pointer_ = to;
    source_->Push(PlatformEvent::MouseMove(to));
}

void PlayBot::Release() { source_->Push(PlatformEvent::MouseUp(0, pointer_)); }

// ---- between levels ---------------------------------------------------------------------------

bool PlayBot::TapWayOn()
{
    // A tap pressed last frame is let go now, like a finger lifting.
    if (releasePending_) {
        releasePending_ = false;
        Release();
        return true;
    }
    if (!goOn) return false;
    GameManager* gm = GameManager::Instance.get();
    bool playing = gm && (gm->currentState() == State::Playing || gm->currentState() == State::Start);
    bool card = world_.FindObjectOfType<AdvertCard>() || world_.FindObjectOfType<ConsentCard>();
    // Past the end of the order, the start screen's challenge button is the way on.
    bool challengeButton = toChallenge && gm && gm->currentState() == State::Start && !gm->isChallenge;
    // During a level only a card can stand in the way; the level's own buttons are left alone.
    WayOn way;
    bool found = (!playing || card || challengeButton) && FindWayOn(world_, way, toChallenge);
    if (AdvertCard* advert = world_.FindObjectOfType<AdvertCard>()) advert->autoClose = false; // the finger closes it
    if (!found) {
        wayOnSeenFrames_ = 0;
        return card;
    }
    if (way.name != wayOnName_) {
        wayOnName_ = way.name;
        wayOnSeenFrames_ = 0;
    }
    if (++wayOnSeenFrames_ < wayOnDelayFrames) return true;
    if (phase_ == Phase::Pulling || phase_ == Phase::Aiming || phase_ == Phase::Charging) Release();
    phase_ = Phase::Idle;
    wayOnSeenFrames_ = 0;
    Press(way.at);
    releasePending_ = true;
    ++wayOnTaps;
    Log::Info("[BOT] PRESS " + way.name);
    return true;
}

// ---- seeing the level -------------------------------------------------------------------------

Vector3 PlayBot::AimPointOf(const GameObject& object) const
{
    Vector3 p = object.transform().position();
    if (const auto* enemy = object.GetComponent<Enemy>(); enemy && !enemy->isRagdoll)
        p.y += 1.1f * object.transform().lossyScale().y; // the chest, not the feet
    return p;
}

bool PlayBot::Sees(const GameObject& object, const Vector3& point, Vector2& screen, const GameObject* ignore) const
{
    Camera* cam = Camera::main(world_);
    if (!cam) return false;
    Vector3 s = cam->WorldToScreenPoint(point);
    Screen& sc = world_.Sub<Screen>();
    const float margin = 4;
    if (s.z <= 0 || s.x < margin || s.y < margin || s.x > float(sc.width) - margin || s.y > float(sc.height) - margin) return false;
    screen = Vector2(s.x, s.y);
    Vector3 from = cam->transform().position();
    Vector3 to = point - from;
    float distance = Magnitude(to);
    if (distance < 1e-4f) return true;
    // The nearest thing on the line of sight that is neither the object nor what the hand holds.
    Ray ray{from, to / distance};
    for (const RaycastHit& hit : Physics::RaycastAll(world_, ray, distance + 0.5f, Physics::DefaultRaycastLayers)) {
        GameObject* g = hit.gameObject();
        if (!g || g == &object || g->transform().IsChildOf(object.transform())) continue;
        if (ignore && (g == ignore || g->transform().IsChildOf(ignore->transform()))) continue;
        if (hit.distance < distance - 0.3f) return false;
    }
    return true;
}

bool PlayBot::BulletClosingIn() const
{
    const Vector3 body = Player::BodyPoint(world_);
    for (Bullet* b : world_.FindObjectsOfType<Bullet>()) {
        Vector2 s;
        if (b->isHit || !OnCourse(*b, body) || Distance(b->transform().position(), body) > kBulletCloseMetres) continue;
        if (Sees(b->gameObject(), b->transform().position(), s)) return true;
    }
    return false;
}

GameObject* PlayBot::PickTarget(Vector2& at) const
{
    Vector3 body = Player::BodyPoint(world_);
    GameObject* best = nullptr;
    float bestScore = 1e30f;
    auto consider = [&](GameObject& g, float score) {
        Vector2 s;
        if (score >= bestScore || !CanGrab(g) || InFlight(g) || !Sees(g, AimPointOf(g), s)) return;
        best = &g;
        bestScore = score;
        at = s;
    };
    // A bullet on its way to the player is the first thing to deal with.
    for (Bullet* b : world_.FindObjectsOfType<Bullet>()) {
        if (b->isHit) continue;
        Vector3 p = b->transform().position();
        float d = Distance(p, body);
        Rigidbody* rb = b->gameObject().GetComponent<Rigidbody>();
        bool coming = !rb || glm::dot(rb->velocity(), body - p) > 0;
        // Played perfectly, a bullet whose line passes the player by is left alone; a person cannot
        // tell, and goes for every bullet coming.
        if (!handicapped_ && !OnCourse(*b, body)) continue;
        if (coming && d < 14) consider(b->gameObject(), d - 100);
    }
    // So is a hazard closing in on the player (a saw on its path): it strikes whatever else is going on.
    for (Dangerous* d : world_.FindObjectsOfType<Dangerous>()) {
        if (d->isHit) continue;
        float distance = Distance(d->transform().position(), body);
        if (distance < kHazardReach) consider(d->gameObject(), distance - 50);
    }
    if (best) return best;
    // Then the enemies, nearest first: those close to the player strike soonest.
    std::vector<GameObject*> living = LivingEnemies(world_);
    for (GameObject* g : living) consider(*g, Distance(g->transform().position(), body));
    if (best || living.empty()) return best;
    // No enemy in reach of the beam: a loose prop near one, to throw at it.
    for (auto* prop : world_.FindObjectsOfType<Grabbable>()) {
        GameObject& g = prop->gameObject();
        if (g.GetComponent<Enemy>() || g.GetComponent<Bullet>() || prop->isGrabbed) continue;
        float nearest = 1e30f;
        for (GameObject* e : living) nearest = std::min(nearest, Distance(e->transform().position(), g.transform().position()));
        consider(g, nearest + 0.2f * Distance(g.transform().position(), body));
    }
    return best;
}

// ---- planning a throw ---------------------------------------------------------------------------

std::vector<Vector3> PlayBot::Flight(const GravityGunPointer& gun, const Rigidbody& held, Vector2 pointer, bool charged) const
{
    std::vector<Vector3> path;
    Camera* cam = gun.cam.get();
    if (!cam) cam = Camera::main(world_);
    if (!cam || !gun.LookAt || !gun.FloatPoint) return path;
    Screen& screen = world_.Sub<Screen>();
    const float W = float(screen.width), H = float(screen.height);
    // The hand turns to the aim point the finger gives; the float point turns with it.
    GunAim::Drag drag = GunAim::DragTerms(pointer, gun.mouseStart, W, H);
    Vector2 follow = GunAim::FollowPoint(drag, gun.grabDirectOffset, W, H);
    Vector3 aim = GunAim::ClampAimPoint(cam->ScreenToWorldPoint(Vector3(follow, 3.0f)));
    const Transform& pivot = gun.LookAt->transform();
    const Transform& fp = gun.FloatPoint->transform();
    Quaternion now = pivot.rotation();
    Quaternion inverse = glm::inverse(now);
    Vector3 offset = inverse * (fp.position() - pivot.position());
    Quaternion fpRelative = inverse * fp.rotation();
    Vector3 toAim = aim - pivot.position();
    if (SqrMagnitude(toAim) < 1e-8f) return path;
    Quaternion turned = LookRotation(toAim, Vec3::up) * GunAim::HandTwist();
    Vector3 start = pivot.position() + turned * offset;
    Vector3 direction = -((turned * fpRelative) * Vec3::forward);
    if (charged) {
        GameManager* gm = GameManager::Instance.get();
        direction *= GunCharge::ThrowMultiplier(gm ? gm->chargeAbilityForce : 0);
    }
    Vector3 v = GunThrow::Impulse(direction, gun.LaunchSpeed) / std::max(0.01f, held.mass);
    Vector3 g = Physics::gravity(world_);
    float keep = std::pow(std::clamp(1.0f - held.drag, 0.0f, 1.0f), kFlightStep);
    Vector3 p = start;
    path.push_back(p);
    for (float t = 0; t < kFlightSeconds; t += kFlightStep) {
        v += g * kFlightStep;
        v *= keep;
        p += v * kFlightStep;
        path.push_back(p);
        if (p.y < -12) break;
    }
    return path;
}

float PlayBot::Miss(const GravityGunPointer& gun, const Rigidbody& held, Vector2 pointer, const Plan& aim) const
{
    std::vector<Vector3> path = Flight(gun, held, pointer, aim.charged);
    float miss = 1e30f;
    for (size_t i = 1; i < path.size(); ++i) {
        // Sub-steps of each flight step against the upright line of the aimed body.
        Vector3 a = path[i - 1], b = path[i];
        for (int k = 0; k < 4; ++k) {
            Vector3 p = a + (b - a) * (float(k) / 4);
            Vector3 q(aim.aimAt.x, std::clamp(p.y, aim.aimAt.y - aim.halfHeight, aim.aimAt.y + aim.halfHeight), aim.aimAt.z);
            miss = std::min(miss, Distance(p, q));
        }
        if (b.y < aim.aimAt.y - 3) break;
    }
    return miss;
}

PlayBot::Plan PlayBot::PlanThrow(const GravityGunPointer& gun, const Rigidbody& held, const Vector3& aimAt, float halfHeight,
                                 bool charged) const
{
    Plan best;
    best.aimAt = aimAt;
    best.halfHeight = halfHeight;
    best.charged = charged;
    Screen& screen = world_.Sub<Screen>();
    const float W = float(screen.width), H = float(screen.height);
    auto tryPointer = [&](Vector2 pointer) {
        pointer = Vector2(std::clamp(pointer.x, 0.0f, W), std::clamp(pointer.y, 0.0f, H));
        float miss = Miss(gun, held, pointer, best);
        if (miss < best.miss) {
            best.miss = miss;
            best.pointer = pointer;
        }
    };
    // A coarse sweep of the screen, then two finer ones around the best finger position.
    for (int ix = 0; ix <= kGridX; ++ix)
        for (int iy = 0; iy <= kGridY; ++iy) tryPointer(Vector2(W * float(ix) / kGridX, H * float(iy) / kGridY));
    Vector2 cell(W / kGridX, H / kGridY);
    for (int round = 0; round < 2; ++round) {
        Vector2 centre = best.pointer;
        for (int ix = -4; ix <= 4; ++ix)
            for (int iy = -4; iy <= 4; ++iy) tryPointer(centre + Vector2(cell.x * float(ix) / 4, cell.y * float(iy) / 4));
        cell /= 4.0f;
    }
    return best;
}

bool PlayBot::ClearFlight(const GravityGunPointer& gun, const Rigidbody& held, const Plan& plan) const
{
    std::vector<Vector3> path = Flight(gun, held, plan.pointer, plan.charged);
    for (size_t i = 1; i < path.size(); ++i) {
        Vector3 a = path[i - 1], d = path[i] - a;
        float len = Magnitude(d);
        if (len < 1e-5f) continue;
        RaycastHit hit;
        if (Physics::Raycast(world_, a, d / len, hit, len, Physics::DefaultRaycastLayers)) {
            GameObject* g = hit.gameObject();
            if (g && (g == &held.gameObject() || g->transform().IsChildOf(held.gameObject().transform()))) continue;
            // Striking something right by the aim point is the hit itself.
            return Distance(hit.point, plan.aimAt) < 1.5f + plan.halfHeight;
        }
        if (Distance(path[i], plan.aimAt) < kHitRadius) return true;
    }
    return true;
}

bool PlayBot::ChooseAim(const GameObject& held, Vector3& aimAt, bool& atEnemy, bool enemies) const
{
    atEnemy = false;
    if (HoopAim(world_, aimAt)) return true;
    Vector3 body = Player::BodyPoint(world_);
    float best = 1e30f;
    for (GameObject* g : enemies ? LivingEnemies(world_) : std::vector<GameObject*>{}) {
        if (g == &held || held.transform().IsChildOf(g->transform()) || g->transform().IsChildOf(held.transform()) || InFlight(*g)) continue;
        Vector2 s;
        Vector3 p = AimPointOf(*g);
        if (!Sees(*g, p, s, &held)) continue;
        // The nearest to the player first: it strikes soonest.
        float d = Distance(g->transform().position(), body);
        if (d < best) {
            best = d;
            aimAt = p;
            atEnemy = true;
        }
    }
    if (atEnemy) return true;
    // Nobody else to hit: onto the ground in the middle of the view, where the landing shows.
    Camera* cam = Camera::main(world_);
    if (!cam) return false;
    Screen& screen = world_.Sub<Screen>();
    Ray ray = cam->ScreenPointToRay(Vector3(0.5f * float(screen.width), 0.36f * float(screen.height), 0));
    RaycastHit hit;
    if (Physics::Raycast(world_, ray.origin, ray.direction, hit, 200.0f, Physics::DefaultRaycastLayers) && !hit.rigidbody) {
        aimAt = hit.point + Vector3(0, 0.3f, 0);
        return true;
    }
    aimAt = held.transform().position() + Vector3(0, -2, 6);
    return true;
}

// ---- playing ------------------------------------------------------------------------------------

void PlayBot::Play()
{

    GravityGunPointer* gun = world_.FindObjectOfType<GravityGunPointer>();
    if (!gun) return;
    GameObject* held = gun->target.get();
    Rigidbody* body = gun->targetBody.get();
    auto arrived = [&] {
        return held && gun->HeldArrived();
    };
    // Played perfectly, a bullet about to strike comes before what the hand is busy with: let that go
    // (a throw from where it is) and reach for the bullet at once.
    bool busy = phase_ == Phase::Pulling || phase_ == Phase::Aiming || phase_ == Phase::Charging;
    if (!handicapped_ && busy && !(held && held->GetComponent<Bullet>()) && BulletClosingIn()) {
        Release();
        phase_ = Phase::Idle;
        phaseFrames_ = 0;
        return;
    }
    switch (phase_) {
    case Phase::Idle: {
        Vector2 at;
        if (GameObject* t = PickTarget(at)) {
            if (handicapped_) {
                // A person sees the target first, then reaches for it; a bullet that appears meanwhile
                // is seen anew (the wait for something else does not count towards it).
                bool newBullet = t->GetComponent<Bullet>() && waitFor_.get() != t;
                if (waitFrames_ <= 0 || newBullet) {
                    waitFrames_ = ReactionFrames();
                    waitFor_ = t->GetComponent<Bullet>() ? t : nullptr;
                    break;
                }
                if (--waitFrames_ > 0) break;
                bool miss = rng_.value() < handicap_.missChance;
                at = Err(at, handicap_.pressErrorShare * (miss ? 3.0f : 1.0f));
                correctFrames_ = ReactionFrames();
            }
            aimed_ = t;
            Press(at);
            ++presses;
            phase_ = Phase::Pulling;
            phaseFrames_ = 0;
        }
        break;
    }
    case Phase::Pulling: {
        if (held && body && arrived()) {
            Vector3 aimAt;
            if (!ChooseAim(*held, aimAt, planAtEnemy_)) aimAt = held->transform().position();
            float halfHeight = planAtEnemy_ ? kBodyHalfHeight : 0.0f;
            plan_ = PlanThrow(*gun, *body, aimAt, halfHeight, false);
            GameManager* gm = GameManager::Instance.get();
            bool canCharge = gm && GunCharge::CanCharge(gm->chargeAbilityForce) && gun->chargeFX;
            // A charged throw reaches further: worth the wait when the plain one falls short of an enemy.
            if (canCharge && planAtEnemy_ && plan_.miss > kHitRadius) {
                Plan charged = PlanThrow(*gun, *body, aimAt, halfHeight, true);
                if (charged.miss < plan_.miss) plan_ = charged;
            }
            // A flight that would strike scenery first aims at the ground in view instead.
            if (planAtEnemy_ && !ClearFlight(*gun, *body, plan_)) {
                bool unused = false;
                Vector3 ground;
                planAtEnemy_ = false;
                if (ChooseAim(*held, ground, unused, false)) plan_ = PlanThrow(*gun, *body, ground, 0.0f, false);
            }
            Move(Err(plan_.pointer, handicap_.throwErrorShare));
            phase_ = plan_.charged ? Phase::Charging : Phase::Aiming;
            phaseFrames_ = 0;
            waitFrames_ = handicapped_ ? int(60.0f * rng_.Range(0.0f, handicap_.releaseLateMaxSeconds)) : 0;
        } else if (!held && phaseFrames_ > giveUpFrames) {
            Release();
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        } else if (!held && aimed_) {
            // After the press step the beam follows the dragged aim, not the finger: put the finger
            // where the dragged aim lands on the target (a person only once they see the beam missed).
            Vector2 at;
            if (handicapped_ && --correctFrames_ > 0) break;
            if (Sees(*aimed_, AimPointOf(*aimed_), at)) {
                if (handicapped_) {
                    at = Err(at, handicap_.pressErrorShare);
                    correctFrames_ = ReactionFrames();
                }
                Screen& screen = world_.Sub<Screen>();
                Vector2 s = gun->mouseStart;
                Move(Vector2(s.x + (at.x - s.x) / 1.5f, s.y + (at.y - 0.3f * float(screen.height) - 0.5f * s.y) / 2.5f));
            }
        } else if (!held && !aimed_) {
            Release();
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        }
        break;
    }
    case Phase::Charging:
        if (!held) {
            Release();
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        } else if (gun->fullyCharged || phaseFrames_ > 200) {
            phase_ = Phase::Aiming;
            phaseFrames_ = 0;
        }
        break;
    case Phase::Aiming:
        // Let go once the hand has turned and the held thing sits at the hand again.
        if (!held || (phaseFrames_ >= 3 + waitFrames_ && arrived()) || phaseFrames_ > 60 + waitFrames_) {
            if (held && arrived()) {
                ++throws;
                if (planAtEnemy_ && plan_.miss <= kHitRadius) ++aimedThrows;
                if (plan_.charged && gun->fullyCharged) ++chargedThrows;
                Log::Info("[BOT] THROW " + held->name + " AT " + ToText(plan_.aimAt, 1) + (planAtEnemy_ ? " (enemy)" : " (ground)") + ", predicted miss " + ToText(plan_.miss) + " m");
            }
            Release();
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        }
        break;
    case Phase::Resting:
        if (phaseFrames_ > restFrames) {
            phase_ = Phase::Idle;
            phaseFrames_ = 0;
            waitFrames_ = 0;
        }
        break;
    }
}

void PlayBot::BeforeFrame()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    ++phaseFrames_;
    if (TapWayOn()) return;
    if (gm->currentState() == State::Start) {
        // Heading for the challenge: its button, once the start screen shows it, leads on rather than
        // the level (it shows only some way past the order's end).
        if (toChallenge && !gm->isChallenge && ++challengeWaitFrames_ < kChallengeButtonWaitFrames) return;
        // The first tap starts the level: somewhere no screen button covers, high in the sky so the
        // gun finds nothing to pull.
        Vector2 free;
        if (phase_ != Phase::Resting && phaseFrames_ > 2 && FreeTapPoint(world_, free)) {
            Press(free);
            releasePending_ = true;
            phase_ = Phase::Resting;
            phaseFrames_ = 0;
        } else if (phase_ == Phase::Resting && phaseFrames_ > restFrames) {
            phase_ = Phase::Idle;
            phaseFrames_ = 0;
        }
        return;
    }
    challengeWaitFrames_ = 0;
    if (gm->currentState() != State::Playing) {
        if (phase_ == Phase::Pulling || phase_ == Phase::Aiming || phase_ == Phase::Charging) Release();
        phase_ = Phase::Idle;
        return;
    }
    Play();
}

} // namespace gh::game
