// The shipped base scene, visited the way the level flow gets there: the first visit's tutorial, coins or
// a video per building, the 4-second sequence, what reaches the store and when, and leaving.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/text/TextRenderer.h"
#include "game/base/BaseCameraFit.h"
#include "game/base/BaseUpgradeCameraBehavior.h"
#include "game/base/BaseUpgradeManager.h"
#include "game/base/UpgradableBuilding.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>
#include <fstream>

namespace gh::game::test {
namespace {

using S = UpgradeBuildingButtonState;

// Rewarded videos whose readiness the test sets; the reports come when the test sends them.
struct VideoAdverts : TestAdvertising {
    bool videoReady = true;
    bool IsRewardedReady() override { return videoReady; }
};

// What the store file on disk holds: what a crash right now would leave.
std::map<std::string, int> OnDisk(const std::string& folder)
{
    std::map<std::string, int> out;
    std::ifstream in(folder + "/prefs.json");
    // With exceptions switched off, a missing or half-written file parses to a discarded value.
    // That is no object, so the result is an empty map instead of a throw.
    Json doc = Json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("entries")) return out;
    for (auto& e : doc["entries"])
        if (e.contains("int")) out[e["key"].get<std::string>()] = e["int"].get<int>();
    return out;
}

constexpr float kIntro = 2.8f; // the camera's flight over the town, and a little

// One running game with the base scene open. The raw pointers belong to the current world: they
// die with it and are fetched again by Restart. The log capture is a member, so it already listens
// when the constructor's body loads the scenes.
struct Visit {
    CoreWorld w;
    VideoAdverts* ads = nullptr;
    GameManager* gm = nullptr;
    BaseUpgradeManager* base = nullptr;
    LogCapture log;

    // A visit to the base with these stored building levels ("Tower" -> "b_Tower") and coins.
    explicit Visit(std::map<std::string, int> levels = {}, int coins = 0, bool videoReady = true)
    {
        Open(levels, coins, videoReady);
    }
    // The order matters: the adverts and stored levels must be in place before the base loads and
    // reads them, and Main has to load first because the GameManager comes from there.
    void Open(const std::map<std::string, int>& levels, int coins, bool videoReady)
    {
        w.Open();
        auto a = std::make_unique<VideoAdverts>();
        a->videoReady = videoReady;
        // The services take ownership of the adverts below, so the plain pointer is kept before
        // the move.
        ads = a.get();
        w.world->Sub<GameServices>().SetAdvertising(std::move(a));
        for (auto& [name, level] : levels) w.prefs().SetInt("b_" + name, level);
        EXPECT_TRUE(w.world->LoadSceneNow("Main"));
        gm = GameManager::Instance.get();
        w.Frames(1);
        gm->coins = coins;
        // The index counts from zero, so the continue button reads "PLAY LEVEL 28".
        gm->levelIndex = 27;
        gm->showAds = false;
        EXPECT_TRUE(w.world->LoadSceneNow("Base"));
        w.Frames(1);
        base = BaseUpgradeManager::Instance.get();
        // Waiting out the flight leaves the camera at rest, so a screen point worked out now still
        // fits the button when the tap lands a frame later.
        w.Seconds(kIntro);
    }
    // A second visit after the game was quit and started again.
    void Restart(int coins = -1)
    {
        // Clearing the log makes later checks speak of the second visit alone.
        log.Clear();
        std::string folder = w.folder.path();
        // The old world must be gone before the next one opens. From here until they are fetched
        // again, gm and base point to destroyed objects.
        w.world.reset();
        auto a = std::make_unique<VideoAdverts>();
        ads = a.get();
        w.Open();
        w.world->Sub<GameServices>().SetAdvertising(std::move(a));
        EXPECT_TRUE(w.world->LoadSceneNow("Main"));
        gm = GameManager::Instance.get();
        w.Frames(1);
        if (coins >= 0) gm->coins = coins;
        gm->showAds = false;
        EXPECT_TRUE(w.world->LoadSceneNow("Base"));
        w.Frames(1);
        base = BaseUpgradeManager::Instance.get();
        w.Seconds(kIntro);
    }

