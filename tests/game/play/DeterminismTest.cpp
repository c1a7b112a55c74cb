// The game plays the same way twice: the shipped level scene, the same seed and the same scripted
// player in two fresh worlds give the same transforms, frame after frame, and the same result. The
// result is also pinned, so a change of behaviour shows here even when it is the same in both runs.
// The run wins levels on the way (the first two, then the advert between levels holds the third's
// start), so the win, its screen and the way on to the next level are pinned too.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/tools/PlayBot.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

namespace gh::game::test {
namespace {

// The hash of the run below. When a change is meant to alter how the game plays (physics, timings,
// spawns, the playing bot, the first levels' content), re-pin: put the hash this test prints on
// failure here, in the same commit as the change.
constexpr uint64_t kPinnedHash = 0xcacc412d72cb33b7ull;

constexpr uint32_t kSeed = 20241224u;
constexpr int kFrames = 60 * 12;
constexpr int kSampleEvery = 6;

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n)
    {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Float(float f)
    {
        if (f == 0.0f) f = 0.0f; // -0 and +0 are the same place
        Bytes(&f, sizeof f);
    }
    void Vec(const Vector3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Int(int64_t i) { Bytes(&i, sizeof i); }
    void Text(const std::string& s)
    {
        Int(int64_t(s.size()));
        Bytes(s.data(), s.size());
    }
};

void HashTree(Fnv& f, const Transform& t)
{
    const GameObject& go = t.gameObject();
    f.Text(go.name);
    f.Int(go.activeSelf() ? 1 : 0);
    f.Vec(t.position());
    Quaternion q = t.rotation();
    f.Float(q.w);
    f.Vec(Vector3(q.x, q.y, q.z));
    f.Vec(t.localScale());
    for (int i = 0; i < t.childCount(); ++i) HashTree(f, *t.GetChild(i));
}

struct Playthrough {
    uint64_t hash = 0;
    std::vector<uint64_t> samples;
    std::string result;
    int wins = 0; // levels won on the way
};

Playthrough Play()
{
    gh::test::TempFolder folder;
    WorldOptions options;
    options.dataDir = folder.path();
    options.seed = kSeed;
    Playthrough run;
    World world(options);
    LogCapture quiet;
    if (!world.LoadSceneNow("Main")) {
        ADD_FAILURE() << "the level scene does not load";
        return run;
    }
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        ADD_FAILURE() << "no game core in the level scene";
        return run;
    }
    PlayBot bot(world);
    Fnv all;
    State last = gm->currentState();
    for (int frame = 1; frame <= kFrames; ++frame) {
        bot.BeforeFrame();
        world.Frame(1.0f / 60.0f);
        if (GameManager* now = GameManager::Instance.get()) {
            if (now->currentState() != last && now->currentState() == State::Win) ++run.wins;
            last = now->currentState();
        }
        if (frame % kSampleEvery) continue;
        Fnv f;
        for (Scene* s : world.LiveScenes())
            for (GameObject* root : s->rootObjects()) HashTree(f, root->transform());
        run.samples.push_back(f.h);
        all.Int(int64_t(f.h));
    }
    Level* level = gm->level.get();
    run.result = "won " + std::to_string(run.wins) + ", state " + std::to_string(int(gm->currentState())) + ", level index " + std::to_string(gm->levelIndex) + ", coins " +
                 std::to_string(gm->coins) + ", killed " + std::to_string(level ? level->killedEnemies : -1) + ", throws " +
                 std::to_string(bot.throws);
    all.Text(run.result);
    run.hash = all.h;
    return run;
}

TEST(Determinism, TheSameSeedAndInputPlayTheSameTwiceAndAsPinned)
{
    Playthrough a = Play();
    Playthrough b = Play();
    ASSERT_EQ(a.samples.size(), size_t(kFrames / kSampleEvery));
    ASSERT_EQ(b.samples.size(), a.samples.size());
    for (size_t i = 0; i < a.samples.size(); ++i)
        ASSERT_EQ(a.samples[i], b.samples[i]) << "the two runs part at frame " << (i + 1) * kSampleEvery
                                              << ": something depends on more than the seed and the input (state kept "
                                              << "between worlds, addresses, the wall clock, an unordered container)";
    EXPECT_EQ(a.result, b.result);
    EXPECT_NE(a.result.find("throws "), std::string::npos);
    // A run that wins nothing pins only the first moments of play: the win, the win screen and the
    // way on to the next level must be in it.
    EXPECT_GE(a.wins, 1) << "the pinned run wins no level (" << a.result << ")";
    char shown[32];
    std::snprintf(shown, sizeof shown, "0x%016llxull", static_cast<unsigned long long>(a.hash));
    EXPECT_EQ(a.hash, kPinnedHash) << "the game plays differently from the pinned run (" << a.result << "). If the change "
                                   << "is meant to alter play, re-pin: set kPinnedHash in " << __FILE__ << " to " << shown
                                   << " in the same commit.";
}

} // namespace
} // namespace gh::game::test
