// A building's levels, models, button face, texts and bar, built in code from a small fixture.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/base/UpgradableBuilding.h"
#include "game/core/GameManager.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

using S = UpgradeBuildingButtonState;

// Handles to the parts of one building for the tests to inspect. The World owns the objects, so a
// fixture is usable only while its World lives. The models stand in level order: models[0] is
// level 1.
struct Fixture {
    UpgradableBuilding* building = nullptr;
    UpgradeBuildingButton* button = nullptr;
    TextRenderer* price = nullptr;
    TextRenderer* levelText = nullptr;
    ShapeRectangle* bar = nullptr;
    std::vector<GameObject*> models;
    int requests = 0;
};

// A building of `levels` models (each with a button anchor) and these prices, its button with five
// faces, a price text, a level text and a bar.
Fixture MakeBuilding(World& w, int levels, std::vector<int32_t> prices, const std::string& name = "House")
{
    Fixture f;
    // Lasts until the function returns, so the building awakes only after its models, prices and
    // button are linked.
    World::AwakeBatch batch(w);
    GameObject* root = w.CreateObject(name);
    for (int i = 0; i < levels; ++i) {
        GameObject* m = w.CreateObject("Level" + std::to_string(i + 1), &root->transform());
        GameObject* a = w.CreateObject("btn_anchor", &m->transform());
        // Each anchor is one unit higher than the last, 2 for level 1 and 3 for level 2, so the
        // button's height tells which model it sits on.
        a->transform().SetLocalPosition({0, 2.0f + float(i), 0});
        f.models.push_back(m);
    }
    GameObject* b = w.CreateObject("Button", &root->transform());
    f.button = b->AddComponent<UpgradeBuildingButton>();
    // A face's place in this list is its UpgradeBuildingButtonState value, which is what ShownFace
    // results are compared with.
    for (int i = 0; i < 5; ++i) f.button->StatesGameObjects.push_back(Ref<GameObject>(w.CreateObject("Face" + std::to_string(i), &b->transform())));
    f.price = w.CreateObject("Price", &b->transform())->AddComponent<TextRenderer>();
    f.levelText = w.CreateObject("LevelText", &b->transform())->AddComponent<TextRenderer>();
    GameObject* barObject = w.CreateObject("Bar", &b->transform());
    f.bar = barObject->AddComponent<ShapeRectangle>();
    // Starts at zero, so any width seen later was set by the progress bar.
    f.bar->width = 0;
    auto* progress = barObject->AddComponent<UpgradeProgressBar>();
    progress->progressBar = f.bar;
    f.button->priceTexts.push_back(Ref<TextRenderer>(f.price));
    f.button->levelTexts.push_back(Ref<TextRenderer>(f.levelText));
    f.button->progressBars.push_back(Ref<UpgradeProgressBar>(progress));
    f.building = root->AddComponent<UpgradableBuilding>();
    for (GameObject* m : f.models) f.building->buildingLevels.push_back(Ref<GameObject>(m));
    // Entry i is the price for leaving level i + 1: with {50, 100, 250}, going from level 2 to 3
    // costs 100.
    f.building->priceToUpgrade = std::move(prices);
    f.building->upgradeButton = f.button;
    return f;
}

// Gives the level of the one visible model, counted from 1. With none visible it gives 0 and with
// two -2, so a wrong number of models cannot pass for a level.
int ShownModel(const Fixture& f)
{
    int shown = -1, count = 0;
    for (size_t i = 0; i < f.models.size(); ++i)
        if (f.models[i]->activeSelf()) shown = int(i) + 1, ++count;
    return count == 1 ? shown : -count;
}

// Gives the index of the visible face, -1 for none and -2 for more than one. Once at -2 it stays
// there, however many more are found.
int ShownFace(const Fixture& f)
{
    int shown = -1;
    for (size_t i = 0; i < f.button->StatesGameObjects.size(); ++i)
        if (f.button->StatesGameObjects[i]->activeSelf()) shown = shown == -1 ? int(i) : -2;
    return shown;
}

