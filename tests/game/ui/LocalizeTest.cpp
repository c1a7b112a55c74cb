/*
 * Checks that Localize replaces a label's authored text with the one for the player's language,
 * taken from the LocaleManager that the game core fills from localeJson. The launch options have
 * to be set before CreateCore, because the language is chosen while the core is created. A label
 * then gets its text when a frame runs or when its hidden screen is switched on. Without a table
 * the ids show; without a core the authored text stays.
 */
#include "game/ui/LaunchOptions.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/Localize.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

struct LocalizeFixture : ::testing::Test {
    // Source and case are set after the component is added, so a caller has to run a frame before
    // it reads the result. "authored" marks a label that was never touched. The world owns the
    // object.
    TextRenderer* Label(World& w, const std::string& source, bool upper)
    {
        GameObject* o = w.CreateObject("Label");
        auto* label = o->AddComponent<TextRenderer>();
        label->text = "authored";
        auto* loc = o->AddComponent<Localize>();
        loc->text = source;
        loc->upperCase = upper;
        return label;
    }
};

TEST_F(LocalizeFixture, GameCoreLoadsTheTableAndLabelsTakeTheirTexts)
{
    test::CoreWorld core;
    // A German device, as the program reports it at launch.
    core.world->Sub<LaunchOptions>().deviceLanguage = "DE";
    GameManager* gm = core.CreateCore([](GameManager& g) { g.localeJson = "text/locale.json"; });
    ASSERT_NE(gm->localeManager, nullptr);
    EXPECT_EQ(gm->localeManager->langCode, "DE");
    EXPECT_EQ(gm->getText("continue"), "Weiter");
    EXPECT_EQ(gm->fixText("{level} 3"), "Level 3");
    TextRenderer* title = Label(*core.world, "{level} 3", true);
    TextRenderer* plain = Label(*core.world, "{no_thanks}", false);
    // An empty source means there is nothing to translate, and the label keeps its text.
    TextRenderer* empty = Label(*core.world, "", true);
    core.world->RunFrames(1);
    EXPECT_EQ(title->text, "LEVEL 3");
    EXPECT_EQ(plain->text, "Nein, danke");
    EXPECT_EQ(empty->text, "authored");
    // Once only: a later change of language leaves the text until the scene loads again.
    gm->localeManager->setLanguage("FR");
    core.world->RunFrames(2);
    EXPECT_EQ(plain->text, "Nein, danke");
}

// A screen switched on during a frame is drawn in that frame, before its components start: its
// texts must already read in the player's language, never as their ids.
TEST_F(LocalizeFixture, AScreenShownMidFrameIsDrawnWithItsTexts)
{
    test::CoreWorld core;
    core.world->Sub<LaunchOptions>().deviceLanguage = "DE";
    core.CreateCore([](GameManager& g) { g.localeJson = "text/locale.json"; });
    GameObject* screen = core.world->CreateObject("WinScreen");
    screen->SetActive(false);
    GameObject* o = core.world->CreateObject("Title", &screen->transform());
    auto* label = o->AddComponent<TextRenderer>();
    label->text = "level_complete";
    o->AddComponent<Localize>()->text = "{level_complete}";
    core.world->RunFrames(1);
    EXPECT_EQ(label->text, "level_complete") << "nothing happens while the screen is hidden";
    screen->SetActive(true);
    // No frame runs between switching on and this line, so the text has to be set during the
    // activation. The two frames after it show that the later start does not spoil it.
    EXPECT_EQ(label->text, "LEVEL GESCHAFFT!");
    core.world->RunFrames(2);
    EXPECT_EQ(label->text, "LEVEL GESCHAFFT!");
}

TEST_F(LocalizeFixture, LaunchLanguageOverridesTheDevice)
{
    test::CoreWorld core;
    core.world->Sub<LaunchOptions>().lang = "ja";
    GameManager* gm = core.CreateCore([](GameManager& g) { g.localeJson = "text/locale.json"; });
    EXPECT_EQ(gm->localeManager->langCode, "JA");
    EXPECT_EQ(gm->getText("settings"), "設定");
}

// A file that cannot be opened is logged and the core still comes up, with the id standing in for
// the text.
TEST_F(LocalizeFixture, MissingTableShowsIds)
{
    test::CoreWorld core;
    LogCapture log;
    GameManager* gm = core.CreateCore([](GameManager& g) { g.localeJson = "text/nothing_here.json"; });
    EXPECT_TRUE(log.Contains("cannot open"));
    EXPECT_EQ(gm->getText("continue"), "continue");
}

// A plain World has no game manager to ask, so Localize logs that and leaves the label alone.
TEST_F(LocalizeFixture, WithoutAGameCoreTheTextStaysAsAuthored)
{
    World w;
    LogCapture log;
    TextRenderer* label = Label(w, "{level}", true);
    w.RunFrames(1);
    EXPECT_TRUE(log.Contains("[Localize] NO LOCALEMANAGER FOUND"));
    EXPECT_EQ(label->text, "authored");
}

} // namespace
} // namespace gh::game
