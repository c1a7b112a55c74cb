// The level's books: enemy registry, kill counting, later waves, the alive recount and its forcing
// rule, which pickups show, and the coins a level pays.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/LevelCoin.h"
#include "game/play/LevelKey.h"
#include "game/art/HandSkin.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Each test gets its own world with a game core, left in Start, so templates and counters do not
// carry over from one test to the next. The tests register a level template, place a copy of it,
// then report deaths, call the recount or let simulated time pass, and read the level's public
// counters. Placing a level does not hand it to the manager: a test that expects a win has to set
// gm->level itself. The timed recount begins only once the state is Playing.
class LevelTest : public ::testing::Test {
protected:
    CoreWorld w;
    GameManager* gm = nullptr;

    void SetUp() override
    {
        gm = w.CreateCore();
        w.Frames(1);
        gm->SetState(State::Start);
    }
    // The name must be registered with AddLevelTemplate first, because the result of Get is used
    // without a null check.
    Level* Place(const std::string& name) { return Instantiate(*w.world->Sub<TemplateLibrary>().Get(name)->GetComponent<Level>()); }
    void Play()
    {
        gm->SetState(State::Playing);
    }
};

TEST_F(LevelTest, CountsEnemiesAndSpawnersAndPaysFifty)
{
    LogCapture log;
    w.AddLevelTemplate("three_and_five", 3, 5);
    Level* level = Place("three_and_five");
    // Three placed enemies plus five that spawners will bring: 3 + 5 = 8.
    EXPECT_EQ(level->totalEnemies, 8);
    EXPECT_EQ(level->coinsValue, 50);
    // -1 stands for "no recount armed", and the later tests rely on the same value.
    EXPECT_EQ(level->nextExtraCountTime, -1);
    EXPECT_TRUE(log.Contains("LEVEL LOADED WITH 8 ENEMIES AND COINVALUE 50"));
}