TEST(UpgradableBuilding, ThreeLevelsFromFreeFirstBuildToTheTop)
{
    CoreWorld w;
    // A first price of 0 marks the free first build and selects the tutorial face.
    Fixture f = MakeBuilding(*w.world, 3, {0, 100, 250});
    w.Frames(1);
    EXPECT_EQ(ShownModel(f), 1);
    EXPECT_EQ(ShownFace(f), int(S::FIRST_BUILD_TUTORIAL));
    EXPECT_EQ(f.levelText->text, "LVL 1");
    EXPECT_FLOAT_EQ(f.bar->width, 0.0f);
    EXPECT_TRUE(f.button->gameObject().activeSelf());
    EXPECT_EQ(f.button->transform().position().y, 2.0f) << "the button sits on the model's anchor";

    f.building->Upgrade();
    EXPECT_EQ(ShownModel(f), 2);
    EXPECT_EQ(ShownFace(f), int(S::BUILD_UPGRADE_COINS));
    EXPECT_EQ(f.price->text, "100");
    EXPECT_EQ(f.levelText->text, "LVL 2");
    // Progress is the steps taken over the steps there are: (2 - 1) / (3 - 1) is half of the full
    // 1.78.
    EXPECT_FLOAT_EQ(f.bar->width, 1.78f * 0.5f);
    EXPECT_EQ(f.button->transform().position().y, 3.0f);

    f.building->Upgrade();
    EXPECT_EQ(ShownModel(f), 3);
    EXPECT_FLOAT_EQ(f.bar->width, 1.78f);
    EXPECT_FALSE(f.button->gameObject().activeSelf()) << "nothing left to buy";

    // One call too many must not move past the last model.
    f.building->Upgrade();
    EXPECT_EQ(f.building->Level(), 3) << "the top level stays";
}

TEST(UpgradableBuilding, ButtonFaceForLevelPriceAndVideo)
{
    struct Case { int32_t level, firstPrice; bool rv; S face; };
    // A free first build wins over a video, and the first price matters only at level 1: level 2
    // with price 0 shows the ordinary upgrade face.
    const Case cases[] = {
        {1, 0, false, S::FIRST_BUILD_TUTORIAL}, {1, 0, true, S::FIRST_BUILD_TUTORIAL}, {1, 50, false, S::BUILD_COINS},
        {1, 50, true, S::BUILD_RV},             {2, 0, false, S::BUILD_UPGRADE_COINS}, {3, 50, true, S::BUILD_UPGRADE_RV},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonStateFor(c.level, c.firstPrice, c.rv), c.face) << "level " << c.level << " price " << c.firstPrice << " rv " << c.rv;

    CoreWorld w;
    Fixture f = MakeBuilding(*w.world, 3, {50, 100, 250});
    w.Frames(1);
    EXPECT_EQ(ShownFace(f), int(S::BUILD_COINS));
    // The face changes inside the setter; no frame runs before the check.
    f.building->SetCanUpgradeWithRV(true);
    EXPECT_EQ(ShownFace(f), int(S::BUILD_RV));
}

TEST(UpgradableBuilding, PropertiesRefreshOnlyOnChange)
{
    CoreWorld w;
    Fixture f = MakeBuilding(*w.world, 3, {50, 100, 250});
    w.Frames(1);
    f.building->SetEnablePurchase(false);
    EXPECT_FALSE(f.button->gameObject().activeSelf());
    EXPECT_EQ(f.building->Level(), 1) << "hiding the button leaves the level";
    f.building->SetEnablePurchase(true);
    EXPECT_TRUE(f.button->gameObject().activeSelf());

    // A face switched by hand stays while the same value is set again: nothing was refreshed.
    f.button->StatesGameObjects[4]->SetActive(true);
    // False is already the current value, so the setter must do nothing and leave the extra face
    // on.
    f.building->SetCanUpgradeWithRV(false);
    EXPECT_TRUE(f.button->StatesGameObjects[4]->activeSelf());
    f.building->SetCanUpgradeWithRV(true);
    // The real change refreshes the button and switches the extra face off again; with both on,
    // the result would be -2.
    EXPECT_EQ(ShownFace(f), int(S::BUILD_RV));
}

