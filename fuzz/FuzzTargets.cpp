/*
 * Feeds arbitrary bytes to the engine's and game's loaders and aborts when a result breaks a
 * property that must hold. Refused input just returns, since refusal is a normal outcome.
 * FindTarget sets the content folder and registers the types, so it has to run before a target
 * does. The world, the scratch folder and the name counters live as long as the process, so inputs
 * are not fully isolated from each other.
 */
#include "fuzz/FuzzTargets.h"
#include "engine/EngineTypes.h"
#include "game/GameTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/EventOutbox.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Settings.h"
#include "engine/reflect/JsonReader.h"
#include "engine/reflect/Templates.h"
#include "game/services/CrossPromoCatalog.h"
#include "game/services/JsonUpdator.h"
#include "game/services/RemoteKeys.h"
#include "game/services/RemoteValueSource.h"
#include "game/ui/LocaleManager.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace gh::fuzz {
namespace {

// One world for every input: building a world per input would measure the world, not the loader.
World& SharedWorld()
{
    // Held by a plain pointer and never deleted, so no world teardown runs at process exit.
    static World* world = [] {
        Log::SetEcho(false);
        return new World(WorldOptions{});
    }();
    return *world;
}

// A scratch folder for loaders that read files.
const std::string& Scratch()
{
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gravhand-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and the result is the real folder name.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    // Truncating removes the rest of a longer earlier input. The temporary stream closes at the
    // end of this statement, so the loader that follows sees the complete file.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// The error text is dropped, as the targets only need to know whether the input was accepted.
bool Parse(std::string_view input, Json& doc)
{
    std::string error;
    return ParseJson(input, "fuzz.json", doc, error);
}

// Whatever a copy or a message does with the value must also hold.
void Touch(const Json& doc)
{
    (void)JsonPreview(doc);
    Json copy = doc;
    (void)copy.dump();
}

// Takes a parsed document through the template's whole life: adding it, writing its tree back out,
// instantiating it and destroying the copy.
void FuzzTemplate(std::string_view input)
{
    Json doc;
    if (!Parse(input, doc)) return;
    Touch(doc);
    World& world = SharedWorld();
    LoadContext ctx(&world, "fuzz.json");
    // Each input under a fresh name, so a refused one is not served from the cache of failures.
    static int n = 0;
    std::string name = "fuzz/t" + std::to_string(n++);
    if (GameObject* root = world.Sub<TemplateLibrary>().Add(name, doc, ctx)) {
        (void)WriteObjectTree(*root);
        GameObject* copy = Instantiate(*root);
        world.Destroy(copy);
        // The template stays in the library, as the game's templates do: a later input may name it, and
        // the library would hand out the destroyed root.
    }
    // Runs for refused templates too, so the shared world is also stepped after a failed load.
    world.Frame(1.0f / 60.0f);
}

void FuzzAsset(std::string_view input)
{
    Json doc;
    if (!Parse(input, doc)) return;
    World& world = SharedWorld();
    LoadContext ctx(&world, "fuzz.json");
    static int n = 0;
    // Nothing is compared here; the target only shows that loading ends without a crash. The
    // counter gives each input a name of its own.
    world.Sub<AssetLibrary>().Add("fuzz/a" + std::to_string(n++), doc, ctx);
}

void FuzzScene(std::string_view input)
{
    Json doc;
    if (!Parse(input, doc)) return;
    World& world = SharedWorld();
    LoadContext ctx(&world, "fuzz.json");
    // The order matters: the key is looked up only after the document is known to be an object
    // that contains it.
    if (!CheckFormat(doc, ctx) || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
    std::vector<GameObject*> roots;
    {
        // The inner scope ends the batch once all objects are read, before any root is destroyed
        // or the frame runs.
        World::AwakeBatch batch(world);
        for (auto& o : doc["objects"])
            if (GameObject* go = ReadObjectTree(world, o, ctx, nullptr, &world.activeScene())) roots.push_back(go);
    }
    for (GameObject* go : roots) world.Destroy(go);
    world.Frame(1.0f / 60.0f);
}

void FuzzTextTable(std::string_view input)
{
    // A new manager per input keeps one table from leaking into the next. The calls below cover a
    // plain lookup, a complete placeholder and one whose brace is never closed.
    game::LocaleManager locale;
    locale.init(std::string(input), "fuzz.json", "EN");
    (void)locale.getText("level", true);
    (void)locale.fixText("{play_level} {missing", false);
}

void FuzzPrefs(std::string_view input)
{
    PlayerPrefs::Map values, again;
    std::vector<std::string> problems;
    bool newer = false;
    if (!PlayerPrefs::Parse(input, values, problems, newer)) return;
    // Whatever was read must be written so that it reads back the same.
    std::string text = PlayerPrefs::Serialize(values);
    // The first parse may accept the input and still list problems, but text written by Serialize
    // must give none, so the list starts empty for the second parse.
    problems.clear();
    if (!PlayerPrefs::Parse(text, again, problems, newer) || !problems.empty() || again.size() != values.size()) std::abort();
    for (auto& [k, v] : values) {
        auto it = again.find(k);
        // Comes before the NaN exemption, so a NaN entry must still be present after the round
        // trip even though its value is not compared.
        if (it == again.end()) std::abort();
        const float* f = std::get_if<float>(&v);
        if (f && *f != *f) continue; // NaN equals nothing, itself included
        if (it->second != v) std::abort();
    }
}

void FuzzSettings(std::string_view input)
{
    const std::string dataDir = Scratch() + "/settings";
    // The static makes the folder once per process; only the file in it is replaced for each
    // input.
    static bool made = std::filesystem::create_directories(dataDir);
    (void)made;
    // The file must be in place before Settings is constructed over this folder.
    WriteFile(dataDir + "/settings.json", input);
    Settings settings(SharedWorld().contentDir(), dataDir);
    (void)settings.GetString("adProviderMode");
}

void FuzzRemoteValues(std::string_view input)
{
    std::map<std::string, std::string> values;
    std::string error;
    if (!game::RemoteValueSource::Parse(std::string(input), "fuzz", values, error)) return;
    // Whatever passes the check has its key's form and range.
    static game::RemoteValueGuard guard{{{"int_timer", "30"}, {"IntLvl", "2"}}, {}};
    // The guard outlives the input, so its record of reported values is emptied once it passes
    // 1000 entries to keep memory bounded over a long run.
    if (guard.reported.size() > 1000) guard.reported.clear();
    game::CheckRemoteValues(values, guard, "fuzz");
    for (auto& [k, v] : values)
        if (const game::RemoteKey* key = game::FindRemoteKey(k); key && !game::RemoteValueProblem(*key, v).empty()) std::abort();
}

void FuzzOutbox(std::string_view input)
{
    const std::string path = Scratch() + "/outbox.jsonl";
    std::error_code ec;
    // Side files left by an earlier input would otherwise mix with the state of this one.
    std::filesystem::remove(path + ".sent", ec);
    std::filesystem::remove(path + ".bad", ec);
    WriteFile(path, input);
    size_t kept = 0;
    {
        EventOutbox outbox(path);
        kept = outbox.size();
        outbox.Append("{\"id\":\"fuzz\"}");
        // Drops half of the entries counted before the append, rounded down, so the appended one
        // raises the total separately.
        outbox.Drop(kept / 2);
    }
    // Opened only after the first outbox has been destroyed by its scope, so the two never hold
    // the same path together.
    EventOutbox again(path);
    // With 5 entries kept, 2 are dropped and 1 is appended, so 4 must be read back; with none
    // kept, 1 must be. Nothing may be set aside on this second opening.
    if (again.size() != kept - kept / 2 + 1 || again.setAside() != 0) std::abort();
}

void FuzzCatalogue(std::string_view input)
{
    std::string why;
    if (!game::Fernquill::JsonUpdator::IsCatalog(std::string(input), why)) return;
    Json doc;
    // Text that IsCatalog accepts must also parse as JSON; disagreement between the two is a
    // failure, unlike the refusals in the other targets.
    if (!Parse(input, doc)) std::abort();
    std::vector<std::string> issues;
    (void)game::Fernquill::ReadCatalog(doc, "gravhand", "http://127.0.0.1", issues);
}

} // namespace

const std::vector<Target>& Targets()
{
    static const std::vector<Target> targets = {
        {"templates", FuzzTemplate, {"templates", "levels", "ui"}, {}},
        {"assets", FuzzAsset, {"levels", "skins", "themes", "materials", "anim"}, {}},
        {"scenes", FuzzScene, {"scenes"}, {}},
        {"text_table", FuzzTextTable, {"text"}, {}},
        {"prefs", FuzzPrefs, {},
         {R"({"format": 1, "entries": [{"key": "coins", "int": 120}, {"key": "unlockLevel", "float": 1.5}, {"key": "skin", "string": "skin_fire"}, {"key": "nan", "float": "nan"}, {"keyHex": "ff00", "stringHex": "00ff"}]})"}},
        {"settings", FuzzSettings, {"settings.json"}, {R"({"format": 1, "settings": {"adProviderMode": "normal", "analyticsCollectorAddress": ""}})"}},
        {"remote_values", FuzzRemoteValues, {"remote_config.json"}, {R"({"IntLvl": "5", "inWorldAds": true, "minBaseLevel": 12, "int_timer": 30.5})"}},
        {"outbox", FuzzOutbox, {}, {"{\"id\":\"a\",\"name\":\"level_start\"}\n{\"id\":\"b\",\"parameters\":{\"coins\":5}}\n"}},
        {"catalogue", FuzzCatalogue, {}, {R"({"waterFalls": {"gravhand": [{"name": "Other", "video": "other.mp4", "storeId": "1", "impression": "http://127.0.0.1/i", "click": "http://127.0.0.1/c"}]}})"}},
    };
    // The list is static, so the pointers FindTarget returns into it stay valid until the process
    // exits.
    return targets;
}

const Target* FindTarget(std::string_view name)
{
    // Both entry points come here first: the types and loaders the targets read content with, and the
    // content (GRAVHAND_CONTENT, else the build folder's link beside the programs).
    const char* content = std::getenv("GRAVHAND_CONTENT");
    // getenv returns null for an unset variable, which cannot be turned into a string, so an empty
    // one takes its place. This must precede the first SharedWorld call, which builds the world
    // once and keeps it.
    WorldSetup::Startup().contentDir = FindContentFolder({content ? content : "", ProgramFolder() + "/../content"});
    RegisterEngineTypes();
    RegisterGameTypes();
    for (const Target& t : Targets())
        if (name == t.name) return &t;
    // An unknown name yields null, though the setup above has already been done by then.
    return nullptr;
}

} // namespace gh::fuzz