    // The tower is held apart from the side buildings, so it is looked up first. An unknown name
    // gives null, and the helpers below use the result unchecked, so they need a name that exists
    // in the scene.
    UpgradableBuilding* B(const std::string& name) const
    {
        if (base->tower && base->tower->gameObject().name == name) return base->tower.get();
        for (auto& b : base->sideBuildings)
            if (b && b->gameObject().name == name) return b.get();
        return nullptr;
    }
    UpgradeBuildingButton* ButtonOf(const std::string& name) const { return B(name)->upgradeButton.get(); }
    bool ButtonShown(const std::string& name) const { return ButtonOf(name)->gameObject().activeInHierarchy(); }
    // A real tap on a world-space button, through the scene's camera and the touch dispatch.
    void TapButton(const std::string& name)
    {
        Vector3 p = base->mainCamera->WorldToScreenPoint(ButtonOf(name)->transform().position());
        w.TapNextFrame(Vector2(p.x, p.y));
        w.Frames(2);
    }
    void TapContinue()
    {
        // The continue button is drawn by the UI camera; projecting it through the main camera
        // would put the tap somewhere else.
        Vector3 p = base->UICamera->WorldToScreenPoint(base->continueButton->transform().position());
        w.TapNextFrame(Vector2(p.x, p.y));
        w.Frames(2);
    }
    std::string scene() const { return w.world->activeScene().name(); }
    bool continueShown() const { return base->continueButton->gameObject().activeInHierarchy(); }
};

// The levels that the first visit leaves behind, as FirstVisitBuildsTheTowerForFreeOnce checks.
// Starting from them skips the tutorial.
const std::map<std::string, int> kBuilt = {{"Tower", 2}, {"House", 1}, {"Market", 1}, {"Windmill", 1}, {"Workshop", 1}, {"Fountain", 1}};

TEST(BaseScene, FirstVisitBuildsTheTowerForFreeOnce)
{
    // An empty map writes no building keys, and that absence is what makes this a first visit. The
    // 100 coins are there to show that nothing is charged.
    Visit v({}, 100);
    EXPECT_TRUE(v.log.Contains("Playing Tutorial"));
    EXPECT_TRUE(v.gm->IsInBaseBuildingScene);
    EXPECT_EQ(v.gm->currentState(), State::Menu);
    for (auto& b : v.base->sideBuildings) EXPECT_FALSE(b->gameObject().activeSelf()) << b->gameObject().name << " waits for the tower";
    EXPECT_TRUE(v.ButtonShown("Tower"));
    EXPECT_EQ(v.ButtonOf("Tower")->State(), S::FIRST_BUILD_TUTORIAL);
    EXPECT_TRUE(v.base->buildBaseText->gameObject().activeInHierarchy());
    EXPECT_FALSE(v.continueShown());

    v.TapButton("Tower");
    // TapButton has run just two frames, so the free build takes effect at once, while a paid
    // upgrade changes the building a second into its sequence.
    EXPECT_EQ(v.B("Tower")->Level(), 2);
    EXPECT_EQ(v.gm->coins, 100) << "the first build is free";
    // The default of -1 can't be mistaken for a stored level, so a key that was never written
    // fails the check.
    for (auto& [name, level] : kBuilt) EXPECT_EQ(v.w.prefs().GetInt("b_" + name, -1), level) << name;
    for (auto& b : v.base->sideBuildings) {
        EXPECT_TRUE(b->gameObject().activeSelf());
        EXPECT_TRUE(b->EnablePurchase());
    }
    EXPECT_TRUE(v.B("Tower")->EnablePurchase()) << "the next tower upgrade is offered at once";
    EXPECT_TRUE(v.continueShown());
    EXPECT_FALSE(v.base->buildBaseText->gameObject().activeInHierarchy());

    v.Restart();
    EXPECT_FALSE(v.log.Contains("Playing Tutorial")) << "the tutorial comes once";
    EXPECT_TRUE(v.log.Contains("Playing Regular Scene"));
    EXPECT_EQ(v.B("Tower")->Level(), 2);
    EXPECT_TRUE(v.base->sideButtons->activeInHierarchy());
}

struct PayCase {
    const char* what;
    int coins;
    bool videoReady;
    UpgradeBuildingButtonState face;
    std::function<void(Visit&)> afterPress; // the advert's reports, if any
    int coinsAfter, levelAfter, videosShown;
};

// Each case plays in a fresh visit, so coins and reports don't leak into the next. The button's
// face is checked before the tap, and the advert's reports are sent right after it.
void RunPayCases(const std::vector<PayCase>& cases)
{
    for (const PayCase& c : cases) {
        Visit v(kBuilt, c.coins, c.videoReady);
        v.w.Frames(2);
        EXPECT_EQ(v.ButtonOf("House")->State(), c.face) << c.what;
        v.TapButton("House");
        c.afterPress(v);
        v.w.Seconds(1.2f); // the building changes 1 s into the sequence
        EXPECT_EQ(v.gm->coins, c.coinsAfter) << c.what;
        EXPECT_EQ(v.B("House")->Level(), c.levelAfter) << c.what;
        EXPECT_EQ(v.ads->rewardedShown, c.videosShown) << c.what;
    }
}

// The house's first upgrade costs 50, so 80 coins leave 30 and 50 leave 0. With 20 coins and no
// video ready the button still shows the coin price, but pressing it changes nothing.
TEST(BaseScene, CoinsWhenTheyCoverThePrice)
{
    auto none = [](Visit&) {};
    RunPayCases({
        {"can afford", 80, true, S::BUILD_COINS, none, 30, 2, 0},
        {"exactly the price", 50, true, S::BUILD_COINS, none, 0, 2, 0},
        {"cannot afford, no video", 20, false, S::BUILD_COINS, none, 20, 1, 0},
    });
}

// The reward alone buys the upgrade, and the coins stay at 20 throughout. Closing without it gives
// nothing, a reward after the close still counts, a second one adds no further level, and one that
// arrives while lastRewarded names another purchase is not taken for the house.
TEST(BaseScene, OneVideoWhenTheCoinsFallShort)
{
    auto rewardThenClose = [](Visit& v) { v.ads->onRewarded.Invoke(); v.ads->onRewardedClosed.Invoke(); };
    RunPayCases({
        {"watched to the end", 20, true, S::BUILD_RV, rewardThenClose, 20, 2, 1},
        {"closed early", 20, true, S::BUILD_RV, [](Visit& v) { v.ads->onRewardedClosed.Invoke(); }, 20, 1, 1},
        {"reward reported after the close", 20, true, S::BUILD_RV,
         [](Visit& v) { v.ads->onRewardedClosed.Invoke(); v.ads->onRewarded.Invoke(); }, 20, 2, 1},
        {"reward reported twice", 20, true, S::BUILD_RV,
         [](Visit& v) { v.ads->onRewarded.Invoke(); v.ads->onRewarded.Invoke(); v.ads->onRewardedClosed.Invoke(); }, 20, 2, 1},
        {"another screen's video", 20, true, S::BUILD_RV,
         [](Visit& v) { v.gm->lastRewarded = "BuyBomb"; v.ads->onRewarded.Invoke(); v.ads->onRewardedClosed.Invoke(); }, 20, 1, 1},
    });
}

// The waits add up around two moments: 0.9 s is before the change and 1.05 s after it, then 3.85 s
// is still inside the four-second sequence and 4.05 s is past it. The two frames spent on the tap,
// about 0.03 s, don't push either early check over its limit.
TEST(BaseScene, SequenceUpgradesAfterOneSecondAndIgnoresRequestsUntilItEnds)
{
    Visit v(kBuilt, 1000);
    Vector3 cameraStart = v.base->mainCamera->transform().position();
    v.TapButton("House");
    EXPECT_TRUE(v.base->isPlayingUpgradeSequence);
    EXPECT_FALSE(v.continueShown());
    EXPECT_FALSE(v.ButtonShown("Market")) << "no purchases while the sequence plays";
    // The price is taken when the sequence starts, a second before the level rises.
    EXPECT_EQ(v.gm->coins, 950);
    v.w.Seconds(0.9f);
    EXPECT_EQ(v.B("House")->Level(), 1);
    v.w.Seconds(0.15f);
    EXPECT_EQ(v.B("House")->Level(), 2);
    EXPECT_GT(glm::distance(v.base->mainCamera->transform().position(), cameraStart), 5.0f) << "the camera is over the house";

    // The button is hidden by now, so the manager is called directly to show that it refuses by
    // itself.
    v.base->OnUpgradeRequest(*v.B("Market"));
    EXPECT_EQ(v.gm->coins, 950) << "a request during the sequence is ignored";
    v.w.Seconds(2.8f);
    EXPECT_TRUE(v.base->isPlayingUpgradeSequence);
    v.w.Seconds(0.2f);
    EXPECT_FALSE(v.base->isPlayingUpgradeSequence);
    EXPECT_TRUE(v.continueShown());
    EXPECT_TRUE(v.ButtonShown("Market"));
    EXPECT_LT(glm::distance(v.base->mainCamera->transform().position(), cameraStart), 0.05f) << "and back where it started";
    // The request made during the sequence was dropped, not queued for its end.
    EXPECT_EQ(v.B("Market")->Level(), 1);

    // The tower is upgraded once per visit.
    ASSERT_TRUE(v.ButtonShown("Tower"));
    v.TapButton("Tower");
    v.w.Seconds(4.2f);
    EXPECT_EQ(v.B("Tower")->Level(), 3);
    // The tower's step from level 2 to 3 costs 300, which leaves 650.
    EXPECT_EQ(v.gm->coins, 950 - 300);
    EXPECT_FALSE(v.B("Tower")->EnablePurchase());
    EXPECT_TRUE(v.B("Market")->EnablePurchase());
}

TEST(BaseScene, AnUpgradeReachesTheDiskWithTheCoinsItCost)
{
    {
        Visit v(kBuilt, 500);
        v.TapButton("House");
        v.w.Seconds(1.1f);
        // This reads the file itself, since the preferences in memory could hold values not yet
        // written. A missing key comes back as 0 and fails the checks.
        auto disk = OnDisk(v.w.folder.path());
        EXPECT_EQ(disk["b_House"], 2);
        EXPECT_EQ(disk["coins"], 450) << "a crash now neither refunds the coins nor loses the house";
    }
    // Leaving before the building changed: the bargain is completed in the store.
    {
        Visit v(kBuilt, 500);
        v.TapButton("House");
        // By now the coins are paid, but the building still has most of its second to wait.
        v.w.Seconds(0.3f);
        v.gm->developerKeys = true;
        // The key is set for the coming frame, because the current one has already run.
        v.w.input->KeyDown(v.w.world->time.frameCount + 1, "space");
        v.w.Seconds(0.6f);
        EXPECT_EQ(v.scene(), "Main");
        auto disk = OnDisk(v.w.folder.path());
        // Only about 0.9 s have passed since the tap, so the sequence hasn't reached its change at
        // 1 s; the new level in the file comes from leaving.
        EXPECT_EQ(disk["b_House"], 2);
        EXPECT_EQ(disk["coins"], 450);
        // No coins are passed, so the 450 checked below must come from the store.
        v.Restart();
        EXPECT_EQ(v.B("House")->Level(), 2);
        EXPECT_EQ(v.gm->coins, 450);
    }
}

// Stored levels are pulled into the range the building has models for: 0 becomes 1, and 99 becomes
// the highest, 5. The price list starts with the step up from level 1, so a clamped house asks for
// its entry 0. At the top level there is nothing left to buy and the button is hidden.
TEST(BaseScene, StoredLevelsOutsideTheModelsAreClamped)
{
    Visit v({{"Tower", 2}, {"House", 0}, {"Market", 99}}, 0);
    EXPECT_TRUE(v.log.Contains("Playing Regular Scene")) << "a stored level of 0 still counts as a visit";
    EXPECT_EQ(v.B("House")->Level(), 1);
    EXPECT_EQ(v.B("House")->GetPriceToUpgrade(), v.B("House")->priceToUpgrade[0]);
    EXPECT_EQ(v.B("Market")->Level(), v.B("Market")->MaxLevel());
    EXPECT_FALSE(v.ButtonShown("Market"));
    EXPECT_TRUE(v.log.Contains("building \"Market\": stored level 99 is outside 1..5; it shows level 5"));
}

TEST(BaseScene, LeavingByTheButtonOrTheDeveloperSpaceKeyInEveryState)
{
    struct Case { const char* what; std::map<std::string, int> levels; std::function<void(Visit&)> before; bool space; bool devKeys; };
    const Case cases[] = {
        {"the continue button", kBuilt, [](Visit&) {}, false, false},
        {"space in the tutorial", {}, [](Visit&) {}, true, true},
        {"space in the regular scene", kBuilt, [](Visit&) {}, true, true},
        {"space during an upgrade", kBuilt, [](Visit& v) { v.TapButton("House"); }, true, true},
        {"space in a player's game", kBuilt, [](Visit&) {}, true, false},
    };
    for (const Case& c : cases) {
        Visit v(c.levels, 500);
        v.gm->developerKeys = c.devKeys;
        c.before(v);
        if (c.space) {
            v.w.input->KeyDown(v.w.world->time.frameCount + 1, "space");
            v.w.Frames(2);
        } else {
            EXPECT_EQ(v.base->continueButton->Text(), "PLAY LEVEL 28");
            v.TapContinue();
        }
        // The button leaves in its case, while the space key does so only with developer keys on.
        // The last case presses space without them and must stay in the base.
        const bool leaves = !c.space || c.devKeys;
        EXPECT_EQ(v.gm->IsInBaseBuildingScene, !leaves) << c.what;
        // The flag has to change within two frames of the input, while the scene itself gets 0.6 s
        // to follow.
        v.w.Seconds(0.6f);
        EXPECT_EQ(v.scene(), leaves ? "Main" : "Base") << c.what;
    }
}

TEST(BaseCamera, FocalLengthFollowsTheScreenShape)
{
    EXPECT_FLOAT_EQ(BaseUpgradeCameraBehavior::FocalLengthFor(9.0f / 16.0f), 8.07f);
    EXPECT_FLOAT_EQ(BaseUpgradeCameraBehavior::FocalLengthFor(9.0f / 19.5f), 8.07f);
    EXPECT_FLOAT_EQ(BaseUpgradeCameraBehavior::FocalLengthFor(3.0f / 4.0f), 7.5f);
    // A shorter focal length sees a wider field, so the 3:4 screen gets the wider view.
    EXPECT_GT(BaseUpgradeCameraBehavior::FieldOfViewFor(7.5f), BaseUpgradeCameraBehavior::FieldOfViewFor(8.07f));
    // Taller phones step the camera back until the town is as wide on screen as at 9:16.
    const float ref = 9.0f / 16.0f;
    EXPECT_FLOAT_EQ(BaseCameraFit::StepBack(9.0f / 16.0f, ref, 30), 0.0f);
    EXPECT_FLOAT_EQ(BaseCameraFit::StepBack(3.0f / 4.0f, ref, 30), 0.0f);
    // The visible width grows with distance times aspect. Going from 9:16 to 9:19.5 narrows the
    // view by 19.5 / 16 = 1.21875, so a camera at 30 must stand at 36.5625, a step back of about
    // 6.56. Wider screens get 0, never a step forward.
    EXPECT_NEAR(BaseCameraFit::StepBack(9.0f / 19.5f, ref, 30), 30 * (19.5f / 16.0f - 1), 1e-4);
}

TEST(BaseCamera, ZoomNeverPassesItsEndsAndReturnsOnTime)
{
    CoreWorld w;
    BaseUpgradeCameraBehavior* cam = nullptr;
    UpgradableBuilding* building = nullptr;
    {
        // The batch holds back the awakes until its block closes, so the components start with the
        // offset, curve and anchor already set.
        World::AwakeBatch batch(*w.world);
        GameObject* c = w.world->CreateObject("Camera");
        c->AddComponent<Camera>();
        cam = c->AddComponent<BaseUpgradeCameraBehavior>();
        cam->distanceFromAnchor = Vector3(0, 0, -2);
        // Overshoots to 1.4 in the middle.
        cam->zoomAnimationCurve.keys = {{0, 0}, {0.5f, 1.4f}, {1, 1}};
        GameObject* b = w.world->CreateObject("Shed");
        b->transform().SetPosition({0, 0, 10});
        building = b->AddComponent<UpgradableBuilding>();
        GameObject* anchor = w.world->CreateObject("Anchor", &b->transform());
        building->CameraAnchor = anchor;
    }
    w.Frames(1);
    cam->PlayZoomSequence(*building, 4.0f);
    float furthest = 0, start = w.world->time.time;
    // The limit of 6 s ends the loop if the zoom never finishes; the duration check below then
    // fails instead of the test hanging.
    while (cam->zooming() && w.world->time.time - start < 6) {
        w.Frames(1);
        furthest = std::max(furthest, cam->transform().position().z);
        EXPECT_GE(cam->transform().position().z, 0.0f);
    }
    // The anchor sits at z = 10 and the offset is -2, so the target is 8. Unclamped, the curve's
    // 1.4 would carry the camera to 11.2.
    EXPECT_FLOAT_EQ(furthest, 8.0f) << "the curve's overshoot is clamped at the target";
    EXPECT_NEAR(w.world->time.time - start, 4.0f, 0.05f);
    // The return is compared exactly, so the zoom must end by restoring the start position, not
    // merely by coming close to it.
    EXPECT_EQ(cam->transform().position(), Vector3(0.0f));
}

} // namespace
} // namespace gh::game::test
