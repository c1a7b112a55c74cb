// The start-up checks of the shipped content. Every JSON file under the content folder must read; and
// what reads must also build: each scene, template and data asset, made inactive in a world of its own
// so that nothing of it runs. A broken file of the install (cut short, edited, a value of the wrong
// kind, a template that contains itself) is a broken game, found before play rather than when a level
// first needs it.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace gh {

class World;

// Every problem found, one "file:line:column: what" each; empty when every file reads.
std::vector<std::string> CheckContentFiles(const std::string& contentDir);

// Builds each scene named (content/scenes/<name>.json) and loads every template or asset (a document
// with a "type") of `objectFolders`, folders under `scratch`'s content folder. One "file: JSON path: what" a
// problem, a refused file's own lines first; empty when all of it builds. `scratch` must be a world of
// its own: what is built stays in it, inactive, until it goes.
std::vector<std::string> CheckContentBuilds(World& scratch, const std::vector<std::string>& scenes,
                                            const std::vector<std::string>& objectFolders);

// A JSON subtree written out more than once: a copy that should be one template placed several times.
struct RepeatedSubtree {
    size_t values = 0;               // JSON values in one copy (objects, arrays and scalars)
    std::vector<std::string> places; // "file: /json/pointer (Object/Path)", in file order
};

// Every object or array of at least `minValues` values that appears identically twice or more in
// `documents` (name, content), largest first. A copy inside a larger reported copy is not reported again.
std::vector<RepeatedSubtree> FindRepeatedSubtrees(const std::vector<std::pair<std::string, nlohmann::json>>& documents,
                                                  size_t minValues);

} // namespace gh
