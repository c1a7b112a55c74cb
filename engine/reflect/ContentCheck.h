// The start-up check of the shipped content: every JSON file under the content folder must read. A
// broken file of the install (cut short, edited) is a broken game, found before play rather
// than when a level first needs it.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace gh {

// Every problem found, one "file:line:column: what" each; empty when every file reads.
std::vector<std::string> CheckContentFiles(const std::string& contentDir);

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
