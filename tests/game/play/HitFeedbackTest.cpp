// Every hit is felt and heard: impacts, blasts, kills and pickups each shake the camera as hard as the
// hit (a kill by a throw also freezes the game for a blink), and each is heard within 100 ms in the
// sound output, checked against the output itself as a recording of it would hold it.
#include "PlayWorld.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/play/HitFeedback.h"
#include "game/play/LevelCoin.h"
#include "game/tools/HitAudioCheck.h"
#include "game/tools/PlayBot.h"
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;

// The mix pulled a frame at a time, as a recording device takes it, with the hits reported meanwhile.
struct Recording {
    explicit Recording(World& w) : world(w), mixer(w.Sub<AudioMixer>())
    {
        mixer.SetAutoAdvance(false);
        firstFrame = mixer.outputFrames();
        w.Sub<HitFeedback>().OnHit.AddListener([this](const HitEvent& e) { hits.push_back(e); });
    }
    void Frame()
    {
        constexpr int kFrames = kRate / 60;
        world.Frame(1.0f / 60.0f);
        size_t at = stereo.size();
        stereo.resize(at + size_t(kFrames) * 2);
        mixer.Render(stereo.data() + at, kFrames);
    }
    std::vector<HeardHit> Check() const { return HitAudioCheck::Check(hits, stereo, firstFrame); }
    World& world;
    AudioMixer& mixer;
    uint64_t firstFrame = 0;
    std::vector<HitEvent> hits;
    std::vector<float> stereo;
};

std::string Describe(const HeardHit& r)
{
    char s[160];
    std::snprintf(s, sizeof s, "%s at %.2f s: loudest %.4f, before %.4f", HitKindName(r.hit.kind).data(), r.hit.time, double(r.loudest),
                  double(r.before));
    return s;
}

// The bot plays a shipped level with barrels and a coin; whatever happens in it is heard.
TEST(HitFeedback, EveryHitOfAPlayedLevelIsHeardWithinATenthOfASecond)
{
    CoreWorld w;
    w.prefs().SetInt("levelIndex", 12); // "BarrelSurprise": enemies, an explosive barrel, a coin
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    w.Frames(2);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    gm->showAds = false;
    Recording rec(*w.world);
    PlayBot bot(*w.world);
    bot.goOn = false;
    for (int frame = 0; frame < 60 * 40 && gm->currentState() != State::Win; ++frame) {
        bot.BeforeFrame();
        rec.Frame();
    }
    for (int frame = 0; frame < 12; ++frame) rec.Frame(); // the last hit's 100 ms and more
    EXPECT_EQ(gm->currentState(), State::Win);
    int kills = 0, impacts = 0;
    for (const HitEvent& e : rec.hits) {
        kills += e.kind == HitKind::Kill;
        impacts += e.kind == HitKind::Impact;
    }
    EXPECT_GE(kills, 1);
    EXPECT_GE(impacts, 1);
    for (const HeardHit& r : rec.Check()) EXPECT_TRUE(r.heard) << Describe(r);
}

TEST(HitFeedback, EachKindOfHitSoundsShakesTheCameraAndAThrownKillFreezesABlink)
{
    PlayWorld w;
    Recording rec(w.world());
    Transform& cam = w.cam->transform();
    const Vector3 camRest = cam.localPosition();
    auto quiet = [&] {
        for (int i = 0; i < 60; ++i) rec.Frame();
    };
    quiet();

    // An impact hard enough to hurt: the thrown crate's knock.
    GameObject* crate = w.Place("templates/kit/crate", {0, 1, 6});
    ASSERT_NE(crate, nullptr);
    rec.Frame();
    crate->GetComponent<Grabbable>()->OnCollisionEnter(Impact(nullptr, 14));
    float moved = 0;
    for (int i = 0; i < 6; ++i) {
        rec.Frame();
        moved = std::max(moved, Distance(cam.localPosition(), camRest));
    }
    EXPECT_GT(moved, 0.005f) << "a hard knock jolts the view";
    quiet();
    EXPECT_LT(Distance(cam.localPosition(), camRest), 1e-4f) << "and the camera comes back";

    // A blast.
    w.Place("templates/fx/explosion", {0, 1, 7});
    quiet();

    // A pickup: something the gun can carry passes through a coin.
    GameObject* coin = w.Place("templates/kit/level_coin", {0, 1.5f, 5});
    ASSERT_NE(coin, nullptr);
    rec.Frame();
    coin->GetComponent<LevelCoin>()->Collect(*crate);
    quiet();

    // A kill by a throw: the thrown enemy's landing.
    Enemy* enemy = w.PlaceEnemy({0.5f, 0, 9});
    w.Press(w.ScreenOf(enemy->transform().position() + Vector3(0, 1.1f, 0)));
    ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 3));
    w.Release();
    bool froze = false;
    double frozeAt = 0, thawedAt = 0;
    for (int i = 0; i < 60 * 5 && (!froze || thawedAt == 0); ++i) {
        rec.Frame();
        const bool stopped = w.world().Sub<HitFeedback>().hitStopped();
        if (stopped && !froze) {
            froze = true;
            frozeAt = w.world().time.unscaledTimeAsDouble;
            EXPECT_LT(w.world().time.timeScale, 0.1f);
        }
        if (froze && !stopped && thawedAt == 0) thawedAt = w.world().time.unscaledTimeAsDouble;
    }
    ASSERT_TRUE(froze) << "the thrown enemy's death freezes the game";
    EXPECT_FALSE(enemy->isAlive);
    EXPECT_NEAR(thawedAt - frozeAt, HitFeedback::kHitStopSeconds, 2.0 / 60.0) << "for a blink of real time";
    EXPECT_EQ(w.world().time.timeScale, 1.0f);
    quiet();

    bool seen[4] = {};
    for (const HeardHit& r : rec.Check()) {
        seen[int(r.hit.kind)] = true;
        EXPECT_TRUE(r.heard) << Describe(r);
        EXPECT_LE(r.delaySeconds, HitAudioCheck::kWithinSeconds) << Describe(r);
    }
    for (HitKind k : {HitKind::Impact, HitKind::Explosion, HitKind::Kill, HitKind::Pickup}) EXPECT_TRUE(seen[int(k)]) << HitKindName(k);
    bool thrownKill = false;
    for (const HitEvent& e : rec.hits) thrownKill |= e.kind == HitKind::Kill && e.byThrow;
    EXPECT_TRUE(thrownKill);
}