TEST_F(LevelTest, EveryDeathCountsOnceAndIsAnnounced)
{
    w.AddLevelTemplate("two", 2);
    Level* level = Place("two");
    int kills = 0;
    level->OnKill.AddListener([&] { ++kills; });
    LogCapture log;
    EnemiesOf(*level)[0]->Die();
    EXPECT_EQ(level->killedEnemies, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(log.Contains("[Level] 1 / 2 Enemies killed."));
    // Each report counts: the enemies, not the level, make sure there is one per death.
    EnemiesOf(*level)[0]->OnDie.Invoke();
    // The bare event raised the count from 1 to 2 without a call to Die, so the level itself
    // filters nothing.
    EXPECT_EQ(level->killedEnemies, 2);
}

TEST_F(LevelTest, SpawnerDeathsCount)
{
    w.AddLevelTemplate("spawned", 0, 3);
    Level* level = Place("spawned");
    auto* spawner = level->gameObject().GetComponentInChildren<TestSpawner>();
    // The same spawner reports twice and both reports count: kills follow the events, not the
    // number of spawners that raised them. The total of 3 was fixed at load and does not move.
    spawner->OnDie.Invoke();
    spawner->OnDie.Invoke();
    EXPECT_EQ(level->killedEnemies, 2);
    EXPECT_EQ(level->totalEnemies, 3);
}

TEST_F(LevelTest, RecountArmsWhenPlayStartsThenRunsEveryOneAndAHalfSeconds)
{
    w.AddLevelTemplate("delayed", 1, 2, 0, 3.0f);
    Level* level = Place("delayed");
    w.Seconds(2);
    EXPECT_EQ(level->nextExtraCountTime, -1) << "not armed before play";
    Play();
    float start = w.world->time.time;
    w.Frames(1);
    // The first recount comes 5 s after play starts, plus the template's own delay, here the 3.0f
    // passed above. The tests whose templates have no delay wait just over 5 s instead.
    EXPECT_NEAR(level->nextExtraCountTime, start + 5 + 3, 0.05f);
    LogCapture log;
    // Measured from the start of play, this stops just short of 8 s. The next 0.3 s crosses it for
    // the first count, and another 1.5 s reaches about 9.6 s, past the second count due near 9.5
    // s.
    w.Seconds(7.8f);
    EXPECT_EQ(log.Count("COUNT ALL!"), 0);
    w.Seconds(0.3f);
    EXPECT_EQ(log.Count("COUNT ALL!"), 1);
    w.Seconds(1.5f);
    EXPECT_EQ(log.Count("COUNT ALL!"), 2);
    // Only the one placed enemy is standing. The two that belong to spawners are in the total but
    // not in this count.
    EXPECT_EQ(level->aliveEnemiesLastCount, 1);
}

TEST_F(LevelTest, TheRecountGoesOnAfterTheLevelIsDecidedButNeverPaysOrDecidesAgain)
{
    // Won: the last deaths were reported. Failed: the enemies still stand when the player falls, and
    // then vanish without a word, so the recount forces the kill count to the total.
    for (State decided : {State::Win, State::Fail}) {
        SCOPED_TRACE(int(decided));
        const std::string name = "decided" + std::to_string(int(decided));
        w.AddLevelTemplate(name, 2);
        Level* level = Place(name);
        gm->level = level;
        // The second pass begins with the manager still in Win from the first, so it is put back
        // to Start before play.
        gm->SetState(State::Start);
        Play();
        // Just past the first recount at 5 s, while both enemies stand, so the 0 checked further
        // down must come from a later count.
        w.Seconds(5.2f);
        EXPECT_EQ(level->aliveEnemiesLastCount, 2);
        if (decided == State::Win) {
            for (TestEnemy* e : EnemiesOf(*level)) e->Die();
            w.Frames(1);
            ASSERT_EQ(gm->currentState(), State::Win);
        } else {
            gm->SetState(State::Fail);
            for (TestEnemy* e : EnemiesOf(*level)) w.world->Destroy(e->gameObject());
        }
        // Taken after the decision, so whatever the win itself paid is already included and any
        // later change would be a second payment.
        const int32_t coins = gm->coins, index = gm->levelIndex;
        LogCapture log;
        // Recounts are 1.5 s apart, so 3.2 s holds at least two of them.
        w.Seconds(3.2f);
        EXPECT_GE(log.Count("COUNT ALL!"), 2) << "the recount keeps running";
        EXPECT_EQ(level->aliveEnemiesLastCount, 0) << "the last count sees nobody standing";
        EXPECT_EQ(level->killedEnemies, level->totalEnemies);
        EXPECT_EQ(gm->currentState(), decided) << "no second decision";
        EXPECT_EQ(gm->coins, coins) << "nothing paid again";
        EXPECT_EQ(gm->levelIndex, index);
        // Unhooked before the level is destroyed, so the manager does not work with a dying level
        // during the frame that follows.
        gm->level = nullptr;
        w.world->Destroy(level->gameObject());
        w.Frames(1);
    }
}

TEST_F(LevelTest, EmptyRecountForcesTheWinWhenDeathsWentUnreported)
{
    w.AddLevelTemplate("silent", 2);
    Level* level = Place("silent");
    gm->level = level;
    Play();
    for (TestEnemy* e : EnemiesOf(*level)) w.world->Destroy(e->gameObject());
    // Destroying the enemies raised no kill count. The recount at 5 s finds nobody and lifts
    // killedEnemies to the total of 2, and the manager turns that into a win.
    w.Seconds(5.2f);
    EXPECT_EQ(level->killedEnemies, level->totalEnemies);
    w.Frames(1);
    EXPECT_EQ(gm->currentState(), State::Win);
}

TEST_F(LevelTest, WavesOpenOneByOneAndOnlyTheLastEmptyRecountWins)
{
    w.AddLevelTemplate("waves", 1, 0, 2);
    Level* level = Place("waves");
    // One enemy at the start plus one in each of the two waves: 1 + 2 = 3.
    EXPECT_EQ(level->totalEnemies, 3) << "the enemies of switched-off waves count too";
    ASSERT_EQ(level->extraSegments.size(), 2u);
    EXPECT_FALSE(level->extraSegments[0]->activeSelf());
    EXPECT_FALSE(level->extraSegments[1]->activeSelf());

    EnemiesOf(*level)[0]->Die();
    LogCapture log;
    // Play is never started here, so no timed recount interferes and every count is one the test
    // asks for. The field is empty, yet the result is 1 because a wave is still to come; a 0 would
    // let the forcing rule end the level early.
    EXPECT_EQ(level->CountAllEnemiesDeadOrAlive(), 1);
    // The index moves on as soon as a wave is announced, before its segment is switched on.
    EXPECT_EQ(level->currentSegmentIndex, 1);
    // Matched letter for letter, so the level's log text and this string have to change together.
    EXPECT_TRUE(log.Contains("SPANWN:WaveEnemy"));
    EXPECT_FALSE(level->extraSegments[0]->activeSelf()) << "announced first, opened 0.5 s later";
    w.Seconds(0.55f);
    EXPECT_TRUE(level->extraSegments[0]->activeSelf());

    for (TestEnemy* e : EnemiesOf(*level)) e->Die();
    EXPECT_EQ(level->CountAllEnemiesDeadOrAlive(), 1);
    EXPECT_EQ(level->currentSegmentIndex, 2);
    w.Seconds(0.55f);
    for (TestEnemy* e : EnemiesOf(*level)) e->Die();
    // The index has reached 2, the number of segments, so no wave is left to hold the result above
    // zero.
    EXPECT_EQ(level->CountAllEnemiesDeadOrAlive(), 0);
    EXPECT_EQ(level->killedEnemies, 3);
}

TEST_F(LevelTest, SegmentDestroyedDuringItsWaitIsSkipped)
{
    w.AddLevelTemplate("gone", 0, 0, 1);
    Level* level = Place("gone");
    // Starts the half-second wait for the only segment, which is then destroyed before the wait is
    // over.
    level->CountAllEnemiesDeadOrAlive();
    w.world->Destroy(*level->extraSegments[0]);
    w.Seconds(0.6f);
    EXPECT_FALSE(level->segmentToActivate);
}

TEST_F(LevelTest, InnerPartsGetNoSpawnEffect)
{
    w.AddLevelTemplate("inner", 0, 0, 1);
    GameObject* fx = w.world->CreateObject("SpawnFx");
    fx->SetActive(false);
    // Once in the library the original is no longer found by name, so Find("SpawnFx") sees only
    // copies made by the level.
    w.world->Sub<TemplateLibrary>().AddObject("fx", *fx);
    fx->SetActive(true);
    gm->EnemySpawnEffect = fx;
    // Changed on the template before placing, so the copy carries the flag. The true argument
    // includes switched-off objects in the search.
    w.world->Sub<TemplateLibrary>().Get("inner")->GetComponentInChildren<TestGrabbable>(true)->innerPart = true;
    Level* level = Place("inner");
    LogCapture log;
    level->CountAllEnemiesDeadOrAlive();
    EXPECT_FALSE(log.Contains("SPANWN:"));
    EXPECT_EQ(w.world->Find("SpawnFx"), nullptr);
}

TEST_F(LevelTest, SpawnEffectIsCopiedAtTheGrabbable)
{
    w.AddLevelTemplate("fxwave", 0, 0, 1);
    GameObject* fx = w.world->CreateObject("SpawnFx");
    fx->SetActive(false);
    w.world->Sub<TemplateLibrary>().AddObject("fx", *fx);
    fx->SetActive(true);
    gm->EnemySpawnEffect = fx;
    Level* level = Place("fxwave");
    level->CountAllEnemiesDeadOrAlive();
    EXPECT_NE(w.world->Find("SpawnFx"), nullptr);
}

// Plain pointers into the placed copy, not the template. They own nothing and hold only as long as
// those objects exist.
struct PlacedPickups {
    Level* level;
    GameObject* coin;
    GameObject* key;
};

// The level settles which pickups show while it is being placed, so settings on the manager must
// be made before this call.
PlacedPickups PlacePickupLevel(CoreWorld& w, const std::string& name)
{
    GameObject* root = w.world->CreateObject(name);
    // Put together while switched off and switched on only after registration, so the copy comes
    // up active with its coin and key already in place.
    root->SetActive(false);
    root->AddComponent<Level>();
    w.world->CreateObject("Coin", &root->transform())->AddComponent<LevelCoin>();
    w.world->CreateObject("Key", &root->transform())->AddComponent<LevelKey>();
    w.world->Sub<TemplateLibrary>().AddObject(name, *root);
    root->SetActive(true);
    Level* level = Instantiate(*root->GetComponent<Level>());
    Transform& t = level->transform();
    // Looked up in the copy by name, which also finds a pickup the level has just hidden.
    return {level, &t.Find("Coin")->gameObject(), &t.Find("Key")->gameObject()};
}

TEST_F(LevelTest, KeysShowOnlyOnOddLevelsAndWhenNothingElseHidesThem)
{
    auto chestSkin = std::make_unique<HandSkin>();
    // The library takes ownership below; this pointer stays usable for flipping the lock in each
    // case.
    HandSkin* skin = chestSkin.get();
    w.world->Sub<AssetLibrary>().Add("skins/chest_last", std::move(chestSkin));
    struct Case {
        const char* what;
        int32_t levelIndex;
        bool keysEnabled;
        bool gotKey;
        bool lastChestSkinOwned;
        float unlockLevel;
        int32_t keys;
        bool shown;
    };
    // The first row meets every condition and the next four each break one. The last three vary
    // the unlock rule: two keys hide the key at 0.666, but not at 0.334, and a third key shows it
    // again.
    const Case cases[] = {
        {"odd level", 5, true, false, false, 0, 0, true},
        {"even level", 4, true, false, false, 0, 0, false},
        {"keys off", 5, false, false, false, 0, 0, false},
        {"key already taken", 5, true, true, false, 0, 0, false},
        {"chest won out", 5, true, false, true, 0, 0, false},
        {"unlock next with two keys", 5, true, false, false, 0.666f, 2, false},
        {"unlock next with three keys", 5, true, false, false, 0.666f, 3, true},
        {"two keys, unlock not next", 5, true, false, false, 0.334f, 2, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        gm->levelIndex = c.levelIndex;
        gm->KeysInLevelsEnabled = c.keysEnabled;
        gm->GotKeyInLevel = c.gotKey;
        gm->chestSkins = {Ref<HandSkin>(skin)};
        skin->locked = !c.lastChestSkinOwned;
        gm->unlockLevel = c.unlockLevel;
        gm->keys = c.keys;
        LogCapture log;
        // A fresh name for each case keeps the templates apart in the library, which finds them by
        // name.
        PlacedPickups p = PlacePickupLevel(w, "keys" + std::to_string(n++));
        EXPECT_EQ(p.key->activeSelf(), c.shown) << c.what;
        EXPECT_EQ(log.Contains("HIDE KEY UNLOCK NEXT!"), std::string(c.what) == "unlock next with two keys") << c.what;
        EXPECT_TRUE(log.Contains(std::string("KEYSINLEVELSENABLED:") + (c.keysEnabled ? "True" : "False"))) << c.what;
    }
}

TEST_F(LevelTest, NoChestSkinsLeavesTheKeyRuleToTheOthers)
{
    gm->levelIndex = 5;
    // With an empty list there is no last chest skin to look at, and that must not be taken for
    // "already won".
    gm->chestSkins.clear();
    PlacedPickups p = PlacePickupLevel(w, "nochest");
    EXPECT_TRUE(p.key->activeSelf());
}

TEST_F(LevelTest, CoinsHideWhenSwitchedOffAndTheLevelStillPaysFifty)
{
    gm->CoinsInLevelsEnabled = false;
    LogCapture log;
    PlacedPickups p = PlacePickupLevel(w, "nocoins");
    EXPECT_FALSE(p.coin->activeSelf());
    EXPECT_EQ(p.level->coinsValue, 50);
    EXPECT_TRUE(log.Contains("COINSINLEVELSENABLED:False"));
}

TEST_F(LevelTest, CollectedCoinsAndKeys)
{
    gm->levelIndex = 5;
    PlacedPickups p = PlacePickupLevel(w, "collect");
    gm->level = p.level;
    GameObject* thrown = w.world->CreateObject("Crate");
    GameObject* other = w.world->CreateObject("Dust");
    thrown->tag = "CanGrab";
    int keyEvents = 0;
    gm->OnKeyPickup.AddListener([&] { ++keyEvents; });

    LevelCoin* coin = p.coin->GetComponent<LevelCoin>();
    coin->Collect(*other);
    EXPECT_EQ(p.level->coinsValue, 50) << "only grabbables collect";
    coin->Collect(*thrown);
    coin->Collect(*thrown);
    // 50 at the start, nothing for the untagged object, 5 for the first grabbable, nothing for the
    // repeat: 55.
    EXPECT_EQ(p.level->coinsValue, 55) << "a coin is collected once";

    p.key->GetComponent<LevelKey>()->Collect(*thrown);
    EXPECT_EQ(gm->keys, 1);
    // The key is in the stored preferences at once, without a separate save by the test.
    EXPECT_EQ(w.prefs().GetInt("keys"), 1);
    EXPECT_TRUE(gm->GotKeyInLevel);
    EXPECT_EQ(keyEvents, 1);
    w.Frames(1);
    EXPECT_EQ(w.world->Find("Coin"), nullptr);
}

// Stands outside the fixture because SetUp would create the core. Ten seconds is well past the
// usual 5 s wait, so a recount armed by mistake would show.
TEST(LevelAlone, WithoutAGameCoreItCountsButNeverArmsItsRecount)
{
    CoreWorld w;
    w.AddLevelTemplate("alone", 2);
    Level* level = Instantiate(*w.world->Sub<TemplateLibrary>().Get("alone")->GetComponent<Level>());
    EXPECT_EQ(level->totalEnemies, 2);
    w.Seconds(10);
    EXPECT_EQ(level->nextExtraCountTime, -1);
}

} // namespace
} // namespace gh::game::test

