// The UI kit's test screen in every shipped language and on every screen shape: every text fits its
// box and every part stays on the screen (inside the safe area on a notched phone).
#include "engine/core/World.h"
#include "game/ui/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "engine/render/text/TextRenderer.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/UiTestScreen.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

const char* const kLanguages[] = {"EN", "DE", "ES", "FR", "IT", "JA", "KO", "PT", "RU", "ZH", "ZT"};

// Size and language are set before the scene loads. Returns null if the load fails or the scene
// has no UiTestScreen, so callers check it first. The screen belongs to the world, so w must
// outlive the pointer.
UiTestScreen* Open(World& w, int width, int height, const char* lang)
{
    w.Sub<Screen>().SetSize(width, height);
    w.Sub<LaunchOptions>().lang = lang;
    if (!w.LoadSceneNow("UiTest")) return nullptr;
    w.RunFrames(2);
    return w.FindObjectOfType<UiTestScreen>();
}

TEST(UiTestScreen, EveryTextFitsInEveryLanguageAndShape)
{
    struct Shape { const char* name; int w, h; SafeInsets safe; };
    const Shape shapes[] = {
        {"720x1280", 720, 1280, {}},
        {"1080x2340", 1080, 2340, {}},
        {"1080x2340 notched", 1080, 2340, {96, 48, 0, 0}},
        {"1536x2048", 1536, 2048, {}},
    };
    for (const Shape& s : shapes) {
        for (const char* lang : kLanguages) {
            // A new world for each of the 44 pairs of shape and language, so no state carries
            // over. The insets go in before Open loads the scene.
            World w;
            w.Sub<ScreenSafeArea>().insets = s.safe;
            UiTestScreen* screen = Open(w, s.w, s.h, lang);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->locale().currentLanguage(), lang);
            // Keeps the layout check from passing merely because the screen built few or no
            // labels.
            EXPECT_GE(screen->labels.size(), 15u);
            for (const std::string& p : screen->LayoutProblems()) ADD_FAILURE() << s.name << " " << lang << ": " << p;
        }
    }
}

TEST(UiTestScreen, ShowsTheChosenLanguage)
{
    World w;
    // The code is in lower case here, unlike the list above, and must still select Russian. The
    // searches below match whole labels, one in capitals and one in mixed case.
    UiTestScreen* screen = Open(w, 720, 1280, "ru");
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> texts;
    for (auto& l : screen->labels) texts.push_back(l->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "УРОВЕНЬ 7"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Продолжить"), texts.end());
}

} // namespace
} // namespace gh::game
