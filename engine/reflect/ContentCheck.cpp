/*
 * Collects the paths of all .json files below a folder, then parses each one just to gather the
 * error text, dropping the parsed document.
 */
#include "engine/reflect/ContentCheck.h"
#include "engine/reflect/JsonReader.h"
#include <algorithm>
#include <filesystem>

namespace gh {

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
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        Json doc;
        std::string error;
        // A failed file adds one entry and the loop goes on, so one run reports every unreadable
        // file.
        if (!ReadJsonFile(f, doc, error)) problems.push_back(error);
    }
    return problems;
}

} // namespace gh