namespace gh::game::test {
namespace {

TEST(LevelPickupsInPhysics, AGrabbableFallingThroughACoinCollectsIt)
{
    for (bool grabbable : {true, false}) {
        CoreWorld w;
        GameManager* gm = w.CreateCore();
        w.Frames(1);
        w.AddLevelTemplate("coins", 1);
        Level* level = Instantiate(*w.world->Sub<TemplateLibrary>().Get("coins")->GetComponent<Level>());
        gm->level = level;
        GameObject* coin = w.world->CreateObject("Coin", &level->transform());
        // A trigger reports the overlap without stopping the crate, which falls on through the
        // coin.
        coin->AddComponent<SphereCollider>()->isTrigger = true;
        coin->AddComponent<LevelCoin>();
        GameObject* crate = w.world->CreateObject("Crate");
        // The tag is the only difference between the two passes, so it alone decides whether the
        // coin pays.
        crate->tag = grabbable ? "CanGrab" : "Untagged";
        crate->transform().SetPosition({0, 2, 0});
        crate->AddComponent<BoxCollider>()->size = Vector3(0.3f);
        crate->AddComponent<Rigidbody>();
        w.Seconds(1.5f);
        EXPECT_EQ(level->coinsValue, grabbable ? 55 : 50) << (grabbable ? "grabbable" : "not grabbable");
        // The left side is true only when neither lookup finds the coin, so it must be gone for a
        // grabbable and still there otherwise.
        EXPECT_EQ(w.world->Find("Level/Coin") == nullptr && level->transform().Find("Coin") == nullptr, grabbable);
    }
}

} // namespace
} // namespace gh::game::test