TEST(UpgradableBuilding, LevelsAreKeptWithinTheModels)
{
    CoreWorld w;
    Fixture f = MakeBuilding(*w.world, 4, {50, 100, 250, 400});
    w.Frames(1);
    struct Case { int32_t set, level, price; };
    // Values below 1 become 1 and values above 4 become 4. The price follows the clamped level,
    // not the value passed in: 99 gives level 4 and prices[3] = 400.
    for (Case c : {Case{0, 1, 50}, Case{-5, 1, 50}, Case{3, 3, 250}, Case{4, 4, 400}, Case{99, 4, 400}}) {
        f.building->SetLevel(c.set);
        EXPECT_EQ(f.building->Level(), c.level) << "set " << c.set;
        EXPECT_EQ(f.building->GetPriceToUpgrade(), c.price) << "set " << c.set;
        EXPECT_EQ(ShownModel(f), c.level) << "set " << c.set;
    }
}

TEST(UpgradableBuilding, BrokenContentIsReportedAndNeverSold)
{
    // Created before the buildings, so it hears what they report while they awake.
    LogCapture log;
    CoreWorld w;
    // One level model: nothing to upgrade to, no progress to divide by.
    Fixture single = MakeBuilding(*w.world, 1, {0}, "Statue");
    // Four models but prices for two upgrades only.
    Fixture short_ = MakeBuilding(*w.world, 4, {10, 20}, "Barn");
    w.Frames(1);
    std::vector<std::string> errors;
    for (auto& line : log.lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);

    EXPECT_FALSE(single.button->gameObject().activeSelf());
    // With a single level, level - 1 over levels - 1 would be 0 / 0; the bar must show an empty
    // width instead.
    EXPECT_FLOAT_EQ(single.bar->width, 0.0f);
    EXPECT_EQ(single.building->ContentError(), "");

    // Exactly one error also shows that the Statue, which has nothing to sell, is not treated as
    // broken.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "building \"Barn\": 4 level models but 2 prices; every level below the last needs the price of its upgrade; it cannot be upgraded");
    EXPECT_FALSE(short_.button->gameObject().activeSelf());
    // Level 3 needs prices[2], but the Barn's list ends at prices[1].
    short_.building->SetLevel(3);
    EXPECT_EQ(short_.building->GetPriceToUpgrade(), UpgradableBuilding::kNoPrice) << "a missing price is never free";
}

TEST(UpgradableBuilding, PriceTurnsRedWhileTheCoinsFallShort)
{
    CoreWorld w;
    // The colour depends on the player's coins, so this test needs a GameManager in the world.
    GameManager* gm = w.CreateCore();
    Fixture f = MakeBuilding(*w.world, 3, {50, 100, 250});
    gm->coins = 20;
    // Coins are a plain field that announces nothing; the button picks up the new number while
    // frames run.
    w.Frames(2);
    EXPECT_EQ(f.price->color, Color(1.0f, 0.32f, 0.3f, 1.0f));
    // Exactly the price counts as enough, so the text turns white at 50.
    gm->coins = 50;
    w.Frames(1);
    EXPECT_EQ(f.price->color, Color(1, 1, 1, 1));
}

TEST(UpgradableBuilding, PressRaisesTheRequestWithoutUpgrading)
{
    CoreWorld w;
    Fixture f = MakeBuilding(*w.world, 3, {50, 100, 250});
    int requests = 0;
    // The event passes the building itself, so one listener can serve several buildings and still
    // know which was pressed.
    f.building->UpgradeRequestEvent.AddListener([&](UpgradableBuilding& b) {
        EXPECT_EQ(&b, f.building);
        ++requests;
    });
    w.Frames(1);
    f.button->OnClick();
    EXPECT_EQ(requests, 1);
    // A press only asks. The level stays until whoever listens calls Upgrade, which leaves room
    // for payment in between.
    EXPECT_EQ(f.building->Level(), 1);
}

} // namespace
} // namespace gh::game::test
