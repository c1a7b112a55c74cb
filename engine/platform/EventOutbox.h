// Events waiting for a collector, kept on disk (one JSON line each) until the collector accepts them,
// and the uploader that posts them in batches with back-off. Nothing is lost when the game stops,
// crashes or the collector is down: unsent lines are read back at the next start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gh {

class WebRequests;

class EventOutbox {
public:
    explicit EventOutbox(std::string path);
    const std::string& path() const { return path_; }
    // Appends one line (no newline inside) and flushes it to the file.
    void Append(const std::string& line);
    std::vector<std::string> Peek(size_t maxLines) const;
    // Removes the oldest `count` lines (they were accepted).
    void Drop(size_t count);
    size_t size() const { return lines_.size(); }

private:
    void Rewrite();
    std::string path_;
    std::vector<std::string> lines_;
};

class EventUploader {
public:
    struct Options {
        std::string url;         // collector address; empty: keep everything on disk
        size_t batchSize = 100;
        float firstRetrySeconds = 2;
        float maxRetrySeconds = 120;
        long timeoutMs = 8000;
    };
    EventUploader(EventOutbox& outbox, WebRequests& web, Options options);

    // Starts a post when one is due; `nowSeconds` is the real clock. Never blocks.
    void Update(double nowSeconds);
    bool inFlight() const { return inFlight_; }
    float retryDelay() const { return retryDelay_; }
    int64_t acceptedCount() const { return accepted_; }
    int64_t failedPosts() const { return failedPosts_; }

private:
    EventOutbox& outbox_;
    WebRequests& web_;
    Options options_;
    bool inFlight_ = false;
    double nextTry_ = 0;
    double lastNow_ = 0;
    float retryDelay_ = 0;
    int64_t accepted_ = 0;
    int64_t failedPosts_ = 0;
};

} // namespace gh
