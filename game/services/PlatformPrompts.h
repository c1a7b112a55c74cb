// The platform's store-review prompt and game-services leaderboard, kept in the persistent folder: the
// prompt records each time it was shown (platform/store_review.json), the leaderboard keeps each
// board's best scores (platform/leaderboards.json) and is ready only when there is a folder to keep them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gh::game {

class LocalStoreReview {
public:
    explicit LocalStoreReview(std::string folder);
    void Show();
    int timesShown() const { return shown_; }

private:
    std::string path_;
    int shown_ = 0;
};

class LocalLeaderboard {
public:
    static constexpr size_t kKeep = 10;
    explicit LocalLeaderboard(std::string folder);
    bool ready() const { return !path_.empty(); }
    void ReportScore(const std::string& board, int64_t score);
    // Logs the board, best first; what a player would see in the platform's overlay.
    void Show(const std::string& board);
    std::vector<int64_t> Scores(const std::string& board) const;

private:
    void Save();
    std::string path_;
    std::map<std::string, std::vector<int64_t>> boards_;
};

} // namespace gh::game
