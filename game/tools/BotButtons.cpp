/*
 * Picks the place on screen that a self-playing tool taps next. FindWayOn asks the screens in the
 * order in which they own the touch: consent card, advert card, chest screen, ranked UI buttons,
 * the base's first build, and last the buttons given as screen fractions. Each of the first three
 * answers alone, even with false, so nothing beneath it is tapped. A UI button must also be the
 * first thing that a ray through its centre hits. Nothing is kept between calls.
 */
#include "game/tools/BotButtons.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/base/BaseUpgradeManager.h"
#include "game/base/UpgradableBuilding.h"
#include "game/core/GameManager.h"
#include "game/core/MenuSceneParts.h"
#include "game/rewards/ChestScreen.h"
#include "game/screens/level/GameCoreCall.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/ui/SimpleButton.h"
#include <algorithm>
#include <array>
#include <string_view>

namespace gh::game {
namespace {

// Game-core operations that lead on to play; earlier ones win when several buttons show.
constexpr std::array<std::string_view, 3> kWayOnCalls = {"StartNextLevel", "RestartLevel", "StartGame"};
// Past the end of the level order the start screen's challenge button leads on.
constexpr std::string_view kChallengeCall = "StartBasketChallenge";
// Screen operations that do the same, by the wired call's "Type.Method".
constexpr std::array<std::string_view, 2> kWayOnMethods = {"WinScreenUI.nextLevel", "AbilityUnlockRVTakeOver.noThanks"};

// The position of the call in kWayOnCalls, so RestartLevel gives 1 and an unknown call -1. With
// toChallenge the challenge call shares 0 with StartNextLevel; without it, it ranks -1.
int CallRank(std::string_view call, bool toChallenge = false)
{
    if (toChallenge && call == kChallengeCall) return 0;
    for (size_t i = 0; i < kWayOnCalls.size(); ++i)
        if (kWayOnCalls[i] == call) return int(i);
    return -1;
}

// How strongly a button leads on: 0 best, -1 not at all.
int ButtonRank(const SimpleButton& button, bool toChallenge)
{
    int best = -1;
    // Keeps the lowest rank among the button's wired calls and its own GameCoreCall, so their
    // order does not matter. A button wired to RestartLevel (1) and WinScreenUI.nextLevel (0) ends
    // at 0; -1 is passed over instead of counting as the lowest.
    auto take = [&](int r) {
        if (r >= 0 && (best < 0 || r < best)) best = r;
    };
    for (const auto& wired : button.onMouseDown.wiredCalls) {
        for (size_t i = 0; i < kWayOnMethods.size(); ++i)
            if (wired.method == kWayOnMethods[i]) take(int(i));
        // The wired name does not tell which operation runs; that is in the target component's
        // call field.
        if (wired.method == "GameCoreCall.Call" && wired.target && wired.target->target)
            if (auto* call = dynamic_cast<GameCoreCall*>(wired.target->target)) take(CallRank(call->call, toChallenge));
    }
    if (auto* call = button.gameObject().GetComponent<GameCoreCall>()) take(CallRank(call->call, toChallenge));
    return best;
}

Vector2 ColliderCentre(const Collider2D& collider)
{
    // The offset is in the object's own space: (1, 0) on an unrotated object at (5, 2) with a
    // scale of 2 gives (7, 2).
    const Transform& t = collider.transform();
    Vector3 c = t.TransformPoint(Vector3(collider.offset, 0));
    return Vector2(c.x, c.y);
}

bool OnScreen(World& world, Vector3 s)
{
    Screen& screen = world.Sub<Screen>();
    // A negative z is a point behind the camera, which could still project inside the screen's
    // bounds.
    return s.z >= 0 && s.x >= 0 && s.y >= 0 && s.x <= float(screen.width) && s.y <= float(screen.height);
}

// Lets a missing card button through as null, which OverlayButton answers with false.
const GameObject* ObjectOf(const Component* c) { return c ? &c->gameObject() : nullptr; }

// The point of `button` drawn by the camera on `cameraObject`, when it shows on screen.
bool OverlayButton(World& world, const GameObject* cameraObject, const GameObject* button, WayOn& out)
{
    const Camera* cam = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
    if (!cam || !button || !button->activeInHierarchy()) return false;
    Vector3 s = cam->WorldToScreenPoint(button->transform().position());
    if (!OnScreen(world, s)) return false;
    out = {button->name, Vector2(s.x, s.y)};
    return true;
}

// Where a tap through the UI camera reaches `button`, with nothing drawn over it taking the touch.
bool Reachable(World& world, const Camera& ui, const SimpleButton& button, Vector2& at)
{
    if (!button.enabled() || !button.gameObject().activeInHierarchy()) return false;
    auto* collider = button.gameObject().GetComponent<Collider2D>();
    if (!collider || !collider->enabled()) return false;
    // Aims at the collider, which may sit away from the object's pivot; only the depth comes from
    // the transform.
    Vector2 centre = ColliderCentre(*collider);
    Vector3 s = ui.WorldToScreenPoint(Vector3(centre, button.transform().position().z));
    if (!OnScreen(world, s)) return false;
    RaycastHit2D hit = Physics2D::GetRayIntersection(world, ui.ScreenPointToRay(Vector3(s.x, s.y, 0)));
    // Compares objects, not colliders, so a second collider on the same button still counts. The
    // output point is written only once this test has passed.
    if (!hit || &hit.collider->gameObject() != &button.gameObject()) return false;
    at = Vector2(s.x, s.y);
    return true;
}

// The chest screen takes every tap while it is up: a closed chest while keys are left, then its way on.
bool ChestWayOn(World& world, const Camera* ui, const ChestScreen& chest, WayOn& out)
{
    GameManager* gm = GameManager::Instance.get();
    if (!ui) return false;
    Vector2 at;
    // With no keys, or with no closed chest in reach, control falls through to NoThanks.
    if (gm && gm->keys > 0)
        for (ChestButton* b : chest.gameObject().GetComponentsInChildren<ChestButton>())
            if (!b->open && Reachable(world, *ui, *b, at)) {
                out = {b->gameObject().name, at};
                return true;
            }
    if (chest.NoThanks && Reachable(world, *ui, *chest.NoThanks, at)) {
        out = {chest.NoThanks->gameObject().name, at};
        return true;
    }
    return false;
}

} // namespace

bool FindWayOn(World& world, WayOn& out, bool toChallenge)
{
    // The one-time advert question: a player agrees and plays on.
    if (ConsentCard* consent = world.FindObjectOfType<ConsentCard>()) return OverlayButton(world, consent->cameraObject(), ObjectOf(consent->acceptButton.get()), out);
    if (AdvertCard* card = world.FindObjectOfType<AdvertCard>()) {
        // An advert that cannot be closed yet gives false, and the screens under it are not tried.
        return card->closable() && OverlayButton(world, card->cameraObject(), ObjectOf(card->closeButton.get()), out);
    }

    Camera* ui = Camera::ui(world);
    if (ChestScreen* chest = world.FindObjectOfType<ChestScreen>()) return ChestWayOn(world, ui, *chest, out);
    int bestRank = -1;
    if (ui) {
        for (SimpleButton* button : world.FindObjectsOfType<SimpleButton>()) {
            int rank = ButtonRank(*button, toChallenge);
            // Ranks are compared before the ray test, which spares a ray for buttons that could
            // not win. On equal ranks the first one found stays.
            if (rank < 0 || (bestRank >= 0 && rank >= bestRank)) continue;
            Vector2 at;
            if (!Reachable(world, *ui, *button, at)) continue;
            bestRank = rank;
            out = {button->gameObject().name, at};
        }
    }
    if (bestRank >= 0) return true;

    // The base's first visit shows no way back until its tower stands: build it, for free.
    if (BaseUpgradeManager* base = BaseUpgradeManager::Instance.get())
        if (base->tower && base->tower->upgradeButton && base->mainCamera) {
            UpgradeBuildingButton& build = *base->tower->upgradeButton;
            // In any other state the tower's button is left alone, so later upgrades are not
            // pressed from here.
            if (build.State() == UpgradeBuildingButtonState::FIRST_BUILD_TUTORIAL && build.gameObject().activeInHierarchy()) {
                Vector3 s = base->mainCamera->WorldToScreenPoint(build.transform().position());
                if (OnScreen(world, s)) {
                    out = {build.gameObject().name, Vector2(s.x, s.y)};
                    return true;
                }
            }
        }

    Screen& screen = world.Sub<Screen>();
    Vector2 size(float(screen.width), float(screen.height));
    for (ScreenRectButton* rect : world.FindObjectsOfType<ScreenRectButton>()) {
        if (!rect->enabled()) continue;
        int rank = CallRank(rect->call);
        if (rank < 0 && rect->toScene != "Main") continue;
        // A button back to Main ranks 3, behind the three game-core calls.
        if (rank < 0) rank = int(kWayOnCalls.size());
        if (bestRank >= 0 && rank >= bestRank) continue;
        // The rect holds x, y, width and height as fractions of the screen: x 0.4 and width 0.2 on
        // a screen 1000 pixels wide put the centre at 500.
        Vector2 centre((rect->rect.x + 0.5f * rect->rect.z) * size.x, (rect->rect.y + 0.5f * rect->rect.w) * size.y);
        if (!rect->Contains(centre, size)) continue;
        bestRank = rank;
        out = {rect->gameObject().name, centre};
    }
    return bestRank >= 0;
}

bool FindButton(World& world, std::string_view what, WayOn& out)
{
    Camera* ui = Camera::ui(world);
    if (!ui) return false;
    // Matches the name or call exactly, without ranks. An unreachable match does not end the
    // search below, as another button may make the same call.
    auto calls = [what](const SimpleButton& button) {
        if (button.gameObject().name == what) return true;
        for (const auto& wired : button.onMouseDown.wiredCalls) {
            if (wired.method == what) return true;
            if (wired.method == "GameCoreCall.Call" && wired.target && wired.target->target)
                if (auto* call = dynamic_cast<GameCoreCall*>(wired.target->target); call && call->call == what) return true;
        }
        auto* call = button.gameObject().GetComponent<GameCoreCall>();
        return call && call->call == what;
    };
    for (SimpleButton* button : world.FindObjectsOfType<SimpleButton>()) {
        Vector2 at;
        if (!calls(*button) || !Reachable(world, *ui, *button, at)) continue;
        out = {button->gameObject().name, at};
        return true;
    }
    return false;
}

bool FreeTapPoint(World& world, Vector2& out)
{
    Screen& screen = world.Sub<Screen>();
    Camera* ui = Camera::ui(world);
    // High in the sky first: the gun finds nothing to pull there.
    constexpr std::array<Vector2, 5> kCandidates = {Vector2(0.5f, 0.9f), Vector2(0.5f, 0.8f), Vector2(0.3f, 0.85f),
                                                    Vector2(0.7f, 0.85f), Vector2(0.5f, 0.6f)};
    for (Vector2 c : kCandidates) {
        Vector2 p(c.x * float(screen.width), c.y * float(screen.height));
        // Without a UI camera there is nothing to test against and the first candidate is taken:
        // (0.5, 0.9) on 1000 by 2000 pixels is (500, 1800).
        if (ui && Physics2D::GetRayIntersection(world, ui->ScreenPointToRay(Vector3(p.x, p.y, 0)))) continue;
        out = p;
        return true;
    }
    return false;
}

} // namespace gh::game
