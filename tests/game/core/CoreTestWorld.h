// A tiny headless world with the game core in it, and the level parts the tests count: enemies that
// die on command, a spawner, a grabbable of a later wave, a player that can be killed. Services are
// recorders so a test can read what was reported. The game core is class-wide: keep one world with a
// core alive at a time (open the next after the last is gone).
#pragma once
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/core/LevelGroup.h"
#include "game/services/GameServices.h"
#include "support/TempFolder.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh::game::test {

class TestEnemy : public Component, public CountedEnemy {
public:
    void Awake() override { isAlive = true; }
    void Die()
    {
        if (!isAlive) return;
        isAlive = false;
        OnDie.Invoke();
    }
};

class TestSpawner : public Component, public CountedSpawner {};
class TestGrabbable : public Component, public SpawnAnnounced {};
class TestPlayer : public Component, public PlayerLife {
public:
    int upgradeEffects = 0;
    void showUpgradeAbilityFX() override { ++upgradeEffects; }
};

struct RecordingAnalytics : IAnalytics {
    std::vector<std::string> events; // "design:NAME", "progression:start:NAME", "progression:complete:NAME:SCORE", "resource:..."
    bool ready = false;
    std::map<std::string, std::string> remote;
    void Initialize() override {}
    bool isInitialized() const override { return true; }
    void DesignEvent(const std::string& n) override { events.push_back("design:" + n); }
    void ProgressionEvent(ProgressionStatus s, const std::string& n) override { events.push_back("progression:" + Status(s) + ":" + n); }
    void ProgressionEvent(ProgressionStatus s, const std::string& n, int32_t score) override
    {
        events.push_back("progression:" + Status(s) + ":" + n + ":" + std::to_string(score));
    }
    void ResourceEvent(ResourceFlow f, const std::string& c, float amount, const std::string& type, const std::string& id) override
    {
        events.push_back(std::string("resource:") + (f == ResourceFlow::Source ? "source" : "sink") + ":" + c + ":" +
                         std::to_string(int(amount)) + ":" + type + ":" + id);
    }
    bool IsRemoteConfigsReady() const override { return ready; }
    std::string GetRemoteConfigsValue(const std::string& key, const std::string& def) const override
    {
        if (!ready) return def;
        auto it = remote.find(key);
        return it == remote.end() ? def : it->second;
    }
    static std::string Status(ProgressionStatus s)
    {
        return s == ProgressionStatus::Start ? "start" : s == ProgressionStatus::Complete ? "complete" : "fail";
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

struct RecordingAnalyticsSecond : IAnalyticsSecond {
    std::vector<std::string> events; // "NAME" or "NAME{p=v,...}"
    void AppOpen() override { events.push_back("app_open"); }
    void Event(const std::string& n) override { events.push_back(n); }
    void Event(const std::string& n, const std::string& p, int64_t v) override { events.push_back(n + "{" + p + "=" + std::to_string(v) + "}"); }
    void Event(const std::string& n, const std::string& p, const std::string& v) override { events.push_back(n + "{" + p + "=" + v + "}"); }
    void Event(const std::string& n, const std::vector<EventParam>& ps) override
    {
        std::string s = n + "{";
        for (size_t i = 0; i < ps.size(); ++i) {
            if (i) s += ",";
            s += ps[i].name + "=";
            std::visit([&](auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) s += v;
                else s += std::to_string(v);
            }, ps[i].value);
        }
        events.push_back(s + "}");
    }
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// Adverts that are always ready; reports come when the test says so.
struct TestAdvertising : IAdvertising {
    bool interstitialReady = true;
    int interstitialsShown = 0, interstitialLoads = 0, rewardedShown = 0;
    bool isInitialized() const override { return true; }
    void Initialize() override {}
    void GrantConsent() override {}
    void GrantConsent(const std::string&) override {}
    void ShowBannerBottom() override {}
    void HideBanner() override {}
    bool IsInterstitialReady() override { return interstitialReady; }
    void LoadInterstitial() override { ++interstitialLoads; }
    void ShowInterstitial() override
    {
        ++interstitialsShown;
        onInterstitialOpened.Invoke();
    }
    bool IsRewardedReady() override { return true; }
    void LoadRewarded() override {}
    void ShowRewarded() override { ++rewardedShown; }
};

class CoreWorld {
public:
    gh::test::TempFolder folder;
    std::unique_ptr<World> world;
    RecordingAnalytics* analytics = nullptr;
    RecordingAnalyticsSecond* analyticsSecond = nullptr;
    TestAdvertising* ads = nullptr; // null: the local no-advert service
    std::shared_ptr<ScriptedInput> input;

    // The launch environment the next Open hands the world; its settings variables start "TEST_SETTING_".
    std::map<std::string, std::string> environment;
    static constexpr const char* kSettingsPrefix = "TEST_SETTING_";

    explicit CoreWorld(bool testAdverts = false, std::map<std::string, std::string> env = {}) : environment(std::move(env))
    {
        Open(testAdverts);
    }

    // A fresh world on the same persistent folder, as a restart of the game would be.
    void Open(bool testAdverts = false)
    {
        world.reset();
        WorldOptions o;
        o.dataDir = folder.path();
        o.environment = environment;
        o.settingsPrefix = kSettingsPrefix;
        world = std::make_unique<World>(o);
        auto& s = world->Sub<GameServices>();
        auto a = std::make_unique<RecordingAnalytics>();
        analytics = a.get();
        s.SetAnalytics(std::move(a));
        auto a2 = std::make_unique<RecordingAnalyticsSecond>();
        analyticsSecond = a2.get();
        s.SetAnalyticsSecond(std::move(a2));
        ads = nullptr;
        // The core's own rules are tested without the local provider's cards.
        s.SetAdvertising(std::make_unique<NoAdvertising>());
        if (testAdverts) {
            auto ad = std::make_unique<TestAdvertising>();
            ads = ad.get();
            s.SetAdvertising(std::move(ad));
        }
        input = std::make_shared<ScriptedInput>();
        world->Sub<Input>().SetSource(input);
    }

    PlayerPrefs& prefs() { return world->Sub<PlayerPrefs>(); }

    // A level template in the library: `enemies` enemies, optionally a spawner and extra segments of
    // one enemy each.
    Level* AddLevelTemplate(const std::string& name, int enemies, int spawnerCount = 0, int extraSegments = 0, float spawnerDelay = 0)
    {
        GameObject* root = world->CreateObject(name);
        root->SetActive(false); // templates never run
        auto* level = root->AddComponent<Level>();
        for (int i = 0; i < enemies; ++i) world->CreateObject("Enemy" + std::to_string(i), &root->transform())->AddComponent<TestEnemy>();
        if (spawnerCount > 0) {
            auto* sp = world->CreateObject("Spawner", &root->transform())->AddComponent<TestSpawner>();
            sp->count = spawnerCount;
            sp->startDelay = spawnerDelay;
        }
        for (int i = 0; i < extraSegments; ++i) {
            GameObject* seg = world->CreateObject("Segment" + std::to_string(i), &root->transform());
            GameObject* e = world->CreateObject("WaveEnemy", &seg->transform());
            e->AddComponent<TestEnemy>();
            e->AddComponent<TestGrabbable>();
            level->extraSegments.push_back(Ref<GameObject>(seg));
        }
        world->Sub<TemplateLibrary>().AddObject(name, *root);
        root->SetActive(true); // under the library's inactive root it still never runs
        return level;
    }

    // A level group of `count` single-enemy levels, kept as an asset.
    LevelGroup* AddGroup(const std::string& name, int count)
    {
        auto g = std::make_unique<LevelGroup>();
        for (int i = 0; i < count; ++i) g->levels.push_back(Ref<Level>(AddLevelTemplate(name + "_level" + std::to_string(i), 1)));
        return static_cast<LevelGroup*>(world->Sub<AssetLibrary>().Add("levels/" + name, std::move(g)));
    }

    // Creates the game core as the level scene would, letting `configure` set its scene fields first.
    GameManager* CreateCore(const std::function<void(GameManager&)>& configure = {})
    {
        GameManager* gm = nullptr;
        {
            World::AwakeBatch batch(*world);
            GameObject* go = world->CreateObject("GameManager");
            gm = go->AddComponent<GameManager>();
            if (!configure) {
                gm->LevelGroupA = AddGroup("A", 6);
                gm->LevelGroupB = AddGroup("B", 6);
            } else {
                configure(*gm);
            }
        }
        return gm;
    }

    // Copies the level for the current index into the scene and registers it, as the level scene does.
    Level* PlaceLevel(GameManager& gm)
    {
        Level* tmpl = gm.LevelForIndex(gm.levelIndex);
        if (!tmpl) return nullptr;
        Level* copy = Instantiate(*tmpl);
        gm.level = copy;
        return copy;
    }

    TestPlayer* PlacePlayer(GameManager& gm)
    {
        auto* p = world->CreateObject("Player")->AddComponent<TestPlayer>();
        gm.player = Ref<Component>(p);
        return p;
    }

    // A tap with the primary button in the next frame.
    void TapNextFrame(Vector2 at = {360, 640}) { input->Tap(world->time.frameCount + 1, at); }

    void Frames(int n) { world->RunFrames(n); }
    void Seconds(float s) { world->RunFor(s); }
    // Game time in which nothing happens (the player idle on a screen): the clocks move on without
    // frames, for rules that only compare times. The next frame sees the new time.
    void SkipClock(double s)
    {
        Time& t = world->time;
        t.timeAsDouble += s;
        t.time = float(t.timeAsDouble);
        t.unscaledTimeAsDouble += s;
        t.unscaledTime = float(t.unscaledTimeAsDouble);
        t.realtimeSinceStartup += float(s);
        t.fixedTime += float(s);
    }
};

inline std::vector<TestEnemy*> EnemiesOf(Level& level, bool includeInactive = false)
{
    return level.gameObject().GetComponentsInChildren<TestEnemy>(includeInactive);
}

} // namespace gh::game::test
