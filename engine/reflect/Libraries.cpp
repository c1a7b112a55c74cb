/*
 * Loads templates and assets by name and keeps them, each library with its own cache. Get looks
 * for a held item, then a remembered failure, then a cycle, and only then reads content, so a
 * broken file is not read again at every lookup. The Add overloads taking a document keep the name
 * on the loading list while its contents are read, which is how a nested Get notices content that
 * refers to itself. Whatever is refused leaves its reason in the cache and the log. Assets may
 * also come from providers, which are asked by name prefix before the file is tried.
 */
#include "engine/reflect/Libraries.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ObjectTree.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>

namespace gh {
namespace {

// Summary ends each issue with a line break; the last one is dropped because the text ends a log
// message or is kept as an error.
std::string TrimmedSummary(const LoadContext& ctx)
{
    std::string summary = ctx.Summary();
    if (!summary.empty() && summary.back() == '\n') summary.pop_back();
    return summary;
}

// Reads content/<name>.json; false (failure remembered and logged) when it cannot be read.
template <class Held>
bool ReadContentFile(World& world, ContentCache<Held>& cache, const std::string& name, Json& doc, std::string& path)
{
    path = world.contentDir() + "/" + name + ".json";
    std::string error;
    if (ReadJsonFile(path, doc, error)) return true;
    cache.Fail(name, error);
    Log::Error(error);
    return false;
}

} // namespace

// ---- templates --------------------------------------------------------------------------------

GameObject* TemplateLibrary::Get(const std::string& name)
{
    if (auto it = cache_.loaded.find(name); it != cache_.loaded.end()) {
        // The object may have been destroyed since it was loaded. Its entry is then dropped and
        // the lookup goes on as if the name had never been loaded.
        if (GameObject* held = it->second.get(); held && !held->destroyPending()) return held;
        cache_.loaded.erase(it);
    }
    // Also puts the remembered reason back into lastError, so the caller can still learn why it
    // got null, without a second log entry.
    if (cache_.FailedBefore(name)) return nullptr;
    // A reference back to a template still being read: the template that holds it is refused by the
    // error its reader records, so nothing is remembered here.
    if (cache_.InCycle("template", name, cache_.lastError)) return nullptr;
    Json doc;
    std::string path;
    if (!ReadContentFile(world_, cache_, name, doc, path)) return nullptr;
    LoadContext ctx(&world_, path);
    return Add(name, doc, ctx);
}

GameObject* TemplateLibrary::Add(const std::string& name, const Json& doc, LoadContext& ctx)
{
    // Must be on the list before the tree is read and come off afterwards, on success and on
    // refusal alike; a name left behind would make later lookups report a cycle.
    cache_.loading().push_back(name);
    std::vector<std::string>* prevStack = ctx.loadingStack;
    // The context belongs to the caller, so its own stack is put back once the tree is read.
    ctx.loadingStack = &cache_.loading();
    GameObject* root = nullptr;
    {
        World::AwakeBatch batch(world_);
        root = ReadObjectTree(world_, doc, ctx, &world_.libraryRoot().transform(), nullptr);
    }
    ctx.loadingStack = prevStack;
    cache_.loading().pop_back();
    // Any issue in the context refuses the template, including one recorded before this call, so
    // pass a context without issues.
    if (!ctx.ok() || !root) {
        // A broken template is refused whole: half a level is worse than none.
        if (root) world_.Destroy(root);
        // A null root without any issue would give an empty reason, so one is made up from the
        // file name.
        std::string summary = ctx.ok() ? ctx.file() + ": not an object tree" : TrimmedSummary(ctx);
        cache_.Fail(name, summary);
        Log::Error("template \"" + name + "\" refused:\n" + summary);
        return nullptr;
    }
    cache_.loaded[name] = root;
    return root;
}

void TemplateLibrary::AddObject(const std::string& name, GameObject& root)
{
    root.transform().SetParent(&world_.libraryRoot().transform(), false);
    cache_.loaded[name] = &root;
    // Get finds the held object first, but if that object is destroyed later, an old failure would
    // stop the name from being read from its file.
    cache_.failed.erase(name);
}

std::string TemplateLibrary::NameOf(const GameObject& root) const
{
    // A linear search in name order: an object held under two names gives the alphabetically
    // first.
    for (auto& [n, g] : cache_.loaded)
        if (g.get() == &root) return n;
    return "";
}

// ---- assets -----------------------------------------------------------------------------------

AssetLibrary::Providers& AssetLibrary::StartupProviders()
{
    // Built on the first call, so start-up code in another source file can register a provider
    // whatever the order of static initialisation.
    static Providers providers;
    return providers;
}

// Takes a copy, so start-up providers set later do not reach a library that already exists.
AssetLibrary::AssetLibrary(World& world) : world_(world), providers_(StartupProviders()) {}

void AssetLibrary::Set(Providers& providers, const std::string& prefix, Provider provider)
{
    // A replaced provider keeps its place: prefixes are asked in the order they were first set.
    auto it = std::find_if(providers.begin(), providers.end(), [&](auto& p) { return p.first == prefix; });
    // Removing a prefix that was never set does nothing. One removed and set again goes to the end
    // of the order.
    if (!provider) {
        if (it != providers.end()) providers.erase(it);
    } else if (it != providers.end()) {
        it->second = std::move(provider);
    } else {
        providers.emplace_back(prefix, std::move(provider));
    }
}

void AssetLibrary::SetProvider(const std::string& prefix, Provider provider) { Set(providers_, prefix, std::move(provider)); }
void AssetLibrary::SetStartupProvider(const std::string& prefix, Provider provider) { Set(StartupProviders(), prefix, std::move(provider)); }

Asset* AssetLibrary::Get(const std::string& name)
{
    if (auto it = cache_.loaded.find(name); it != cache_.loaded.end()) return it->second.get();
    if (cache_.FailedBefore(name)) return nullptr;
    if (cache_.InCycle("asset", name, cache_.lastError)) return nullptr;
    std::string error;
    for (auto& [prefix, provider] : Providers(providers_)) { // a copy: a provider may set providers
        // The first match in order is asked, not the longest: with "audio/" set before
        // "audio/tone", the name "audio/tone5" goes to "audio/" first. A provider that gives
        // neither an asset nor an error passes the name on to the next match, and finally to the
        // file.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (std::unique_ptr<Asset> made = provider(world_, name, error)) return Add(name, std::move(made));
        if (!error.empty()) {
            cache_.Fail(name, error);
            Log::Error(error);
            return nullptr;
        }
    }
    Json doc;
    std::string path;
    if (!ReadContentFile(world_, cache_, name, doc, path)) return nullptr;
    LoadContext ctx(&world_, path);
    return Add(name, doc, ctx);
}

Asset* AssetLibrary::Add(const std::string& name, const Json& doc, LoadContext& ctx)
{
    std::unique_ptr<Object> obj;
    const TypeInfo* info = nullptr;
    if (CheckFormat(doc, ctx)) {
        // A missing type is shown as a null value, so the message reads "expected the asset's type
        // name, found null".
        if (!doc.contains("type") || !doc["type"].is_string()) {
            PathScope s(ctx, "type");
            ctx.Expected("the asset's type name", doc.contains("type") ? doc["type"] : Json());
        } else {
            info = TypeRegistry::Find(doc["type"].get<std::string>());
            // A registered type of another kind, such as a component, is refused here just like an
            // unknown name. Clearing info then skips the creation below.
            if (!info || info->kind != TypeKind::Asset || !info->createAsset) {
                PathScope s(ctx, "type");
                ctx.Error("unknown asset type \"" + doc["type"].get<std::string>() + "\"");
                info = nullptr;
            }
        }
    }
    if (info) {
        obj = info->createAsset();
        if (auto* asset = dynamic_cast<Asset*>(obj.get())) {
            asset->assetName = name;
            // While the fields are read, a field that asks for this same asset finds the name here
            // and is refused instead of loading it again.
            cache_.loading().push_back(name);
            ReadFields(*info, obj.get(), doc, ctx, false);
            cache_.loading().pop_back();
        } else {
            PathScope s(ctx, "type");
            ctx.Error("type \"" + info->name + "\" is not a data asset");
            // Leaves nothing to keep, so the static_cast below only ever meets an object this
            // dynamic_cast has accepted.
            obj.reset();
        }
    }
    if (!ctx.ok() || !obj) {
        std::string summary = TrimmedSummary(ctx);
        cache_.Fail(name, summary);
        Log::Error("asset \"" + name + "\" refused:\n" + summary);
        return nullptr;
    }
    auto* asset = static_cast<Asset*>(obj.release());
    // The cache owns the asset and callers get a plain pointer. Storing under a name already held
    // destroys the earlier asset.
    cache_.loaded[name] = std::unique_ptr<Asset>(asset);
    return asset;
}

Asset* AssetLibrary::Add(const std::string& name, std::unique_ptr<Asset> asset)
{
    asset->assetName = name;
    // Taken before the move, which leaves the parameter empty.
    Asset* raw = asset.get();
    cache_.loaded[name] = std::move(asset);
    cache_.failed.erase(name);
    return raw;
}

} // namespace gh
