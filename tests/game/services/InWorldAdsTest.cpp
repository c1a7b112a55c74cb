// In-world advert units: on only when adverts and the remote switch allow, filled with a poster when
// the camera sees them, counted once per view, and falling back to a plain material when refused.
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/InGameAd.h"
#include "game/services/InWorldAdUnit.h"
#include "game/services/LocalInWorldAds.h"
#include "tests/game/core/CoreTestWorld.h"
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Sets advert boards before a camera, steps the world and checks which boards stay on, which
// material they draw and how many views are counted. Fixture opens the world, puts the key and the
// remote switch in place and creates the core; PlaceBoard then assembles a board and returns its
// parts in a Board. Tests that change the manager's flags do so after the core exists, because
// creating it reads the switch. Board and Fixture hold plain pointers into the world, good only
// while the Fixture lives.
struct Board {
    InGameAd* ad = nullptr;
    InWorldAdUnit* unit = nullptr;
    MeshRenderer* renderer = nullptr;
    GameObject* back = nullptr;
};

// A camera at the origin looking along +z, and a board `z` in front of it (behind it when negative).
Board PlaceBoard(World& world, bool menu, float z, Material* start, Material* fallback)
{
    if (!Camera::main(world)) {
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
    }
    Board b;
    // The batch lasts until the return, so it also spans what is set after AddComponent: the back
    // object, the default material and the start material.
    World::AwakeBatch batch(world);
    GameObject* root = world.CreateObject("Board");
    root->transform().SetPosition(Vector3(0, 0, z));
    // Only a menu board has a back object; for the other kind b.back stays null and must not be
    // used.
    if (menu) {
        auto* m = root->AddComponent<InGameMenuAd>();
        b.back = world.CreateObject("Back", &root->transform());
        m->backObject = b.back;
        b.ad = m;
    } else {
        b.ad = root->AddComponent<InGameAd>();
    }
    b.ad->defaultMaterial = fallback;
    GameObject* unit = world.CreateObject("Unit", &root->transform());
    b.renderer = unit->AddComponent<MeshRenderer>();
    b.renderer->SetMaterial(start);
    b.unit = unit->AddComponent<InWorldAdUnit>();
    return b;
}

struct Fixture {
    CoreWorld w;
    GameManager* gm = nullptr;
    Material* start = nullptr;
    Material* fallback = nullptr;
    explicit Fixture(const std::string& key = "", const char* remoteSwitch = "true")
    {
        w.environment["TEST_SETTING_IN_WORLD_ADS_API_KEY"] = key;
        w.Open();
        start = Material::Create(*w.world, "test/unit_start");
        fallback = Material::Create(*w.world, "test/unit_fallback");
        // The camera exists before the core starts, as the level scene's does.
        GameObject* cam = w.world->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        // The switch is a remote value, read when the core is created.
        w.analytics->ready = true;
        w.analytics->remote["inWorldAds"] = remoteSwitch;
        gm = w.CreateCore();
    }
};

TEST(InWorldAds, UnitsAreOnOnlyWhenAdvertsAndTheRemoteSwitchAllow)
{
    struct Case {
        bool showAds, enabled, shown;
    };
    // The four cases cover both flags in full: a board is on just when both are true. The flags
    // are set before the board is placed, over the value the remote switch gave.
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}, Case{false, false, false}}) {
        Fixture f;
        f.gm->showAds = c.showAds;
        f.gm->InWorldAdsEnabled = c.enabled;
        Board b = PlaceBoard(*f.w.world, false, 5, f.start, nullptr);
        f.w.Frames(1);
        EXPECT_EQ(b.ad->gameObject().activeSelf(), c.shown) << c.showAds << c.enabled;
        // Once hidden it stays hidden, even when the switches come back on.
        f.gm->showAds = f.gm->InWorldAdsEnabled = true;
        f.w.Frames(2);
        EXPECT_EQ(b.ad->gameObject().activeSelf(), c.shown) << c.showAds << c.enabled;
    }
}

TEST(InWorldAds, TheRemoteValueSwitchesUnitsOn)
{
    for (const char* value : {"true", "false"}) {
        Fixture f("", value);
        EXPECT_EQ(f.gm->InWorldAdsEnabled, std::string(value) == "true") << value;
        Board b = PlaceBoard(*f.w.world, false, 5, f.start, nullptr);
        f.w.Frames(2);
        EXPECT_EQ(b.ad->gameObject().activeSelf(), std::string(value) == "true") << value;
    }
}

