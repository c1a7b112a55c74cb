// Saved progress: what the game core reads from the store at creation, what it writes and when, the
// unlock counter, and the progress operations other screens call.
#include "engine/audio/AudioMixer.h"
#include "engine/platform/Haptics.h"
#include "game/core/UnlockCounter.h"
#include "game/core/PlayerItem.h"
#include "game/art/HandSkin.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace gh::game::test {
namespace {

// Registers a skin under its id and hands ownership to the asset library, so the returned pointer
// is borrowed and must not be deleted. The cast back is sound because the object was created as a
// HandSkin two steps earlier.
HandSkin* AddSkin(CoreWorld& w, const std::string& id, int32_t unlockLevel)
{
    auto s = std::make_unique<HandSkin>();
    s->id = id;
    s->unlockLevel = unlockLevel;
    return static_cast<HandSkin*>(w.world->Sub<AssetLibrary>().Add("skins/" + id, std::move(s)));
}

// Makes an item and registers its object as a template. The id is filled in while the object is
// inactive, so it is already in place when the object is switched on.
PlayerItem* AddItem(CoreWorld& w, const std::string& id)
{
    GameObject* go = w.world->CreateObject(id);
    go->SetActive(false);
    auto* item = go->AddComponent<PlayerItem>();
    item->id = id;
    w.world->Sub<TemplateLibrary>().AddObject("items/" + id, *go);
    go->SetActive(true);
    return item;
}

// Borrowed pointers to the prepared skins and items, for comparing with what the core picked. They
// have no value until CreateDressedCore fills them in.
struct Content {
    HandSkin* defaultSkin;
    HandSkin* fire;
    HandSkin* ice;
    HandSkin* gold;
    PlayerItem* bomb;
    PlayerItem* saw;
};

// The scene's fields: three skins out of order, a default skin worn, two items.
GameManager* CreateDressedCore(CoreWorld& w, Content& c)
{
    c.defaultSkin = AddSkin(w, "skin_default", 0);
    c.fire = AddSkin(w, "skin_fire", 9);
    c.ice = AddSkin(w, "skin_ice", 3);
    c.gold = AddSkin(w, "skin_gold", 6);
    c.bomb = AddItem(w, "item_bomb");
    c.saw = AddItem(w, "item_saw");
    // The fields are filled by a callback during creation, because the core loads its progress at
    // that point and matches the stored ids against allSkins and playerItems. Set afterwards, they
    // would come too late for a stored skin or item to be found.
    return w.CreateCore([&](GameManager& gm) {
        gm.LevelGroupA = w.AddGroup("A", 5);
        gm.LevelGroupB = w.AddGroup("B", 5);
        gm.defaultHandSkin = c.defaultSkin;
        gm.handSkin = c.defaultSkin;
        gm.allSkins = {c.defaultSkin, c.fire, c.ice, c.gold};
        gm.playerItems = {c.bomb, c.saw};
    });
}

TEST(ProgressLoading, FreshInstallStartsFromTheDefaults)
{
    CoreWorld w;
    Content c;
    LogCapture log;
    GameManager* gm = CreateDressedCore(w, c);
    EXPECT_EQ(gm->levelIndex, 0);
    EXPECT_EQ(gm->coins, 0);
    EXPECT_EQ(gm->keys, 0);
    EXPECT_EQ(gm->unlockLevel, 0.0f);
    EXPECT_EQ(gm->chargeAbilityForce, 0);
    EXPECT_EQ(gm->chargeAbilitySpeed, 0);
    EXPECT_FALSE(gm->haptics);
    EXPECT_FALSE(w.world->Sub<Haptics>().hapticsEnabled());
    EXPECT_TRUE(gm->sound);
    EXPECT_EQ(w.world->Sub<AudioMixer>().listenerVolume(), 1.0f);
    EXPECT_FALSE(gm->playerBoughtBomb);
    EXPECT_EQ(gm->handSkin.get(), c.defaultSkin) << "nothing stored: the scene's skin is worn";
    EXPECT_FALSE(gm->playerItem);
    // Creation also writes to the store: the version number and the chosen level group are there
    // although nothing has called Save.
    EXPECT_EQ(w.prefs().GetInt("version"), 122);
    EXPECT_EQ(w.prefs().GetString("levelGroup"), "LevelGroupA");
    EXPECT_TRUE(log.Contains("CURRENTSKINID"));
    EXPECT_TRUE(log.Contains("LevelGroupA ASSIGNED"));
    // Ownership comes from a stored key per skin id. A fresh store has none, so even the default
    // skin counts as locked while it is being worn.
    for (HandSkin* s : {c.defaultSkin, c.fire, c.ice, c.gold}) EXPECT_TRUE(s->locked) << s->id;
    EXPECT_EQ(gm->currentState(), State::Menu);
    // The switches the group assignment turns on.
    EXPECT_TRUE(gm->RVFlow);
    EXPECT_TRUE(gm->RVProgress);
    EXPECT_TRUE(gm->PlayerAbilitiesEnabled);
    EXPECT_TRUE(gm->BaseEnabled);
    EXPECT_TRUE(gm->KeysInLevelsEnabled);
    EXPECT_FALSE(gm->InWorldAdsEnabled);
    EXPECT_EQ(gm->PRICING_BOMB_INCREASE, 50);
}

TEST(ProgressLoading, PreparedStoreIsReadBack)
{
    CoreWorld w;
    // All values must be written before the core is created, since loading happens then and is not
    // repeated.
    PlayerPrefs& p = w.prefs();
    p.SetInt("levelIndex", 7);
    p.SetInt("coins", 420);
    p.SetInt("keys", 2);
    p.SetFloat("unlockLevel", 1.668f);
    p.SetInt("ab_charge_force", 2);
    p.SetInt("ab_charge_speed", 1);
    p.SetInt("haptics", 1);
    p.SetInt("sound", 0);
    p.SetInt("boughtBomb", 1);
    p.SetString("skin", "skin_ice");
    p.SetInt("skin_ice", 1);
    p.SetInt("skin_gold", 0); // any value marks a skin owned
    p.SetString("playerItem", "item_saw");
    p.SetInt("item_saw", 4);
    Content c;
    GameManager* gm = CreateDressedCore(w, c);
    EXPECT_EQ(gm->levelIndex, 7);
    EXPECT_EQ(gm->coins, 420);
    // The mark starts at the stored count, so the first win after a restart reports only the coins
    // gained since. Starting at zero would report all 420 as earned in that level.
    EXPECT_EQ(gm->coinsAtLastComplete, 420);
    EXPECT_EQ(gm->keys, 2);
    EXPECT_EQ(gm->unlockLevel, 1.668f);
    EXPECT_EQ(gm->chargeAbilityForce, 2);
    EXPECT_EQ(gm->chargeAbilitySpeed, 1);
    EXPECT_TRUE(gm->haptics);
    // The switches must reach the devices during loading and not just the core's own fields; the
    // mixer volume is checked for the same reason.
    EXPECT_TRUE(w.world->Sub<Haptics>().hapticsEnabled());
    EXPECT_FALSE(gm->sound);
    EXPECT_EQ(w.world->Sub<AudioMixer>().listenerVolume(), 0.0f);
    EXPECT_TRUE(gm->playerBoughtBomb);
    EXPECT_EQ(gm->handSkin.get(), c.ice);
    EXPECT_FALSE(c.ice->locked);
    EXPECT_FALSE(c.gold->locked);
    // No key was stored for this one, in contrast to gold, whose stored 0 is enough to unlock it.
    EXPECT_TRUE(c.fire->locked);
    EXPECT_EQ(gm->playerItem.get(), c.saw);
    EXPECT_EQ(c.saw->level, 4);
    EXPECT_EQ(c.bomb->level, 0);
}

TEST(ProgressLoading, OutOfRangeOrWrongTypedProgressIsReplacedWithALogLine)
{
    // One prepared store with the values expected after loading. An empty log text means that no
    // message is looked for. Numbers outside the range go to the nearer limit, while values of the
    // wrong type and infinite ones become 0.
    struct Case {
        const char* what;
        std::function<void(PlayerPrefs&)> store;
        int32_t levelIndex, coins;
        float unlockLevel;
        const char* logged;
    } cases[] = {
        {"at the 32-bit maximum", [](PlayerPrefs& p) { p.SetInt("levelIndex", INT32_MAX); p.SetInt("coins", INT32_MAX); },
         GameManager::kMaxCount, GameManager::kMaxCount, 0.0f, "saved \"levelIndex\" = 2147483647 is outside 0..1000000000; 1000000000 is used"},
        {"negative", [](PlayerPrefs& p) { p.SetInt("levelIndex", -5); p.SetInt("coins", -3); }, 0, 0, 0.0f,
         "saved \"coins\" = -3 is outside 0..1000000000; 0 is used"},
        {"a string", [](PlayerPrefs& p) { p.SetString("levelIndex", "5"); }, 0, 0, 0.0f, "saved \"levelIndex\" is not a whole number; 0 is used"},
        {"an infinite float", [](PlayerPrefs& p) { p.SetFloat("unlockLevel", INFINITY); }, 0, 0, 0.0f,
         "saved \"unlockLevel\" is not a number in 0..1000000000; 0 is used"},
        {"in range", [](PlayerPrefs& p) { p.SetInt("levelIndex", 12); p.SetFloat("unlockLevel", 2.5f); }, 12, 0, 2.5f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreWorld w;
        c.store(w.prefs());
        LogCapture log;
        Content content;
        GameManager* gm = CreateDressedCore(w, content);
        EXPECT_EQ(gm->levelIndex, c.levelIndex);
        EXPECT_EQ(gm->coins, c.coins);
        EXPECT_EQ(gm->unlockLevel, c.unlockLevel);
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        // Adding to the largest count saturates instead of wrapping negative.
        EXPECT_EQ(GameManager::AddCount(gm->coins, INT32_MAX), GameManager::kMaxCount);
        gm->Save();
        // Saving replaces the unusable stored value with the corrected one, so the next start
        // reads a clean number. The -1 would reveal a key that was not written.
        EXPECT_EQ(w.prefs().GetInt("levelIndex", -1), c.levelIndex);
    }
}

// Ability and item levels edited in the store: each kept to its own range, so a price can neither
// overflow nor turn negative and pay the player for an upgrade.
TEST(ProgressLoading, EditedAbilityAndItemLevelsStayInTheirRange)
{
    // One stored level and the level expected after loading. Abilities stop at 20 and items at 10;
    // an empty log text means that no range message may appear at all.
    struct Case {
        const char* key;
        int32_t stored, loaded;
        const char* logged;
    } cases[] = {
        {"ab_charge_force", INT32_MAX, GameManager::kMaxAbilityLevel, "saved \"ab_charge_force\" = 2147483647 is outside 0..20; 20 is used"},
        {"ab_charge_speed", -3, 0, "saved \"ab_charge_speed\" = -3 is outside 0..20; 0 is used"},
        {"item_bomb", INT32_MAX, GameManager::kMaxItemLevel, "saved \"item_bomb\" = 2147483647 is outside 0..10; 10 is used"},
        {"item_saw", -10, 0, "saved \"item_saw\" = -10 is outside 0..10; 0 is used"},
        {"item_saw", 7, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        CoreWorld w;
        w.prefs().SetInt(c.key, c.stored);
        LogCapture log;
        Content content;
        GameManager* gm = CreateDressedCore(w, content);
        // Picks the field that belongs to the key. The last branch takes whatever is left, so a
        // new key in the table needs its own branch here.
        int32_t loaded = std::string(c.key) == "ab_charge_force" ? gm->chargeAbilityForce
                         : std::string(c.key) == "ab_charge_speed" ? gm->chargeAbilitySpeed
                         : std::string(c.key) == "item_bomb"       ? content.bomb->level
                                                                   : content.saw->level;
        EXPECT_EQ(loaded, c.loaded);
        if (*c.logged) EXPECT_TRUE(log.Contains(c.logged));
        else EXPECT_FALSE(log.Contains("is outside"));
        for (PlayerItem* item : {content.bomb, content.saw}) {
            // The price grows by 50 per level, so a level kept within 0..10 bounds it on both
            // sides. An item starting at 200 can cost from 200 to 700.
            EXPECT_GE(item->getPrice(), item->startPrice);
            EXPECT_LE(item->getPrice(), item->startPrice + 50 * GameManager::kMaxItemLevel);
        }
    }
}

TEST(ProgressLoading, SoundIsOffForAnyStoredValueButOne)
{
    // A missing key means sound on, as a fresh install shows, but once a value is stored only 1
    // keeps it on.
    for (int v : {0, 2, -1}) {
        CoreWorld w;
        w.prefs().SetInt("sound", v);
        GameManager* gm = w.CreateCore();
        EXPECT_FALSE(gm->sound) << v;
    }
    CoreWorld w;
    w.prefs().SetInt("sound", 1);
    EXPECT_TRUE(w.CreateCore()->sound);
}

TEST(ProgressLoading, StaleSkinAndItemIdsMatchNothingAndStayStored)
{
    CoreWorld w;
    w.prefs().SetString("skin", "skin_removed");
    w.prefs().SetString("playerItem", "item_removed");
    Content c;
    GameManager* gm = CreateDressedCore(w, c);
    // An id that matches no skin leaves the scene's choice in place, and loading does not touch
    // the stored text.
    EXPECT_EQ(gm->handSkin.get(), c.defaultSkin);
    EXPECT_FALSE(gm->playerItem);
    EXPECT_EQ(w.prefs().GetString("skin"), "skin_removed");
    gm->Save();
    EXPECT_EQ(w.prefs().GetString("skin"), "skin_default") << "the next save overwrites it";
    // Save writes the id of the skin being worn, but there is no current item to write, so the
    // unmatched item id stays in the store.
    EXPECT_EQ(w.prefs().GetString("playerItem"), "item_removed");
}

TEST(ProgressLoading, SortedSkinsFollowTheirUnlockLevels)
{
    CoreWorld w;
    Content c;
    GameManager* gm = CreateDressedCore(w, c);
    // The core sorts a list of its own: unlock levels given as 0, 9, 3, 6 come out as 0, 3, 6, 9.
    // The default skin is included.
    ASSERT_EQ(gm->sortedSkins.size(), 4u);
    EXPECT_EQ(gm->sortedSkins[0].get(), c.defaultSkin);
    EXPECT_EQ(gm->sortedSkins[1].get(), c.ice);
    EXPECT_EQ(gm->sortedSkins[2].get(), c.gold);
    EXPECT_EQ(gm->sortedSkins[3].get(), c.fire);
    EXPECT_EQ(gm->getSkinByID("skin_gold"), c.gold);
    EXPECT_EQ(gm->getSkinByID("nope"), nullptr);
}

TEST(ProgressLoading, OnlyTheFirstCoreLoadsAnything)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    gm->coins = 999; // in memory, not saved
    // Differs from the count in memory, so the test can tell where a number came from: 5 would
    // mean that the second core had loaded, and anything but 999 in the first that it had been
    // overwritten.
    w.prefs().SetInt("coins", 5);
    GameManager* copy = w.CreateCore();
    EXPECT_TRUE(copy->destroyPending());
    EXPECT_EQ(copy->coins, 0);
    EXPECT_EQ(GameManager::Instance->coins, 999);
}

TEST(UnlockCounter, ThreeWinsGoFromTwoToExactlyThree)
{
    float x = 2.0f;
    x = AdvanceUnlockLevel(x);
    // Compared exactly, so the expected value has to be built with the same float addition; the
    // literal 2.334f might differ in its last bit.
    EXPECT_EQ(x, 2.0f + 0.334f);
    x = AdvanceUnlockLevel(x);
    x = AdvanceUnlockLevel(x);
    // Three plain steps of 0.334 would give 3.002. The counter has to land on the whole number
    // itself, since a leftover would grow with each round.
    EXPECT_EQ(x, 3.0f);
    float from0 = 0;
    // Ten rounds of three show that no rounding error builds up: win 30 gives exactly 10, and the
    // wins between the thirds stay off whole numbers.
    for (int i = 1; i <= 30; ++i) {
        from0 = AdvanceUnlockLevel(from0);
        if (i % 3 == 0) EXPECT_EQ(from0, float(i / 3)) << "win " << i;
        else EXPECT_NE(from0, std::trunc(from0)) << "win " << i;
    }
}

TEST(UnlockCounter, WinsAdvanceItOnlyWithProgressOn)
{
    for (bool progress : {true, false}) {
        CoreWorld w;
        w.prefs().SetFloat("unlockLevel", 2.0f);
        GameManager* gm = w.CreateCore();
        w.Frames(1);
        for (int win = 0; win < 3; ++win) {
            // Set before the frame that processes the win, because that is when the counter is
            // advanced or left alone.
            gm->RVProgress = progress;
            // A win leaves the core in Win, so each further round has to be put back into play by
            // hand.
            gm->SetState(State::Playing);
            Level* level = w.PlaceLevel(*gm);
            for (TestEnemy* e : EnemiesOf(*level)) e->Die();
            w.Frames(1);
            ASSERT_EQ(gm->currentState(), State::Win);
            // Clears the finished level away before the next round places its own.
            w.world->Destroy(level->gameObject());
        }
        EXPECT_EQ(gm->unlockLevel, progress ? 3.0f : 2.0f);
        // The store is checked too, because the win itself saves; the test does not call Save.
        EXPECT_EQ(w.prefs().GetFloat("unlockLevel"), progress ? 3.0f : 2.0f);
    }
}

TEST(ProgressWrites, SaveWritesItsKeysAndSkipsMissingSkinAndItem)
{
    CoreWorld w;
    w.prefs().SetString("skin", "kept");
    w.prefs().SetString("playerItem", "kept_item");
    GameManager* gm = w.CreateCore();
    gm->levelIndex = 3;
    gm->coins = 12;
    gm->keys = 1;
    gm->unlockLevel = 0.668f;
    // With neither a skin nor an item there is no id to write. Save must leave the two old keys
    // alone instead of blanking them or reading through a null pointer.
    gm->handSkin = nullptr;
    gm->playerItem = nullptr;
    LogCapture log;
    gm->Save();
    EXPECT_EQ(w.prefs().GetInt("levelIndex"), 3);
    EXPECT_EQ(w.prefs().GetInt("coins"), 12);
    EXPECT_EQ(w.prefs().GetInt("keys"), 1);
    EXPECT_EQ(w.prefs().GetFloat("unlockLevel"), 0.668f);
    EXPECT_EQ(w.prefs().GetString("skin"), "kept");
    EXPECT_EQ(w.prefs().GetString("playerItem"), "kept_item");
    // Save also flushes, so nothing is left waiting in memory.
    EXPECT_FALSE(w.prefs().unsaved());
    EXPECT_TRUE(log.Contains("[GAMEMANAGER] SAVED"));
}

TEST(ProgressWrites, KeyPickupWritesWithoutFlushing)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    // Flushes what creation wrote, so that the unsaved mark at the end can only come from the
    // pickup.
    w.prefs().Save();
    int events = 0;
    gm->OnKeyPickup.AddListener([&] { ++events; });
    gm->pickupKey();
    EXPECT_EQ(gm->keys, 1);
    // The new count is in the store at once, but it reaches the disk only with a later flush.
    EXPECT_EQ(w.prefs().GetInt("keys"), 1);
    EXPECT_TRUE(gm->GotKeyInLevel);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(w.prefs().unsaved());
}

TEST(ProgressWrites, CoinsSpentInMemoryAreLostWithoutASave)
{
    CoreWorld w;
    w.prefs().SetInt("coins", 100);
    // Puts the 100 coins on disk, as reopening the world reads the store from there.
    w.prefs().Save();
    GameManager* gm = w.CreateCore();
    // Changes the field alone. Nothing carries the lower count to the store, so the next start
    // finds the full amount again.
    gm->coins -= gm->bombPrice; // a bomb bought with coins
    w.Open();                   // the next start
    EXPECT_EQ(w.CreateCore()->coins, 100);
}

TEST(ProgressWrites, UnlockSkinOwnsWearsAndFlushes)
{
    CoreWorld w;
    HandSkin* skin = AddSkin(w, "skin_lava", 4);
    GameManager* gm = w.CreateCore();
    LogCapture log;
    // Owning and wearing are stored separately: a key named after the skin's id marks it owned,
    // and the "skin" key names the one worn. Both are flushed before the call returns.
    gm->unlockSkin(skin);
    EXPECT_EQ(gm->handSkin.get(), skin);
    EXPECT_EQ(w.prefs().GetInt("skin_lava"), 1);
    EXPECT_EQ(w.prefs().GetString("skin"), "skin_lava");
    EXPECT_TRUE(skin->locked) << "the granting screen clears it";
    EXPECT_FALSE(w.prefs().unsaved());
    EXPECT_TRUE(log.Contains("UNLOCKED SKIN:skin_lava"));
    // Null is ignored and the current skin stays on.
    gm->unlockSkin(nullptr);
    EXPECT_EQ(gm->handSkin.get(), skin);
}

TEST(ProgressWrites, ResetSaveResetsOnlyTheLevelIndex)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    gm->levelIndex = 9;
    gm->coins = 30;
    gm->Save();
    LogCapture log;
    gm->ResetSave();
    EXPECT_EQ(gm->levelIndex, 0);
    // Read with -1 as the default, so the 0 must really have been written. The 30 coins saved
    // earlier stay as they were.
    EXPECT_EQ(w.prefs().GetInt("levelIndex", -1), 0);
    EXPECT_EQ(w.prefs().GetInt("coins"), 30);
    EXPECT_TRUE(log.Contains("Reset Save"));
}

