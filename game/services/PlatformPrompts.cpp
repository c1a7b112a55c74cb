#include "game/services/PlatformPrompts.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

namespace gh::game {
namespace {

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

// A file that cannot be read is kept aside rather than overwritten, so nothing in it is lost.
bool ReadJson(const std::string& path, nlohmann::json& out)
{
    if (path.empty() || !FileIO::Exists(path)) return false;
    std::string text, error;
    if (FileIO::Read(path, text, error)) {
        out = nlohmann::json::parse(text, nullptr, false);
        if (!out.is_discarded() && out.is_object()) return true;
        error = path + ": not a JSON object";
    }
    std::string aside = path + ".broken";
    std::string moveError;
    FileIO::Move(path, aside, moveError);
    Log::Error(error + "; kept as " + aside + ", starting afresh");
    return false;
}

} // namespace

LocalStoreReview::LocalStoreReview(std::string folder) : path_(PathIn(folder, "store_review.json"))
{
    nlohmann::json j;
    if (ReadJson(path_, j) && j.value("shown", 0) > 0) shown_ = j.value("shown", 0);
}

void LocalStoreReview::Show()
{
    ++shown_;
    Log::Info("[STORE REVIEW] prompt shown (" + std::to_string(shown_) + ")");
    if (path_.empty() || !EnsureParent(path_)) return;
    nlohmann::json j = {{"shown", shown_}, {"lastShown", int64_t(std::time(nullptr))}};
    std::string error;
    if (!FileIO::WriteAtomic(path_, j.dump(2), error)) Log::Warning(error);
}

LocalLeaderboard::LocalLeaderboard(std::string folder) : path_(PathIn(folder, "leaderboards.json"))
{
    nlohmann::json j;
    if (!ReadJson(path_, j)) return;
    for (auto& [board, scores] : j.items()) {
        if (!scores.is_array()) continue;
        auto& list = boards_[board];
        for (auto& s : scores)
            if (s.is_number_integer()) list.push_back(s.get<int64_t>());
        std::sort(list.rbegin(), list.rend());
        if (list.size() > kKeep) list.resize(kKeep);
    }
}

void LocalLeaderboard::ReportScore(const std::string& board, int64_t score)
{
    auto& list = boards_[board];
    list.push_back(score);
    std::sort(list.rbegin(), list.rend());
    if (list.size() > kKeep) list.resize(kKeep);
    Save();
}

std::vector<int64_t> LocalLeaderboard::Scores(const std::string& board) const
{
    auto it = boards_.find(board);
    return it == boards_.end() ? std::vector<int64_t>{} : it->second;
}

void LocalLeaderboard::Show(const std::string& board)
{
    std::string line = "[LEADERBOARD] " + board + ":";
    auto scores = Scores(board);
    if (scores.empty()) line += " no scores yet";
    for (size_t i = 0; i < scores.size(); ++i) line += " " + std::to_string(i + 1) + ". " + std::to_string(scores[i]);
    Log::Info(line);
}

void LocalLeaderboard::Save()
{
    if (path_.empty() || !EnsureParent(path_)) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [board, scores] : boards_) j[board] = scores;
    std::string error;
    if (!FileIO::WriteAtomic(path_, j.dump(2), error)) Log::Warning(error);
}

} // namespace gh::game
