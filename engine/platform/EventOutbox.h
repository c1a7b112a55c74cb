// Events waiting for a collector, kept on disk (one JSON line each) until the collector accepts them,
// and the uploader that posts them in batches with back-off. Nothing is lost when the game stops,
// crashes or the collector is down: unsent lines are read back at the next start.
//
// Disk work is linear in the events: a line is appended once, and accepted lines are not rewritten but
// marked by a small side file ("<outbox>.sent": the byte offset sent up to and a hash of the line ending
// there). The outbox is rewritten only once the sent part outweighs the rest, or emptied when everything
// is sent.
// Every step is ordered so that a crash at any instant can only send an event again, never lose one
// (events carry ids, so a collector drops repeats). Lines that are not whole JSON objects (a crash in
// the middle of an append) are moved to "<outbox>.bad" at the next start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace gh {

class WebRequests;

class EventOutbox {
public:
    explicit EventOutbox(std::string path);
    ~EventOutbox();
    EventOutbox(const EventOutbox&) = delete;
    EventOutbox& operator=(const EventOutbox&) = delete;

    const std::string& path() const { return path_; }
    // Appends one line (a newline inside becomes a space) as one whole write.
    void Append(const std::string& line);
    std::vector<std::string> Peek(size_t maxLines) const;
    // Removes the oldest `count` lines (they were accepted).
    void Drop(size_t count);
    size_t size() const { return lines_.size(); }
    // Lines set aside as unreadable when the outbox was opened.
    size_t setAside() const { return setAside_; }
    // Bytes written to disk since opening (appends, marks and rewrites): for benchmarks.
    uint64_t bytesWritten() const { return bytesWritten_; }

private:
    void Load();
    void OpenForAppend();
    void WriteMark();
    void Compact();

    std::string path_;
    std::string markPath_;
    std::deque<std::string> lines_;
    int fd_ = -1;
    uint64_t sentBytes_ = 0;     // bytes at the start of the file already accepted
    uint64_t lastSentHash_ = 0;  // of the line that ends there
    uint64_t fileBytes_ = 0;
    size_t setAside_ = 0;
    uint64_t bytesWritten_ = 0;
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
