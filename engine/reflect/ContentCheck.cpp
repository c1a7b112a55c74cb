#include "engine/reflect/ContentCheck.h"
#include "engine/core/World.h"
#include "engine/reflect/JsonReader.h"
#include "engine/reflect/ObjectTree.h"
#include "engine/reflect/Templates.h"
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace gh {
namespace {

// The .json files below `folder`, sorted, as names relative to `contentDir` without ".json".
std::vector<std::string> NamesUnder(const std::string& contentDir, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fs::path(contentDir) / folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json" || !it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), contentDir, ec).generic_string();
        names.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void AddLines(std::vector<std::string>& problems, std::set<std::string>& seen, const std::string& text)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && seen.insert(line).second) problems.push_back(line);
}

} // namespace

std::vector<std::string> CheckContentFiles(const std::string& contentDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    std::vector<std::string> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(contentDir, ec), end;
    if (ec) return {"cannot read the content folder " + contentDir + ": " + ec.message()};
    for (; it != end; it.increment(ec)) {
        if (ec) {
            problems.push_back("cannot read the content folder " + contentDir + ": " + ec.message());
            break;
        }
        if (it->path().extension() == ".json") files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        Json doc;
        std::string error;
        if (!ReadJsonFile(f, doc, error)) problems.push_back(error);
    }
    return problems;
}

} // namespace gh

namespace gh {

std::vector<std::string> CheckContentBuilds(World& scratch, const std::vector<std::string>& scenes,
                                            const std::vector<std::string>& objectFolders)
{
    std::vector<std::string> problems;
    std::set<std::string> seen;
    const std::string& dir = scratch.contentDir();
    auto& templates = scratch.Sub<TemplateLibrary>();
    auto& assets = scratch.Sub<AssetLibrary>();
    for (const std::string& folder : objectFolders) {
        for (const std::string& name : NamesUnder(dir, folder)) {
            Json doc;
            std::string error;
            if (!ReadJsonFile(dir + "/" + name + ".json", doc, error)) {
                AddLines(problems, seen, error);
                continue;
            }
            bool isAsset = doc.is_object() && doc.contains("type");
            bool built = isAsset ? assets.Get(name) != nullptr : templates.Get(name) != nullptr;
            if (!built) AddLines(problems, seen, isAsset ? assets.lastError() : templates.lastError());
        }
    }
    for (const std::string& scene : scenes) {
        {
            const std::string path = dir + "/scenes/" + scene + ".json";
            Json doc;
            std::string error;
            if (!ReadJsonFile(path, doc, error)) {
                AddLines(problems, seen, error);
                continue;
            }
            LoadContext ctx(&scratch, path);
            if (CheckFormat(doc, ctx) && !(doc.contains("objects") && doc["objects"].is_array())) ctx.Error("a scene file needs \"objects\": [...]");
            if (ctx.ok()) {
                PathScope s(ctx, "objects");
                const Json& objects = doc["objects"];
                if (ctx.WithinLimit(objects.size(), ContentLimits::kMaxChildren, "objects")) {
                    // Made inside the library's inactive root: nothing wakes, nothing runs.
                    World::AwakeBatch batch(scratch);
                    for (size_t i = 0; i < objects.size(); ++i) {
                        PathScope si(ctx, i);
                        ReadObjectTree(scratch, objects[i], ctx, &scratch.libraryRoot().transform(), nullptr);
                    }
                }
            }
            AddLines(problems, seen, ctx.Summary());
        }
    }
    // The files at fault before those that only refer to them.
    std::stable_partition(problems.begin(), problems.end(), [](const std::string& p) { return p.find(" cannot be loaded: ") == std::string::npos; });
    return problems;
}

} // namespace gh