TEST(Abilities, UpgradesStoreTheirLevelAndReportFromLevelTwo)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    TestPlayer* player = w.PlacePlayer(*gm);
    gm->upgradeAbilityForce();
    EXPECT_EQ(gm->chargeAbilityForce, 1);
    EXPECT_EQ(w.prefs().GetInt("ab_charge_force"), 1);
    // The first level is stored and shows its effect on the player, but sends no event; reports
    // begin when the level reaches 2.
    EXPECT_EQ(w.analytics->Count("design:UI:PowerUp"), 0);
    EXPECT_EQ(player->upgradeEffects, 1);
    gm->upgradeAbilityForce();
    EXPECT_EQ(w.analytics->Count("design:UI:PowerUp:Power:Level2"), 1);
    EXPECT_TRUE(w.analyticsSecond->Has("Upgrade_AbilityPower_2"));

    // The argument suppresses the visual effect only. The level still rises to 1, which is why the
    // next call reaches level 2 and is reported.
    gm->upgradeAbilitySpeed(true);
    EXPECT_EQ(player->upgradeEffects, 2) << "no effect when asked for none";
    gm->upgradeAbilitySpeed(false);
    EXPECT_EQ(player->upgradeEffects, 3);
    EXPECT_EQ(w.prefs().GetInt("ab_charge_speed"), 2);
    EXPECT_EQ(w.analytics->Count("design:UI:PowerUp:Charge:Level2"), 1);
    EXPECT_TRUE(w.analyticsSecond->Has("Upgrade_AbilityCharge_2"));
}

