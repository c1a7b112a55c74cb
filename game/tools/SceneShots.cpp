/*
 * Two directors that each carry out a timed scene from the same environment setting. Start parses
 * the text and arms the director, and Update then returns early until the chosen time has come and
 * the objects it needs exist. The base director makes one attempt and is finished, while the
 * challenge director keeps trying until it has made two drops. Each accepts only its own prefix,
 * so a text meant for one makes the other log a warning and stay idle.
 */
#include "game/tools/SceneShots.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/base/BaseUpgradeManager.h"
#include "game/base/UpgradableBuilding.h"
#include "game/challenge/BasketChallengeLevel.h"
#include "game/core/GameManager.h"
#include "game/play/Enemy.h"
#include <cstdlib>

namespace gh::game {

GH_REFLECT(BaseShotDirector) {}
GH_REFLECT(ChallengeShotDirector) {}

namespace {
// Empty text succeeds and leaves `seconds` alone, which is how the callers' defaults survive.
// Otherwise the whole text must be a number of zero or more: "4s" and "-1" fail.
bool ParseSeconds(const std::string& text, float& seconds)
{
    if (text.empty()) return true;
    char* end = nullptr;
    seconds = std::strtof(text.c_str(), &end);
    return end && *end == '\0' && seconds >= 0;
}
// A variable set to nothing counts as not set, so it brings no warning.
const char* Setting()
{
    const char* s = std::getenv("GRAVHAND_SHOT");
    return s && *s ? s : nullptr;
}
} // namespace

// "Upgrade:House:4" leaves "House:4" after the prefix, split at its first colon into "House" and
// 4; "Upgrade:House" keeps the 4 seconds set here. A building name therefore can't contain a
// colon.
bool BaseShotDirector::Parse(const std::string& text, std::string& building, float& seconds)
{
    const std::string prefix = "Upgrade:";
    if (text.rfind(prefix, 0) != 0) return false;
    std::string rest = text.substr(prefix.size());
    size_t colon = rest.find(':');
    building = rest.substr(0, colon);
    seconds = 4;
    return !building.empty() && ParseSeconds(colon == std::string::npos ? "" : rest.substr(colon + 1), seconds);
}

void BaseShotDirector::Start()
{
    const char* setting = Setting();
    if (!setting) return;
    armed_ = Parse(setting, building_, at_);
    // The frame step limit changes only once the text has parsed, so a run without a usable
    // setting keeps its own timing.
    if (armed_) world().time.maximumDeltaTime = 1.0f / 60;
    else Log::Warning(std::string("GRAVHAND_SHOT \"") + setting + "\" is not Upgrade:BUILDING with an optional :SECONDS; ignored");
}

void BaseShotDirector::Update()
{
    BaseUpgradeManager* base = BaseUpgradeManager::Instance.get();
    if (!armed_ || done_ || !base || time().time < at_) return;
    // Set before the search, so an unknown name is warned about once and not on every frame.
    done_ = true;
    std::vector<UpgradableBuilding*> all;
    if (base->tower) all.push_back(base->tower.get());
    for (auto& b : base->sideBuildings)
        if (b) all.push_back(b.get());
    // The first building with the name wins, and the tower is looked at before the side buildings.
    for (UpgradableBuilding* b : all)
        if (b->gameObject().name == building_) {
            b->upgradeButton ? b->upgradeButton->OnClick() : base->OnUpgradeRequest(*b);
            return;
        }
    Log::Warning("GRAVHAND_SHOT: no building \"" + building_ + "\" in the base");
}

bool ChallengeShotDirector::Parse(const std::string& text, float& seconds)
{
    const std::string name = "Basket";
    if (text.rfind(name, 0) != 0) return false;
    std::string rest = text.substr(name.size());
    seconds = 3;
    if (rest.empty()) return true;
    // Whatever follows the name must begin with a colon, so "Basketball" is refused, while
    // "Basket:" still means 3 seconds.
    return rest[0] == ':' && ParseSeconds(rest.substr(1), seconds);
}

void ChallengeShotDirector::Start()
{
    const char* setting = Setting();
    if (!setting) return;
    armed_ = Parse(setting, at_);
    if (armed_) world().time.maximumDeltaTime = 1.0f / 60;
    else Log::Warning(std::string("GRAVHAND_SHOT \"") + setting + "\" is not Basket with an optional :SECONDS; ignored");
}

void ChallengeShotDirector::Update()
{
    GameManager* gm = GameManager::Instance.get();
    auto* level = gm ? dynamic_cast<BasketChallengeLevel*>(gm->level.get()) : nullptr;
    if (!armed_ || !level || time().time < at_) return;
    // Only the Start state is moved on; a run that has reached another state is left as it is.
    if (gm->currentState() == State::Start) gm->SetState(State::Playing);
    auto* hoop = level->gameObject().GetComponent<SphereCollider>();
    if (!hoop) return;
    // The first drop waits for an enemy to come out; the second follows 1.2 s after the first.
    if (dropped_ >= 2 || time().time < at_ + 2 || (dropped_ == 1 && time().time < firstDropAt_ + 1.2f)) return;
    for (Enemy* e : level->gameObject().GetComponentsInChildren<Enemy>(false)) {
        // Passing over bodies that have scored keeps the second drop from using the first one
        // again after it went in. If nobody qualifies, dropped_ stays as it is and the next frame
        // looks again.
        if (!e->isAlive || level->HasScored(e->gameObject())) continue;
        // Limp and falling, as a thrown body comes down: the first straight through the ring, the
        // second from higher up, so that it is still above the ring a moment later.
        e->makeRagdoll();
        // With a hoop radius of 0.5 the first body starts 1.1 above the centre and the second 2.0.
        float height = dropped_ == 0 ? hoop->radius * 2.2f : hoop->radius * 4.0f;
        e->transform().SetPosition(hoop->center + Vector3(0.1f, height, 0));
        // Each limb is a body of its own, so all get the same speed and the figure sets off as one
        // piece.
        for (Rigidbody* limb : e->gameObject().GetComponentsInChildren<Rigidbody>())
            limb->SetVelocity(Vector3(0, dropped_ == 0 ? -4.0f : -1.0f, 0));
        if (dropped_ == 0) firstDropAt_ = time().time;
        Log::Info("[SHOT] DROP " + std::to_string(dropped_ + 1) + " AT " + FormatFloat(time().time));
        ++dropped_;
        // One enemy per frame; the second drop has to pass the time check above first.
        return;
    }
}

} // namespace gh::game
