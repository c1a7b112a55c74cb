// The new player's gift (paid once, stored, closed on time, never again after a restart) and the
// settings panel (slides once per touch pair, shows the switches' state, keeps them across restarts;
// its music switch mutes the screens' music).
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "game/core/MusicLoop.h"
#include "game/rewards/SettingsMenu.h"
#include "engine/render/text/TextRenderer.h"
#include "game/rewards/UIWelcomeGift.h"
#include "game/screens/level/MainScene.h"
#include "game/ui/SimpleButton.h"
#include "tests/game/rewards/RewardsWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

TEST(WelcomeGift, PaysItsCoinsOnceSixTenthsAfterTheClaimAndClosesAtOnePointFive)
{
    RewardsWorld r;
    r.gm->coins = 30;
    auto* gift = r.Spawn<UIWelcomeGift>("templates/ui/welcome_gift");
    ASSERT_NE(gift, nullptr);
    // Written after the spawn but before the first frame, so the label checked below must take its
    // text from this field no earlier than that frame.
    gift->coins = 100;
    int closed = 0;
    gift->OnClose.AddListener([&] { ++closed; });
    r.w.Frames(1);
    EXPECT_EQ(gift->coinText->text, "100");
    gift->Close();
    // A second claim during the first must be ignored: otherwise the coins would reach 230 and the
    // listener could run twice.
    gift->Close();
    EXPECT_FALSE(gift->button->activeSelf());
    // The checks fall at 0.5 s, 0.7 s and 1.6 s after the claim, on either side of the payment at
    // 0.6 s and past the closing at 1.5 s.
    r.w.Seconds(0.5f);
    EXPECT_EQ(r.gm->coins, 30);
    r.w.Seconds(0.2f);
    EXPECT_EQ(r.gm->coins, 130);
    // The default of -1 tells a missing key from a stored amount. The panel is still open here, so
    // the saving does not wait for it to close.
    EXPECT_EQ(r.prefs().GetInt("coins", -1), 130) << "stored at once";
    EXPECT_TRUE(gift->gameObject().activeSelf());
    r.w.Seconds(0.9f);
    EXPECT_FALSE(gift->gameObject().activeSelf());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(r.gm->coins, 130) << "two claims pay once";
}

TEST(WelcomeGift, TheLevelSceneOffersItOnTheVeryFirstStartOnly)
{
    CoreWorld w;
    // Kept as a lambda because the offer is made twice, before each load of the scene. The remote
    // value is text and reaches the gift as the number 200.
    auto offerRemotely = [&] {
        w.analytics->ready = true;
        w.analytics->remote["new_reward"] = "200";
    };
    offerRemotely();
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    w.Frames(2);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    auto* gift = w.world->FindObjectOfType<UIWelcomeGift>();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->coins, 200);
    auto* scene = w.world->FindObjectOfType<MainScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->mainUI);
    EXPECT_FALSE(scene->mainUI->activeSelf()) << "the main screen waits for the gift";
    int before = gm->coins;
    gift->Close();
    // Just past the closing at 1.5 s, which is also what brings the main screen back.
    w.Seconds(1.6f);
    EXPECT_EQ(gm->coins, before + 200);
    EXPECT_TRUE(scene->mainUI->activeSelf());

    w.Open(); // a restart: the store remembers the first start and the coins
    // Offered again so that a missing gift can only be due to the stored first start, not to a
    // missing remote value.
    offerRemotely();
    ASSERT_TRUE(w.world->LoadSceneNow("Main"));
    w.Frames(2);
    EXPECT_EQ(w.world->FindObjectOfType<UIWelcomeGift>(), nullptr);
    // Read through Instance again, because gm was taken from the world before the restart.
    EXPECT_EQ(GameManager::Instance->coins, before + 200);
}

struct Settings : RewardsWorld {
    SettingsMenu* menu = nullptr;
    GameObject* screens = nullptr;
    Settings()
    {
        screens = Instantiate(*w.world->Sub<TemplateLibrary>().Get("templates/ui/MainScreens"));
        gm->SetState(State::Start);
        w.Frames(3);
        // The argument true includes inactive objects, so the menu is found even if its screen is
        // not showing.
        menu = screens->GetComponentInChildren<SettingsMenu>(true);
        // A fatal assertion cannot be used in a constructor, so each test repeats the check with
        // ASSERT_NE before it touches the menu.
        EXPECT_NE(menu, nullptr);
    }
    float x() const { return menu->transform().localPosition().x; }
};