TEST(Abilities, UnlockGivesBothOnceAndAlwaysReports)
{
    CoreWorld w;
    GameManager* gm = w.CreateCore();
    gm->unlockAbility();
    EXPECT_EQ(gm->chargeAbilityForce, 1);
    EXPECT_EQ(gm->chargeAbilitySpeed, 1);
    EXPECT_FALSE(w.prefs().unsaved());
    // A second claim finds both abilities at level 1 and does not raise them, yet it is reported
    // again, so the event counts claims and not unlocks.
    gm->unlockAbility();
    EXPECT_EQ(gm->chargeAbilityForce, 1);
    EXPECT_EQ(gm->chargeAbilitySpeed, 1);
    EXPECT_EQ(w.analytics->Count("design:UI:ClaimAbility:Base"), 2);
}

TEST(PlayerItems, PriceAndUpgrade)
{
    CoreWorld w;
    PlayerItem* item = AddItem(w, "item_bomb");
    EXPECT_EQ(item->getPrice(), 200);
    item->level = 2;
    item->Upgrade();
    EXPECT_EQ(item->level, 3);
    // 200 to start with plus 3 levels at 50 each gives 350. Upgrade writes the new level under the
    // item's own id, the same key that loading reads.
    EXPECT_EQ(item->getPrice(), 350);
    EXPECT_EQ(w.prefs().GetInt("item_bomb"), 3);
}

} // namespace
} // namespace gh::game::test
