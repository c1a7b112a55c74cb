// Each world's own setup: what one world changes among its scenes, scene reader, wired-call caller, layer
// names and asset providers, no other world sees, and the start-up setup stays as it was.
#include "engine/core/World.h"
#include "engine/reflect/Libraries.h"
#include "engine/reflect/Templates.h"
#include "support/ContentFolder.h"
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

using test::Probe;

TEST(WorldSetup, ScenesAndTheSceneReaderAreEachWorldsOwn)
{
    World a, b;
    a.AddScene("Workbench", [](World& w, Scene&) { w.CreateObject("built in a"); });
    std::string error;
    EXPECT_TRUE(a.CanLoadScene("Workbench", error));
    EXPECT_FALSE(b.CanLoadScene("Workbench", error));
    EXPECT_NE(error.find("no scene named \"Workbench\""), std::string::npos) << error;
    ASSERT_TRUE(a.LoadSceneNow("Workbench"));
    EXPECT_NE(a.Find("built in a"), nullptr);

    // A's reader builds any name; b still reads scene files only.
    a.setup().sceneProbe = nullptr;
    a.setup().sceneLoader = [](World& w, Scene&, const std::string& name, std::string&) {
        w.CreateObject("read " + name);
        return true;
    };
    ASSERT_TRUE(a.LoadSceneNow("Anything"));
    EXPECT_NE(a.Find("read Anything"), nullptr);
    EXPECT_FALSE(b.LoadSceneNow("Anything"));

    World later;
    EXPECT_FALSE(later.CanLoadScene("Workbench", error)) << "a world's scene leaked into the start-up setup";
    EXPECT_FALSE(later.CanLoadScene("Anything", error));
    EXPECT_TRUE(later.CanLoadScene("Main", error)) << error;
}

TEST(WorldSetup, AWorldMadeWithItsOwnSetupStartsFromIt)
{
    test::ContentFolder content;
    content.Write("physics.json", R"({"format": 1, "layers": ["Default", "", "", "", "", "UI", "Crates"]})");
    content.Write("scenes/Yard.json", R"({"format": 1, "objects": [{"name": "Yard"}]})");

    // The start-up setup reads the folder's scenes and layer names.
    World plain(WorldOptions{.contentDir = content.path()});
    EXPECT_EQ(plain.layers().NameToLayer("Crates"), 6);
    ASSERT_TRUE(plain.LoadSceneNow("Yard"));
    EXPECT_NE(plain.Find("Yard"), nullptr);

    // An empty setup: the built-in layer names and no scene but its own.
    auto bare = std::make_shared<WorldSetup>();
    bare->scenes["Empty"] = [](World&, Scene&) {};
    World world(WorldOptions{.contentDir = content.path(), .setup = bare});
    EXPECT_EQ(world.layers().NameToLayer("Crates"), -1);
    EXPECT_EQ(world.layers().NameToLayer("UI"), 5);
    std::string error;
    EXPECT_FALSE(world.CanLoadScene("Yard", error));
    EXPECT_EQ(error, "no scene named \"Yard\"");
    EXPECT_TRUE(world.LoadSceneNow("Empty"));
    // Its setup was copied: changing the one it was made from changes nothing in it.
    bare->scenes.clear();
    EXPECT_TRUE(world.CanLoadScene("Empty", error));
}

constexpr const char* kButton = R"({"name": "Button",
  "components": [{"type": "Probe", "onPing": [{"target": "#Target", "call": "Probe.PingWith", "arg": 5}]}],
  "children": [{"name": "Target", "components": [{"type": "Probe"}]}]})";

GameObject* LoadButton(World& world)
{
    LoadContext ctx(&world, "templates/button.json");
    GameObject* button = world.Sub<TemplateLibrary>().Add("templates/button", Json::parse(kButton), ctx);
    EXPECT_TRUE(ctx.ok()) << ctx.Summary();
    return button ? Instantiate(*button) : nullptr;
}

TEST(WorldSetup, WiredCallsGoThroughTheCallerOfTheirTargetsWorld)
{
    World a, b;
    GameObject* inA = LoadButton(a);
    GameObject* inB = LoadButton(b);
    ASSERT_TRUE(inA && inB);
    std::vector<std::string> seen;
    a.setup().callWired = [&](const EventListBase::WiredCall& call) { seen.push_back(call.method); };

    inA->GetComponent<Probe>()->onPing.Invoke();
    inB->GetComponent<Probe>()->onPing.Invoke();
    EXPECT_EQ(seen, std::vector<std::string>{"Probe.PingWith"});
    EXPECT_EQ(inA->transform().Find("Target")->gameObject().GetComponent<Probe>()->pings, 0);
    Probe* targetInB = inB->transform().Find("Target")->gameObject().GetComponent<Probe>();
    EXPECT_EQ(targetInB->pings, 1);
    EXPECT_EQ(targetInB->lastPingArg, 5);

    // With no caller, wired calls are not made, and nothing breaks.
    b.setup().callWired = nullptr;
    inB->GetComponent<Probe>()->onPing.Invoke();
    EXPECT_EQ(targetInB->pings, 1);
}

TEST(WorldSetup, AssetProvidersAreEachWorldsOwn)
{
    World a, b;
    auto& inA = a.Sub<AssetLibrary>();
    inA.SetProvider("made/", [](World&, const std::string&, std::string&) { return std::make_unique<Asset>(); });
    EXPECT_NE(inA.Get("made/thing"), nullptr);
    EXPECT_EQ(b.Sub<AssetLibrary>().Get("made/thing"), nullptr);

    // Replacing the start-up sound provider in one world: its sounds fail with that world's message,
    // the other world's are still made.
    inA.SetProvider("audio/", [](World&, const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
        error = name + " is muted here";
        return nullptr;
    });
    EXPECT_EQ(inA.Get("audio/no_such_sound"), nullptr);
    EXPECT_EQ(inA.lastError(), "audio/no_such_sound is muted here");
    EXPECT_EQ(b.Sub<AssetLibrary>().Get("audio/no_such_sound"), nullptr);
    EXPECT_NE(b.Sub<AssetLibrary>().lastError().find("no sound named \"no_such_sound\""), std::string::npos)
        << b.Sub<AssetLibrary>().lastError();

    // A replaced provider keeps its place before a longer prefix set after it.
    std::vector<std::string> asked;
    inA.SetProvider("made/", [&](World&, const std::string&, std::string&) -> std::unique_ptr<Asset> {
        asked.push_back("made/");
        return nullptr; // not mine: the next prefix is asked
    });
    inA.SetProvider("made/special/", [&](World&, const std::string&, std::string&) {
        asked.push_back("made/special/");
        return std::make_unique<Asset>();
    });
    inA.SetProvider("made/", [&](World&, const std::string&, std::string&) -> std::unique_ptr<Asset> {
        asked.push_back("made/ again");
        return nullptr;
    });
    EXPECT_NE(inA.Get("made/special/one"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"made/ again", "made/special/"}));

    // A null provider removes the prefix: the name falls back to a content file.
    inA.SetProvider("made/", nullptr);
    inA.SetProvider("made/special/", nullptr);
    EXPECT_EQ(inA.Get("made/other"), nullptr);
    EXPECT_NE(inA.lastError().find("made/other"), std::string::npos) << inA.lastError();
}

} // namespace
} // namespace gh
