// The capture tools in a window: a range of levels pictured a second apart, one level in a list of
// languages, every frame on a clock fixed to a frame rate; and their file names and the build date.
#include "engine/core/CaptureClock.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Files.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/tools/BuildDate.h"
#include "game/tools/AutoPlayer.h"
#include "game/tools/CaptureTools.h"
#include "game/ui/LocaleManager.h"
#include "support/TempFolder.h"
#include "tests/engine/render/RenderTestSupport.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

namespace fs = std::filesystem;

class CaptureTools : public gh::test::RenderFixture {
protected:
    void SetUp() override
    {
        OpenWindow(90, 160);
        ASSERT_TRUE(world->LoadSceneNow("Main"));
        world->RunFrames(2);
        ASSERT_NE(GameManager::Instance.get(), nullptr);
    }
    // The tools wait in tenths of seconds: frames of 1/10 s land on their times exactly, and drawing a
    // sixth of the frames a 60 Hz run would keeps the test quick.
    static constexpr float kFrame = 1.0f / 10.0f;
    static constexpr int kFramesPerSecond = 10;
    std::vector<std::string> Pictures() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    void PictureRange(const struct RangeCase& c);
    void PictureLanguages(State state);
    gh::test::TempFolder folder;
};

struct RangeCase {
    int from, to;
    std::vector<int> numbers; // the level numbers pictured
    State state;
};

// The level range tool over one case: the files, the level each picture shows, the loads and the pace.
void CaptureTools::PictureRange(const RangeCase& c)
{
    const std::string what = std::to_string(c.from) + "-" + std::to_string(c.to) + " " + EnumToString(c.state);
    for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path());
    auto* tool = world->CreateObject("Shots")->AddComponent<LevelScreenShotGenerator>();
    tool->startLevel = c.from;
    tool->endLevel = c.to;
    tool->folder = folder.path();
    tool->plainLevels = true;
    tool->shotState = c.state;
    int finished = -1;
    tool->onFinished = [&](int n) { finished = n; };
    int64_t loads = world->sceneLoadCount();
    GameManager* gm = GameManager::Instance.get();
    std::vector<float> at; // game time of each new picture
    std::vector<std::string> names;
    for (int f = 0; f < kFramesPerSecond * 12 && finished < 0; ++f) {
        size_t before = Pictures().size();
        world->Frame(kFrame);
        if (Pictures().size() > before) {
            at.push_back(world->time.time);
            names.push_back(gm->level ? gm->level->LevelName : "");
            EXPECT_EQ(gm->currentState(), c.state) << what;
        }
    }
    ASSERT_EQ(finished, int(c.numbers.size())) << what;
    std::vector<std::string> files, shown;
    for (int n : c.numbers) {
        files.push_back("Level" + std::to_string(n) + "_" + BuildDate::Version().ToString() + ".png");
        Level* level = gm->LevelForIndex(n - 1);
        shown.push_back(level ? level->LevelName : "");
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Pictures(), files) << what;
    EXPECT_EQ(names, shown) << what << ": each picture is of the level its name says";
    EXPECT_EQ(world->sceneLoadCount() - loads, int64_t(c.numbers.size())) << what << ": one load a level; none for an empty range";
    const float gap = c.state == State::Start ? 2.0f : 3.0f; // the state is reached first
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], gap, 0.05f) << what << ": a second to load, a second to the next";
    world->Destroy(&tool->gameObject());
    world->RunFrames(1);
}

TEST_F(CaptureTools, LevelRangeIsPicturedASecondApartThenStops)
{
    for (const RangeCase& c : {RangeCase{3, 5, {4, 5, 6}, State::Start}, RangeCase{5, 3, {}, State::Start}}) PictureRange(c);
}

// A won level moves the game's index on before its picture: the picture and its name stay the level's
// own, and the next level is not skipped. The last level of the list holds a spawner, whose enemies
// are still to come when the picture is taken: they count as dead too.
TEST_F(CaptureTools, WonLevelsArePicturedUnderTheirOwnNumbers)
{
    for (const RangeCase& c : {RangeCase{3, 4, {4, 5}, State::Win}, RangeCase{49, 49, {50}, State::Win}}) PictureRange(c);
}

