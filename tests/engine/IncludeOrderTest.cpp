// The house order, read from the sources: each engine folder includes only itself and the folders
// below it (core, reflect, platform, input, physics, render, audio, anim), the engine never reaches
// into the game, the samples or the program, and the game never into the samples or the program. The
// engine also names none of the game's things: its characters or its sounds. The game's folders keep
// their own order (docs/architecture.md).
#include "engine/audio/AudioLibrary.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace gh {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kEngineOrder = {"core", "reflect", "platform", "input", "physics", "render", "audio", "anim"};

struct Include {
    std::string file; // relative to the source root
    int line;
    std::string target;
};

std::vector<fs::path> Sources(const std::string& folder)
{
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(fs::path(GRAVHAND_SOURCE_DIR) / folder)) {
        auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Relative(const fs::path& p) { return fs::relative(p, GRAVHAND_SOURCE_DIR).generic_string(); }

std::vector<Include> Includes(const std::string& folder)
{
    static const std::regex inc(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    for (const fs::path& p : Sources(folder)) {
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, inc)) out.push_back({Relative(p), n, m[1]});
        }
    }
    return out;
}

std::string Segment(const std::string& path, size_t index)
{
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        start = path.find('/', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return path.substr(start, path.find('/', start) - start);
}

int Rank(const std::string& folder)
{
    auto it = std::find(kEngineOrder.begin(), kEngineOrder.end(), folder);
    return it == kEngineOrder.end() ? -1 : int(it - kEngineOrder.begin());
}

TEST(IncludeOrder, EngineFoldersIncludeOnlyThemselvesAndTheFoldersBelow)
{
    auto includes = Includes("engine");
    ASSERT_GT(includes.size(), 200u) << "the engine's sources were not found under " << GRAVHAND_SOURCE_DIR;
    for (const Include& i : includes) {
        std::string from = Segment(i.file, 1);
        // A file directly in engine/ (the start-up registration) sits above every folder.
        if (i.file.find('/', std::string("engine/").size()) == std::string::npos) {
            EXPECT_EQ(i.target.rfind("engine/", 0), 0u) << i.file << ":" << i.line << " includes \"" << i.target << "\"";
            continue;
        }
        ASSERT_GE(Rank(from), 0) << i.file << ": engine/" << from << " has no place in the engine's order; add it to kEngineOrder";
        if (i.target.rfind("engine/", 0) != 0) {
            ADD_FAILURE() << i.file << ":" << i.line << " includes \"" << i.target << "\": the engine includes only engine headers";
            continue;
        }
        std::string to = Segment(i.target, 1);
        EXPECT_LE(Rank(to), Rank(from)) << i.file << ":" << i.line << " includes \"" << i.target << "\": engine/" << from
                                        << " may use only the folders before it in " << "core, reflect, platform, input, physics, "
                                        << "render, audio, anim (give the lower folder an interface and let the higher one, "
                                        << "or app/, wire it)";
    }
}

// The build keeps code above the engine out of an engine folder's internal/ headers; inside the engine
// only that folder itself reads them, so a library's types stay with the folder that wraps it.
TEST(IncludeOrder, InternalHeadersAreIncludedOnlyFromTheirOwnEngineFolder)
{
    size_t internal = 0;
    for (const char* root : {"engine", "game", "samples", "app"})
        for (const Include& i : Includes(root)) {
            size_t at = i.target.find("/internal/");
            if (at == std::string::npos) continue;
            ++internal;
            std::string owner = i.target.substr(0, at + 1);
            EXPECT_EQ(i.file.rfind(owner, 0), 0u) << i.file << ":" << i.line << " includes \"" << i.target << "\", which is internal to "
                                                  << owner << ": use the folder's own headers";
        }
    EXPECT_GE(internal, 8u) << "the engine's internal headers were not found";
}

TEST(IncludeOrder, TheGameUsesTheEngineButNotTheSamplesOrTheProgram)
{
    for (const Include& i : Includes("game"))
        for (const char* banned : {"app/", "samples/", "tests/", "bench/"})
            EXPECT_NE(i.target.rfind(banned, 0), 0u) << i.file << ":" << i.line << " includes \"" << i.target << "\"";
}

// The game's folders from the bottom up (docs/architecture.md); folders of one rank do not include each other.
const std::vector<std::vector<std::string>> kGameOrder = {{"ui", "art"}, {"services"}, {"core"}, {"play"}, {"rewards"},
                                                          {"base", "challenge"}, {"screens"}, {"tools"}};

int GameRank(const std::string& folder)
{
    for (size_t r = 0; r < kGameOrder.size(); ++r)
        if (std::find(kGameOrder[r].begin(), kGameOrder[r].end(), folder) != kGameOrder[r].end()) return int(r);
    return -1;
}

TEST(IncludeOrder, GameFoldersIncludeOnlyTheFoldersBelow)
{
    auto includes = Includes("game");
    ASSERT_GT(includes.size(), 200u) << "the game's sources were not found under " << GRAVHAND_SOURCE_DIR;
    for (const Include& i : includes) {
        if (i.target.rfind("game/", 0) != 0) continue;
        // Files directly in game/ (the start-up registration) sit above every folder.
        if (i.file.find('/', std::string("game/").size()) == std::string::npos) continue;
        std::string from = Segment(i.file, 1), to = Segment(i.target, 1);
        ASSERT_GE(GameRank(from), 0) << i.file << ": game/" << from << " has no place in the game's order; add it to kGameOrder";
        ASSERT_GE(GameRank(to), 0) << i.file << ":" << i.line << " includes \"" << i.target << "\", in no folder of the order";
        if (from == to || GameRank(to) < GameRank(from)) continue;
        ADD_FAILURE()
            << i.file << ":" << i.line << " includes \"" << i.target << "\": game/" << from << " may use only the folders below it "
            << "(ui and art, services, core, play, rewards, base and challenge, screens, tools); give game/" << to
            << "'s need an interface or event in game/" << from << "'s folder or below, or move the file";
    }
}

TEST(IncludeOrder, TheEngineNamesNoneOfTheGamesThings)
{
    // Whole words only: "hands over" and "handle" are engine words.
    static const std::regex characters(R"(\b(hand|mannequin|mannequins|enemy|enemies)\b)", std::regex::icase);
    // Sound names that are also ordinary engine vocabulary (a prefs entry's "key", a feedback step's
    // "punch").
    const std::set<std::string> shared = {"key", "punch"};
    std::vector<std::string> sounds;
    for (const std::string& n : AudioLibrary::Names())
        if (!shared.count(n)) sounds.push_back("\"" + n + "\"");
    ASSERT_GE(sounds.size(), 10u) << "the game's sounds are registered before the tests run";
    for (const fs::path& p : Sources("engine")) {
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, characters))
                ADD_FAILURE() << Relative(p) << ":" << n << " names \"" << m[1] << "\", which belongs to the game: " << line;
            for (const std::string& s : sounds)
                if (line.find(s) != std::string::npos)
                    ADD_FAILURE() << Relative(p) << ":" << n << " names the game's sound " << s << ": " << line;
        }
    }
}

} // namespace
} // namespace gh
