// The template library and the asset library: content loaded by name from content/<name>.json on first
// use, kept for the world's life, and a broken file read and reported once.
#pragma once
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/Context.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class World;
class GameObject;

// What both libraries keep: the items loaded, the names that failed and why, and the names being loaded
// right now, so that content naming itself (directly or through others) is refused instead of loading
// for ever.
template <class Held>
class ContentCache {
public:
    std::map<std::string, Held> loaded;
    std::map<std::string, std::string> failed;
    std::string lastError;

    // True (with the chain "a -> b -> a" in `error`) when `name` is being loaded already.
    bool InCycle(const std::string& kind, const std::string& name, std::string& error) const
    {
        for (size_t i = 0; i < loading_.size(); ++i) {
            if (loading_[i] != name) continue;
            std::string chain;
            for (size_t j = i; j < loading_.size(); ++j) chain += loading_[j] + " -> ";
            error = kind + " \"" + name + "\" refers to itself: " + chain + name;
            return true;
        }
        return false;
    }
    std::vector<std::string>& loading() { return loading_; }
    // Remembers a failure; the error is what later lookups report.
    void Fail(const std::string& name, const std::string& error) { failed[name] = lastError = error; }
    bool FailedBefore(const std::string& name)
    {
        auto it = failed.find(name);
        if (it == failed.end()) return false;
        lastError = it->second;
        return true;
    }

private:
    std::vector<std::string> loading_;
};

class TemplateLibrary : public Subsystem {
public:
    explicit TemplateLibrary(World& world) : world_(world) {}
    // The template root, loaded on first use from content/<name>.json; null (logged once) when broken.
    GameObject* Get(const std::string& name);
    // Loads a template from a document (tests, generated content).
    GameObject* Add(const std::string& name, const Json& doc, LoadContext& ctx);
    // Keeps an object built in code as a template (it moves under the library's inactive root).
    void AddObject(const std::string& name, GameObject& root);
    // Name a template was loaded under, or "" for objects that are not templates.
    std::string NameOf(const GameObject& root) const;
    const std::string& lastError() const { return cache_.lastError; }

private:
    World& world_;
    // Held by reference: a template destroyed (by a tool, a test) reads as gone instead of dangling.
    ContentCache<Ref<GameObject>> cache_;
};

class AssetLibrary : public Subsystem {
public:
    explicit AssetLibrary(World& world);
    // The asset loaded on first use from content/<name>.json; null (logged once) when broken.
    Asset* Get(const std::string& name);
    template <class T>
    T* Get(const std::string& name) { return dynamic_cast<T*>(Get(name)); }
    Asset* Add(const std::string& name, const Json& doc, LoadContext& ctx);
    // Keeps an asset made in code under a name.
    Asset* Add(const std::string& name, std::unique_ptr<Asset> asset);
    // Assets made by code rather than read from a JSON file: a name starting with `prefix` is first asked
    // of `provider` ("audio/tone" -> a synthesised clip). A null result with an empty error falls back to
    // content/<name>.json; with an error, the asset fails to load with that message.
    using Provider = std::function<std::unique_ptr<Asset>(World&, const std::string& name, std::string& error)>;
    using Providers = std::vector<std::pair<std::string, Provider>>;
    // This world's provider of a prefix; setting a prefix again replaces its provider, a null provider
    // removes it. Assets already made stay.
    void SetProvider(const std::string& prefix, Provider provider);
    // The providers every world's library starts with, set at start-up before the first world is made.
    static void SetStartupProvider(const std::string& prefix, Provider provider);
    const std::string& lastError() const { return cache_.lastError; }

private:
    static void Set(Providers& providers, const std::string& prefix, Provider provider);
    static Providers& StartupProviders();

    World& world_;
    Providers providers_;
    ContentCache<std::unique_ptr<Asset>> cache_;
};

} // namespace gh