// The language tool over EN, JA and ZT on level index 2, each moved to `state`.
void CaptureTools::PictureLanguages(State state)
{
    GameManager* gm = GameManager::Instance.get();
    Level* pictured = gm->LevelForIndex(2);
    ASSERT_NE(pictured, nullptr);
    auto* tool = world->CreateObject("Shots")->AddComponent<LocalizationScreenShotGenerator>();
    EXPECT_EQ(tool->locales, GameLanguages()) << "the eleven, EN first and ZT last";
    tool->locales = {"EN", "JA", "ZT"};
    tool->level = 2;
    tool->folder = folder.path();
    tool->shotState = state;
    int finished = -1;
    tool->onFinished = [&](int n) { finished = n; };
    std::vector<std::string> names;
    for (int f = 0; f < kFramesPerSecond * 12 && finished < 0; ++f) {
        size_t before = Pictures().size();
        world->Frame(kFrame);
        if (Pictures().size() > before) names.push_back(gm->level ? gm->level->LevelName : "");
    }
    ASSERT_EQ(finished, 3);
    const std::string v = BuildDate::Version().ToString();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"EN_" + v + ".png", "JA_" + v + ".png", "ZT_" + v + ".png"}));
    EXPECT_EQ(gm->localeManager->OVERRIDE_LOCALE, "ZT") << "the last language stays";
    EXPECT_EQ(names, std::vector<std::string>(3, pictured->LevelName)) << "the same level in every language";
    world->Destroy(&tool->gameObject());
    world->RunFrames(1);
}

TEST_F(CaptureTools, OneLevelInEachLanguageOfTheList)
{
    PictureLanguages(State::Start);
    EXPECT_EQ(GameManager::Instance->levelIndex, 2);
}

// Each language's picture of the level won is of the same level, though every win moves the game's
// index on.
TEST_F(CaptureTools, EveryLanguagePicturesTheSameWonLevel) { PictureLanguages(State::Win); }

// `--autoplay --shots`: the bot's first grab of an enemy, a throw in mid-air, and a dead ragdoll lying
// where it landed, all in the first levels' play.
TEST_F(CaptureTools, TheBotPicturesAGrabAThrowAndALandedRagdoll)
{
    auto& player = world->Sub<AutoPlayer>();
    player.shotsDir = folder.path();
    const std::vector<std::string> all = {"grab.png", "ragdoll.png", "throw.png"};
    for (int f = 0; f < 60 * 40 && Pictures() != all; ++f) world->Frame(1.0f / 60.0f);
    EXPECT_EQ(Pictures(), all);
}

// The screenshot key is a developer key: Space in a player's game pictures nothing.
TEST_F(CaptureTools, SpaceSavesAScreenshotOnlyWithTheDeveloperKeysOn)
{
    auto* shot = world->FindObjectOfType<ScreenShot>();
    ASSERT_NE(shot, nullptr) << "the game core carries the screenshot key";
    shot->folder = folder.path();
    auto input = std::make_shared<ScriptedInput>();
    world->Sub<Input>().SetSource(input);
    for (bool devKeys : {false, true}) {
        GameManager::Instance->developerKeys = devKeys;
        input->KeyDown(world->time.frameCount + 1, "space").KeyUp(world->time.frameCount + 2, "space");
        world->RunFrames(3);
        EXPECT_EQ(Pictures().size(), devKeys ? 1u : 0u) << (devKeys ? "developer keys on" : "a player's game");
    }
}

TEST_F(CaptureTools, RecorderFixesTheClockAndNumbersEveryFrame)
{
    GameObject* holder = world->CreateObject("Recorder");
    auto* recorder = holder->AddComponent<SimpleRecorder>();
    recorder->folder = folder.path() + "/frames/deep";
    float start = world->time.time;
    int64_t first = world->time.frameCount + 1;
    for (float dt : {0.001f, 0.2f, 0.05f}) world->Frame(dt); // however long a frame took
    EXPECT_NEAR(world->time.time - start, 3.0f / 25.0f, 1e-4f);
    for (int64_t f = first; f < first + 3; ++f) EXPECT_TRUE(fs::exists(SimpleRecorder::PathFor(recorder->folder, f))) << f;
    world->Destroy(holder);
    world->RunFrames(1);
    EXPECT_EQ(world->Sub<CaptureClock>().framesPerSecond, 0) << "the clock is free again";
}

TEST(CaptureNames, FramesScreenshotsAndTheBuildDate)
{
    EXPECT_EQ(SimpleRecorder::PathFor("ScreenshotFolder", 7), "ScreenshotFolder/image_0007.png");
    EXPECT_EQ(SimpleRecorder::PathFor("ScreenshotFolder", 12345), "ScreenshotFolder/image_12345.png");
    EXPECT_EQ(ScreenShot::PathFor("Recordings", "2026/12/24 11:30:05"), "Recordings/Screenshot_2026-12-24_11-30-05.png");
    struct Case {
        VersionRecord v;
        const char* format;
        const char* shows;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, "G", "2000-01-01 00:00:00"},
        {{1, 0, 9854, 21600}, "g", "2026-12-24 12:00"},
        {{1, 0, 60, 43199}, "G", "2000-03-01 23:59:58"}, // 2000 is a leap year
        {{1, 0, 366, 0}, "dd.MM.yyyy HH:mm", "01.01.2001 00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildDate::Format(BuildDate::DateOf(c.v), c.format), c.shows) << c.v.ToString();
}

} // namespace
} // namespace gh::game::test
