/*
 * Keeps a review-prompt counter and a score list per board in memory, backed by small JSON files.
 * The constructors load through ReadJson, which has a damaged file moved aside; showing the prompt
 * or reporting a score changes the memory first and then rewrites the whole file. An empty folder
 * gives an empty path, which turns loading and saving off while the values in memory still work. A
 * failed write is logged and the values in memory stand.
 */
#include "game/services/PlatformPrompts.h"
#include "engine/core/WallClock.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/reflect/Records.h"
#include <algorithm>
#include <ctime>
#include <limits>

namespace gh::game {
namespace {

// These files hold a counter or a few scores.
const JsonLimits kSmallFileLimits{16, size_t(1) << 20};

// The empty result means nothing is stored; loading, saving and the leaderboard's ready() all test
// for it.
std::string PathIn(const std::string& folder, const char* name)
{
    return folder.empty() ? std::string() : FileIO::Join(FileIO::Join(folder, "platform"), name);
}

bool EnsureParent(const std::string& path)
{
    std::string error;
    if (FileIO::CreateFolder(path.substr(0, path.rfind('/')), error)) return true;
    Log::Warning(error);
    return false;
}

struct StoreReviewRecord {
    int shown = 0;
    int64_t lastShown = 0;
};

GH_REFLECT(StoreReviewRecord)
{
    t.Field("shown", &StoreReviewRecord::shown);
    t.Field("lastShown", &StoreReviewRecord::lastShown);
}

// A file that cannot be read is kept aside rather than overwritten, so nothing in it is lost.
void SetAside(const std::string& path, const std::string& error)
{
    std::string aside = path + ".broken";
    std::string moveError;
    FileIO::Move(path, aside, moveError);
    Log::Error(error + "; kept as " + aside + ", starting afresh");
}

// False means start from nothing: quietly when there is no path or file, as on a first run, and
// after SetAside when the file does not parse or holds something other than an object.
bool ReadJson(const std::string& path, Json& out)
{
    if (path.empty() || !FileIO::Exists(path)) return false;
    std::string error;
    if (ReadJsonFile(path, out, error, kSmallFileLimits)) {
        if (out.is_object()) return true;
        error = path + ": not a JSON object";
    }
    SetAside(path, error);
    return false;
}

} // namespace

LocalStoreReview::LocalStoreReview(std::string folder) : path_(PathIn(folder, "store_review.json"))
{
    Json j;
    if (!ReadJson(path_, j)) return;
    StoreReviewRecord record;
    std::string error;
    if (!ReadRecord(record, j, path_, error)) {
        SetAside(path_, error);
        return;
    }
    // A negative count in the file is raised to 0. The stored lastShown is not read back into the
    // object.
    shown_ = std::max(record.shown, 0);
}

void LocalStoreReview::Show()
{
    // Stops at the largest int, because overflowing a signed integer is undefined.
    if (shown_ < std::numeric_limits<int>::max()) ++shown_;
    Log::Info("[STORE REVIEW] prompt shown (" + std::to_string(shown_) + ")");
    if (path_.empty() || !EnsureParent(path_)) return;
    StoreReviewRecord record{shown_, int64_t(WallClock::Seconds())};
    std::string error;
    if (!FileIO::WriteAtomic(path_, WriteRecord(record).dump(2), error)) Log::Warning(error);
}

LocalLeaderboard::LocalLeaderboard(std::string folder) : path_(PathIn(folder, "leaderboards.json"))
{
    Json j;
    if (!ReadJson(path_, j)) return;
    for (auto& [board, scores] : j.items()) {
        // One bad entry does not cost the whole file: a board that is not an array is passed over,
        // and so are scores that are not integers.
        if (!scores.is_array()) continue;
        auto& list = boards_[board];
        for (auto& s : scores)
            if (s.is_number_integer()) list.push_back(s.get<int64_t>());
        // Sorting through reverse iterators puts the highest first, so 3, 9, 5 becomes 9, 5, 3 and
        // the resize cuts from the low end.
        std::sort(list.rbegin(), list.rend());
        if (list.size() > kKeep) list.resize(kKeep);
    }
}

void LocalLeaderboard::ReportScore(const std::string& board, int64_t score)
{
    auto& list = boards_[board];
    // Added before the cut, so on a full board the lowest score drops out, which may be the new
    // one. Equal scores stay as separate entries.
    list.push_back(score);
    std::sort(list.rbegin(), list.rend());
    if (list.size() > kKeep) list.resize(kKeep);
    Save();
}

std::vector<int64_t> LocalLeaderboard::Scores(const std::string& board) const
{
    // Looked up with find, so asking for an unknown board does not create an empty one that Save
    // would write out.
    auto it = boards_.find(board);
    return it == boards_.end() ? std::vector<int64_t>{} : it->second;
}

void LocalLeaderboard::Show(const std::string& board)
{
    std::string line = "[LEADERBOARD] " + board + ":";
    auto scores = Scores(board);
    if (scores.empty()) line += " no scores yet";
    // Appended piece by piece: GCC 12 at -O3 warns falsely (stringop-overflow) on " " + string.
    for (size_t i = 0; i < scores.size(); ++i) {
        line += ' ';
        line += std::to_string(i + 1);
        line += ". ";
        line += std::to_string(scores[i]);
    }
    Log::Info(line);
}

void LocalLeaderboard::Save()
{
    if (path_.empty() || !EnsureParent(path_)) return;
    Json j = Json::object();
    for (auto& [board, scores] : boards_) j[board] = scores;
    std::string error;
    if (!FileIO::WriteAtomic(path_, j.dump(2), error)) Log::Warning(error);
}

} // namespace gh::game

namespace gh {
// The record type sits in an unnamed namespace, so its registration has to be reached through a
// function defined here.
void RegisterPlatformPromptTypes() { game::RegisterStoreReviewRecordType(); }
} // namespace gh
