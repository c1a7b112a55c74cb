// State carried through one load, save or copy: where we are in the JSON (for precise errors), how to
// resolve references, and which copied object stands for which original.
#pragma once
#include "engine/core/Object.h"
#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gh {

class World;
class GameObject;
using Json = nlohmann::json;

// How much one content file may hold, far above anything shipped (28 children, 7 components, lists of
// 50): past these a file is refused with its limit named, rather than loaded into a world that crawls.
struct ContentLimits {
    static constexpr size_t kMaxChildren = 1000;    // of one object, and objects of one scene
    static constexpr size_t kMaxComponents = 100;   // of one object
    static constexpr size_t kMaxListLength = 10000; // of one list field or wired event
    static constexpr size_t kMaxObjects = 10000;    // made by one file, nested templates' objects included
};

// One problem found in a content file, in the words a content author needs.
struct LoadIssue {
    std::string file;
    std::string path;     // JSON pointer, e.g. "/children/2/components/0/mass"
    std::string message;  // "expected a number, found \"abc\""
    std::string ToString() const;
};

class LoadContext {
public:
    LoadContext(World* world, std::string file) : world_(world), file_(std::move(file)) {}

    World* world() const { return world_; }
    const std::string& file() const { return file_; }

    // Path bookkeeping for messages.
    void Push(const std::string& key) { path_.push_back(key); }
    void Push(size_t index) { path_.push_back(std::to_string(index)); }
    void Pop() { path_.pop_back(); }
    std::string Path() const;

    void Error(std::string message);
    // "expected X, found <json>"
    void Expected(const char* what, const Json& found);
    bool ok() const { return issues_.empty(); }
    const std::vector<LoadIssue>& issues() const { return issues_; }
    std::string Summary() const; // every issue, one a line

    // References inside the tree being loaded ("#Rig/Hips") are resolved once the whole tree exists.
    using Fixup = std::function<void(LoadContext&)>;
    void AddFixup(Fixup fn);
    void RunFixups();
    // Root of the tree that "#path" references are relative to.
    GameObject* treeRoot = nullptr;
    // Names of templates being loaded, to refuse a template that contains itself.
    std::vector<std::string>* loadingStack = nullptr;
    // False (with an issue naming `what` and the limit) when `count` is more than `limit` allows.
    bool WithinLimit(size_t count, size_t limit, const char* what);
    // Counts `n` more objects made by this file; false once past ContentLimits::kMaxObjects.
    bool CountObjects(size_t n);

private:
    World* world_;
    std::string file_;
    std::vector<std::string> path_;
    std::vector<LoadIssue> issues_;
    size_t objects_ = 0;
    bool objectsReported_ = false;
    struct PendingFixup {
        std::vector<std::string> path;
        Fixup fn;
    };
    std::vector<PendingFixup> fixups_;
};

class CopyContext {
public:
    std::unordered_map<const Object*, Object*> map; // original -> copy
    Object* Remap(Object* original) const
    {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

class SaveContext {
public:
    // Root of the tree being written: references below it are written as "#path".
    const GameObject* treeRoot = nullptr;
};

// RAII path segment.
struct PathScope {
    template <class K>
    PathScope(LoadContext& c, K key) : ctx(c) { ctx.Push(key); }
    ~PathScope() { ctx.Pop(); }
    LoadContext& ctx;
};

} // namespace gh