// The check itself: a hit is heard only when the sound rises within the tenth of a second.
TEST(HitAudioCheck, HeardOnlyWhenTheSoundRisesSoonEnough)
{
    struct Case {
        const char* what;
        float bed;          // a steady sound under everything
        float hitLevel;     // the hit's tone, 0: none
        float startsAfter;  // seconds after the hit's place
        bool heard;
    };
    const Case cases[] = {
        {"silence", 0, 0, 0, false},
        {"a tone at once", 0, 0.2f, 0, true},
        {"a tone 60 ms late", 0, 0.2f, 0.06f, true},
        {"a tone 150 ms late", 0, 0.2f, 0.15f, false},
        {"a whisper below hearing", 0, 0.004f, 0, false},
        {"only the steady bed", 0.1f, 0, 0, false},
        {"a hit over the bed", 0.1f, 0.3f, 0.02f, true},
        {"a hit drowned in the bed", 0.1f, 0.02f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int total = kRate; // one second
        const int hitAt = kRate / 2;
        std::vector<float> stereo(size_t(total) * 2);
        for (int i = 0; i < total; ++i) {
            float s = c.bed * std::sin(float(i) * 0.05f);
            if (c.hitLevel > 0 && i >= hitAt + int(c.startsAfter * kRate)) s += c.hitLevel * std::sin(float(i) * 0.13f);
            stereo[size_t(i) * 2] = stereo[size_t(i) * 2 + 1] = s;
        }
        HitEvent e;
        e.outputFrame = 1000 + uint64_t(hitAt);
        auto r = HitAudioCheck::Check({e}, stereo, 1000);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].heard, c.heard) << "loudest " << r[0].loudest << ", before " << r[0].before;
        if (c.heard) {
            EXPECT_NEAR(r[0].delaySeconds, c.startsAfter, 0.011f);
        }
    }
}

// The files a player's run leaves: the log and a disk recording of the output, as SDL writes it.
TEST(HitAudioCheck, ChecksALogFileAgainstARecordingFile)
{
    gh::test::TempFolder folder;
    const std::string logPath = folder.path() + "/gravhand.log", rawPath = folder.path() + "/out.raw";
    auto write = [](const std::string& path, const void* data, size_t bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(static_cast<const char*>(data), std::streamsize(bytes));
    };
    const std::string log = "10:00:00 INFO [HIT] KILL BY THROW at 0.500 s, sound output frame 24000\n";
    write(logPath, log.data(), log.size());
    std::vector<float> stereo(size_t(kRate) * 2, 0.0f);
    write(rawPath, stereo.data(), stereo.size() * sizeof(float));
    EXPECT_EQ(HitAudioCheck::CheckFiles(logPath, rawPath), 1) << "a silent recording";
    for (size_t i = 24000 * 2; i < stereo.size(); ++i) stereo[i] = 0.3f * std::sin(float(i) * 0.1f);
    write(rawPath, stereo.data(), stereo.size() * sizeof(float));
    EXPECT_EQ(HitAudioCheck::CheckFiles(logPath, rawPath), 0);
    EXPECT_EQ(HitAudioCheck::CheckFiles(folder.path() + "/none.log", rawPath), 2);
    EXPECT_EQ(HitAudioCheck::CheckFiles(logPath, folder.path() + "/none.raw"), 2);
    write(logPath, "no hits here\n", 13);
    EXPECT_EQ(HitAudioCheck::CheckFiles(logPath, rawPath), 2);
}

TEST(HitAudioCheck, ReadsTheHitsTheGameLogs)
{
    LogCapture log;
    PlayWorld w;
    HitFeedback& hits = w.world().Sub<HitFeedback>();
    hits.Report(HitKind::Kill, {0, 0, 0}, 1, true);
    hits.Report(HitKind::Pickup, {0, 0, 0});
    std::string text = "12:00:01 INFO unrelated line\n12:00:02 INFO [HIT] SPLASH at 1.0 s, sound output frame 5\n";
    for (const auto& l : log.lines()) text += "12:00:03 INFO " + l.text + "\n";
    std::vector<HitEvent> parsed = HitAudioCheck::ParseLog(text);
    ASSERT_EQ(parsed.size(), 2u) << "an unknown kind and other lines are passed over";
    EXPECT_EQ(parsed[0].kind, HitKind::Kill);
    EXPECT_TRUE(parsed[0].byThrow);
    EXPECT_EQ(parsed[1].kind, HitKind::Pickup);
    EXPECT_FALSE(parsed[1].byThrow);
    EXPECT_EQ(parsed[1].outputFrame, w.world().Sub<AudioMixer>().outputFrames());
    EXPECT_NEAR(parsed[1].time, w.world().time.unscaledTimeAsDouble, 1e-3);
}

} // namespace
} // namespace gh::game::test
