// The capture tools in a window: a range of levels pictured a second apart, one level in a list of
// languages, every frame on a clock fixed to a frame rate; and their file names and the build date.
#include "engine/core/CaptureClock.h"
#include "engine/platform/Files.h"
#include "game/core/GameManager.h"
#include "game/tools/BuildDate.h"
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
    std::vector<std::string> Pictures() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    gh::test::TempFolder folder;
};

TEST_F(CaptureTools, LevelRangeIsPicturedASecondApartThenStops)
{
    struct Case {
        int from, to;
        std::vector<int> numbers; // the level numbers pictured
    };
    for (const Case& c : {Case{3, 5, {4, 5, 6}}, Case{5, 3, {}}}) {
        for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path());
        auto* tool = world->CreateObject("Shots")->AddComponent<LevelScreenShotGenerator>();
        tool->startLevel = c.from;
        tool->endLevel = c.to;
        tool->folder = folder.path();
        tool->plainLevels = true;
        int finished = -1;
        tool->onFinished = [&](int n) { finished = n; };
        int64_t loads = world->sceneLoadCount();
        std::vector<float> at; // game time of each new picture
        for (int f = 0; f < 60 * 8 && finished < 0; ++f) {
            size_t before = Pictures().size();
            world->Frame(1.0f / 60.0f);
            if (Pictures().size() > before) at.push_back(world->time.time);
        }
        ASSERT_EQ(finished, int(c.numbers.size())) << c.from << "-" << c.to;
        std::vector<std::string> want;
        for (int n : c.numbers) want.push_back("Level" + std::to_string(n) + "_" + BuildDate::Version().ToString() + ".png");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Pictures(), want);
        EXPECT_EQ(world->sceneLoadCount() - loads, int64_t(c.numbers.size())) << "one load a level; none for an empty range";
        for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 2.0f, 0.05f) << "a second to load, a second to the next";
        world->Destroy(&tool->gameObject());
        world->RunFrames(1);
    }
}

TEST_F(CaptureTools, OneLevelInEachLanguageOfTheList)
{
    auto* tool = world->CreateObject("Shots")->AddComponent<LocalizationScreenShotGenerator>();
    EXPECT_EQ(tool->locales, GameLanguages()) << "the eleven, EN first and ZT last";
    tool->locales = {"EN", "JA", "ZT"};
    tool->level = 2;
    tool->folder = folder.path();
    int finished = -1;
    tool->onFinished = [&](int n) { finished = n; };
    for (int f = 0; f < 60 * 8 && finished < 0; ++f) world->Frame(1.0f / 60.0f);
    ASSERT_EQ(finished, 3);
    const std::string v = BuildDate::Version().ToString();
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"EN_" + v + ".png", "JA_" + v + ".png", "ZT_" + v + ".png"}));
    GameManager* gm = GameManager::Instance.get();
    EXPECT_EQ(gm->localeManager->OVERRIDE_LOCALE, "ZT") << "the last language stays";
    EXPECT_EQ(gm->levelIndex, 2);
    world->Destroy(&tool->gameObject());
    world->RunFrames(1);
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
