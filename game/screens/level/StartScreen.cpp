/*
 * Sets up the level's opening screen once, in Start, from the game manager's current state: the
 * title, which buttons show and where the side ones sit. Without a game manager nothing on the
 * screen is changed.
 */
#include "game/screens/level/StartScreen.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/ScreenLayout.h"

namespace gh::game {

GH_REFLECT(StartScreen)
{
    t.Field("levelText", &StartScreen::levelText);
    t.Field("challengeButton", &StartScreen::challengeButton);
    t.Field("baseButton", &StartScreen::baseButton);
    t.Field("leftButtonsAnchor", &StartScreen::leftButtonsAnchor);
    t.Field("crossPromoButton", &StartScreen::crossPromoButton);
    t.Field("InWorldAdMenuButton", &StartScreen::InWorldAdMenuButton);
}

std::string LevelTitle(int32_t levelIndex)
{
    GameManager* gm = GameManager::Instance.get();
    std::string word = gm && gm->localeManager ? gm->localeManager->getText("level", true) : "LEVEL";
    // The index counts from zero and the player from one: index 4 gives 5.
    return word + " " + std::to_string(levelIndex + 1);
}

void StartScreen::Start()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (levelText) levelText->text = LevelTitle(gm->levelIndex);

    if (gm->ChallengeOpen()) {
        ShowIfPresent(challengeButton, true);
        if (leftButtonsAnchor) leftButtonsAnchor->verticalCenter = 1.48f;
        if (crossPromoButton)
            if (auto* a = crossPromoButton->GetComponent<ScreenAnchor>()) {
                a->top = 8.53f;
                a->left = 3;
            }
    }

    // The in-world advert unit stands in for the cross-promotion button on odd levels.
    bool advert = gm->InWorldAdsEnabled && gm->levelIndex % 2 == 1;
    // Odd is judged on the zero-based index, so index 3, titled level 4, gets the advert.
    ShowIfPresent(crossPromoButton, !advert);
    ShowIfPresent(InWorldAdMenuButton, advert);

    // This only hides: once the base is enabled and reached, the button stays as the scene set it.
    if (!gm->BaseEnabled || gm->levelIndex < gm->minBaseLevel) ShowIfPresent(baseButton, false);
}

} // namespace gh::game
