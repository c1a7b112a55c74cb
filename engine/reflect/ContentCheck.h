// The start-up check of the shipped content: every JSON file under the content folder must read. A
// broken file of the install (cut short, edited) is a broken game, found before play rather
// than when a level first needs it.
#pragma once
#include <string>
#include <vector>

namespace gh {

// Every problem found, one "file:line:column: what" each; empty when every file reads.
std::vector<std::string> CheckContentFiles(const std::string& contentDir);

} // namespace gh
