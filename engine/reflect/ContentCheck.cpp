/*
 * Looks for faults in the JSON content at three depths: whether each file parses, whether the
 * objects it describes can be built, and whether the same subtree is written out repeatedly. The
 * first two collect problems as lines of text and carry on, so one run can report many broken
 * files. Building uses the template and asset libraries of a scratch world, which keep what they
 * load. The search for repeats works only on documents already parsed by the caller.
 */
#include "engine/reflect/ContentCheck.h"
#include "engine/core/World.h"
#include "engine/reflect/JsonReader.h"
#include "engine/reflect/ObjectTree.h"
#include "engine/reflect/Templates.h"
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <map>

namespace gh {
namespace {

// The .json files below `folder`, sorted, as names relative to `contentDir` without ".json".
std::vector<std::string> NamesUnder(const std::string& contentDir, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads do not throw, so a folder that cannot be opened simply gives no
    // names.
    for (fs::recursive_directory_iterator it(fs::path(contentDir) / folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json" || !it->is_regular_file()) continue;
        // The generic form uses forward slashes on every platform, so the result matches the names
        // that content is loaded by.
        std::string rel = fs::relative(it->path(), contentDir, ec).generic_string();
        // Drops the five characters of ".json": "skins/skin_fire.json" becomes "skins/skin_fire".
        names.push_back(rel.substr(0, rel.size() - 5));
    }
    // Directory order is unspecified; sorting makes each run load and report in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// Splits a multi-line report and keeps each distinct line once. `seen` is shared by the whole run,
// so a broken template used by five scenes is listed only the first time.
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
    // A content folder that cannot be opened is itself the only problem returned, so it is not
    // mistaken for one without faults.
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

namespace {

// One occurrence of a subtree: the index of its document, its JSON pointer, and the names of the
// objects on the way down to it, itself included, joined with "/".
struct Place {
    size_t document;
    std::string pointer, objects;
};

// Walks `j`, filing every large enough container under its text; returns the container's value count.
size_t File(const Json& j, size_t document, const std::string& pointer, const std::string& objects, size_t minValues,
            std::map<std::string, std::pair<size_t, std::vector<Place>>>& byText)
{
    if (!j.is_structured()) return 1;
    std::string names = objects;
    if (j.is_object() && j.contains("name") && j["name"].is_string())
        names += (names.empty() ? "" : "/") + j["name"].get<std::string>();
    // The container counts as one value along with everything in it: {"a": 1, "b": [2, 3]} gives 1
    // + 1 + 3 = 5.
    size_t n = 1;
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) n += File(it.value(), document, pointer + "/" + it.key(), names, minValues, byText);
    else
        for (size_t i = 0; i < j.size(); ++i) n += File(j[i], document, pointer + "/" + std::to_string(i), names, minValues, byText);
    if (n >= minValues) {
        // The dumped text is the identity of a subtree. Object keys are kept sorted, so two copies
        // that differ only in key order or spacing match, while 1 and 1.0 do not.
        auto& entry = byText[j.dump()];
        entry.first = n;
        entry.second.push_back({document, pointer, names});
    }
    return n;
}

// The test for "/" stops at whole path steps: "/objects/12" begins with "/objects/1" but is not
// inside it. The size test comes first, so that index is valid, and a place is never inside
// itself.
bool Inside(const Place& inner, const Place& outer)
{
    return inner.document == outer.document && inner.pointer.size() > outer.pointer.size() &&
           inner.pointer.compare(0, outer.pointer.size(), outer.pointer) == 0 && inner.pointer[outer.pointer.size()] == '/';
}

} // namespace

std::vector<RepeatedSubtree> FindRepeatedSubtrees(const std::vector<std::pair<std::string, Json>>& documents, size_t minValues)
{
    std::map<std::string, std::pair<size_t, std::vector<Place>>> byText;
    // The minimum is at least 2, so empty objects and arrays, which count as 1, are never reported
    // as repeats.
    for (size_t d = 0; d < documents.size(); ++d) File(documents[d].second, d, "", "", std::max<size_t>(minValues, 2), byText);
    std::vector<std::pair<size_t, std::vector<Place>>> repeated;
    for (auto& [text, entry] : byText)
        if (entry.second.size() > 1) repeated.push_back(std::move(entry));
    // A container has more values than anything inside it, so this order puts every outer subtree
    // in `kept` before its parts are examined. Equal sizes stay in the map's text order.
    std::stable_sort(repeated.begin(), repeated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RepeatedSubtree> out;
    // Points into `repeated`, which must not change from here on.
    std::vector<const std::vector<Place>*> kept;
    for (const auto& [values, places] : repeated) {
        // A repeat is dropped only if all its places lie inside reported ones. A part found in
        // both copies of a larger block and once more elsewhere is still reported, with all three
        // places.
        bool covered = std::all_of(places.begin(), places.end(), [&](const Place& p) {
            return std::any_of(kept.begin(), kept.end(), [&](const std::vector<Place>* k) {
                return std::any_of(k->begin(), k->end(), [&](const Place& q) { return Inside(p, q); });
            });
        });
        if (covered) continue;
        kept.push_back(&places);
        RepeatedSubtree r;
        r.values = values;
        for (const Place& p : places)
            r.places.push_back(documents[p.document].first + ": " + (p.pointer.empty() ? "/" : p.pointer) +
                               (p.objects.empty() ? "" : " (" + p.objects + ")"));
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace gh

namespace gh {

// Loads the object folders first and then the scenes, all sharing one `seen` set. The scratch
// world's libraries do the loading, so a scene that names a template goes through the same library
// as the folder check did.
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
            // Parsed here first to report a syntax error directly and to see which library the
            // file belongs to.
            if (!ReadJsonFile(dir + "/" + name + ".json", doc, error)) {
                AddLines(problems, seen, error);
                continue;
            }
            // A top-level "type" marks a data asset; anything else is loaded as a template.
            bool isAsset = doc.is_object() && doc.contains("type");
            bool built = isAsset ? assets.Get(name) != nullptr : templates.Get(name) != nullptr;
            // Read straight after the failed Get, before another load can replace the library's
            // last error.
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
            // The test for "objects" runs only if CheckFormat accepts the document, so a file
            // refused there does not get a second complaint.
            if (CheckFormat(doc, ctx) && !(doc.contains("objects") && doc["objects"].is_array())) ctx.Error("a scene file needs \"objects\": [...]");
            if (ctx.ok()) {
                PathScope s(ctx, "objects");
                const Json& objects = doc["objects"];
                // The count is checked before any object is made, so an oversized scene builds
                // nothing.
                if (ctx.WithinLimit(objects.size(), ContentLimits::kMaxChildren, "objects")) {
                    // Made inside the library's inactive root: nothing wakes, nothing runs.
                    World::AwakeBatch batch(scratch);
                    for (size_t i = 0; i < objects.size(); ++i) {
                        PathScope si(ctx, i);
                        // The loop does not stop at a faulty object, so the errors of later ones
                        // also reach the summary.
                        ReadObjectTree(scratch, objects[i], ctx, &scratch.libraryRoot().transform(), nullptr);
                    }
                }
            }
            // Runs after the batch above has closed. Only new lines are added, so a fault already
            // listed for a template is not repeated for each scene.
            AddLines(problems, seen, ctx.Summary());
        }
    }
    // The files at fault before those that only refer to them.
    std::stable_partition(problems.begin(), problems.end(), [](const std::string& p) { return p.find(" cannot be loaded: ") == std::string::npos; });
    return problems;
}

} // namespace gh