TEST(SettingsMenu, TwoTouchesWithinAFifthOfASecondSlideOnce)
{
    Settings s;
    ASSERT_NE(s.menu, nullptr);
    float rest = s.x();
    s.menu->settingsButton->OnTouch();
    s.w.Seconds(0.1f);
    // Comes 0.1 s after the first touch, inside the fifth of a second in which touches are
    // ignored. If it counted, the panel would be back in and expanded false.
    s.menu->settingsButton->OnTouch();
    s.w.Seconds(0.5f);
    EXPECT_TRUE(s.menu->expanded);
    EXPECT_NEAR(s.x(), rest + SettingsMenu::kSlide, 1e-3f);
    s.menu->settingsButton->OnTouch();
    s.w.Seconds(0.5f);
    EXPECT_FALSE(s.menu->expanded);
    // Back at exactly the starting place: the slide in undoes the slide out and leaves no offset
    // behind.
    EXPECT_NEAR(s.x(), rest, 1e-3f);
}

TEST(SettingsMenu, TheTintsFollowTheSwitchesWhileOutAndTheSwitchesSurviveARestart)
{
    Settings s;
    ASSERT_NE(s.menu, nullptr);
    ASSERT_TRUE(s.gm->sound);
    s.menu->Toggle();
    s.w.Frames(2);
    EXPECT_FALSE(s.menu->soundOffTint->enabled());
    s.menu->toggleSound();
    s.w.Frames(1);
    EXPECT_TRUE(s.menu->soundOffTint->enabled()) << "sound off: its tint shows";
    bool hapticsBefore = s.gm->haptics;
    s.menu->toggleHaptics();
    s.w.Frames(1);
    // The tint shows while the switch is off, so after one flip it equals the old setting: haptics
    // on before means off now and the tint visible.
    EXPECT_EQ(s.menu->hapticsOffTint->enabled(), hapticsBefore) << "haptics flipped";
    // Lets the fifth of a second since the first Toggle run out, so that the next one is taken.
    s.w.Seconds(0.3f);
    s.menu->Toggle();
    s.w.Seconds(0.5f);
    // Turns the sound back on with the panel in. The setting changes at once, but the tint goes on
    // showing the old state.
    s.menu->toggleSound();
    s.w.Frames(1);
    EXPECT_TRUE(s.menu->soundOffTint->enabled()) << "while the panel is in, the tints keep their last state";

    // Only gm is read after this. The constructor alone looks up the menu, so that pointer is not
    // renewed by a restart.
    s.Restart();
    EXPECT_TRUE(s.gm->sound) << "switched back on before the restart";
    EXPECT_EQ(s.gm->haptics, !hapticsBefore);
}

TEST(SettingsMenu, TheMusicSwitchBesideTheSoundMutesTheMusicAndIsRemembered)
{
    Settings s;
    ASSERT_NE(s.menu, nullptr);
    EXPECT_TRUE(s.gm->music) << "music is on for a new player";
    GameObject* music = s.w.world->CreateObject("Music");
    auto* loop = music->AddComponent<MusicLoop>();
    loop->clips.push_back(Ref<AudioClip>(AudioLibrary::Get(*s.w.world, "music_menu")));
    s.w.Frames(2);
    ASSERT_NE(loop->source(), nullptr);
    EXPECT_TRUE(loop->source()->isPlaying());
    EXPECT_TRUE(loop->source()->loop);
    EXPECT_FALSE(loop->source()->mute);

    s.menu->Toggle();
    s.w.Seconds(0.5f);
    // Looked up by its name in the shipped template and pressed through its SimpleButton, so the
    // button's wiring is tested along with the switch.
    Transform* button = s.menu->transform().Find("Music");
    ASSERT_NE(button, nullptr) << "the panel has a music switch";
    button->gameObject().GetComponent<SimpleButton>()->OnTouch();
    s.w.Frames(1);
    EXPECT_FALSE(s.gm->music);
    EXPECT_TRUE(loop->source()->mute);
    EXPECT_TRUE(loop->source()->isPlaying()) << "muted, not stopped: it comes back in time with the scene";
    EXPECT_TRUE(s.menu->musicOffTint->enabled());
    EXPECT_TRUE(s.gm->sound) << "the sound switch is a switch of its own";
    EXPECT_FALSE(s.menu->soundOffTint->enabled());

    s.Restart();
    EXPECT_FALSE(s.gm->music) << "stored like the sound switch";
    // Flipped on the game manager itself this time, which shows that a stored off can be undone
    // without the panel.
    s.gm->toggleMusic();
    EXPECT_TRUE(s.gm->music);
}

} // namespace
} // namespace gh::game::test