TEST(InWorldAds, ASeenUnitGetsAPosterAndCountsOneViewPerStay)
{
    Fixture f;
    Board menu = PlaceBoard(*f.w.world, true, 5, f.start, f.fallback);
    Board behind = PlaceBoard(*f.w.world, false, -5, f.start, f.fallback);
    f.w.Frames(2);
    ASSERT_NE(menu.renderer->drawMaterial(), nullptr);
    EXPECT_NE(menu.renderer->drawMaterial()->texture, nullptr) << "the poster";
    EXPECT_TRUE(menu.back->activeSelf()) << "the panel's back shows with the advert";
    EXPECT_EQ(behind.renderer->drawMaterial()->texture, nullptr) << "out of the camera's sight";
    // Two frames are enough for the poster but too short for a view; 1.2 s more bring the first.
    // Another 3 s make the stay about 4.2 s, where a count per second would give 4, yet it remains
    // 1.
    EXPECT_EQ(f.gm->TotalInWorldAdImpressions, 0);
    f.w.Seconds(1.2f);
    EXPECT_EQ(f.gm->TotalInWorldAdImpressions, 1);
    f.w.Seconds(3.0f);
    EXPECT_EQ(f.gm->TotalInWorldAdImpressions, 1) << "one view per stay on screen";
}

TEST(InWorldAds, ARefusedKeyLeavesTheFallbackOrTheUnitsOwnMaterial)
{
    Fixture f("not-a-key");
    Board withDefault = PlaceBoard(*f.w.world, false, 5, f.start, f.fallback);
    // With no default material to fall back on, this board keeps the one it started with.
    Board withoutDefault = PlaceBoard(*f.w.world, true, 6, f.start, nullptr);
    f.w.Frames(3);
    EXPECT_EQ(withDefault.renderer->sharedMaterial.get(), f.fallback);
    EXPECT_EQ(withoutDefault.renderer->sharedMaterial.get(), f.start);
    EXPECT_FALSE(withoutDefault.back->activeSelf());
    // Longer than the 1.2 s that earned a view in the test above, so a count of 0 comes from the
    // refusal and not from too short a wait.
    f.w.Seconds(1.5f);
    EXPECT_EQ(f.gm->TotalInWorldAdImpressions, 0);

    // Reports for objects without an advert holder are ignored.
    GameObject* stray = f.w.world->CreateObject("Stray");
    f.gm->InWorldAdUnitActivated(*stray);
    f.gm->InWorldAdUnitActivationFailed(*stray);
    // All three strings are 88 characters long (86 + 2, 87 + 1, 40 + 1 + 47), so length cannot
    // tell them apart: the second fails on its '!', the third on a '=' in the middle.
    EXPECT_TRUE(LocalInWorldAds::IsWellFormedKey(std::string(86, 'A') + "=="));
    EXPECT_FALSE(LocalInWorldAds::IsWellFormedKey(std::string(87, 'A') + "!"));
    EXPECT_FALSE(LocalInWorldAds::IsWellFormedKey(std::string(40, 'A') + "=" + std::string(47, 'A')));
}

TEST(InWorldAds, AUnitOnAScreenPanelIsSeenThroughTheScreensCamera)
{
    Fixture f;
    const int screenLayer = 5;
    // Layer 5 is the mask bit of value 32. The main camera draws every layer but that one and the
    // UICamera just that one, so the unit can be seen through the second camera alone.
    Camera::main(*f.w.world)->cullingMask = ~(1u << screenLayer);
    GameObject* ui = f.w.world->CreateObject("UICamera");
    ui->tag = "UICamera";
    ui->AddComponent<Camera>()->cullingMask = 1u << screenLayer;
    Board panel = PlaceBoard(*f.w.world, true, 5, f.start, nullptr);
    panel.unit->gameObject().layer = screenLayer;
    f.w.Frames(2);
    EXPECT_NE(panel.renderer->drawMaterial()->texture, nullptr);
    EXPECT_TRUE(panel.back->activeSelf());
}

} // namespace
} // namespace gh::game::test
