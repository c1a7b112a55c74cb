// Where both analytics services write: one JSON line per event ({"id", "time", "service", "name",
// "parameters"}; the id is unique across runs) in <data>/analytics/events.jsonl, rotated at a size limit, and, when a collector
// address is set, copied to an on-disk outbox that is posted in batches in the background.
#pragma once
#include "engine/platform/EventOutbox.h"
#include "engine/platform/RotatingFile.h"
#include <nlohmann/json.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace gh {
class WebRequests;
}

namespace gh::game {

class AnalyticsLog {
public:
    struct Options {
        std::string folder;            // <data>/analytics; empty: events are only counted
        std::string collectorAddress;  // empty: nothing is posted
        size_t maxFileBytes = 1u << 20;
        int keepRotated = 3;           // events.1.jsonl .. events.N.jsonl
        size_t batchSize = 20;
        uint64_t keepFreeBytes = DiskRoom::kDefaultKeepFree; // the saved progress's room on a full disk
    };
    AnalyticsLog(Options options, WebRequests* web);
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    void Write(const std::string& service, const std::string& name, const nlohmann::json& parameters);
    // Posts what is due; `nowSeconds` is the real clock. Never blocks.
    void Update(double nowSeconds);

    const std::string& path() const { return path_; }
    int64_t written() const { return written_; }
    EventOutbox* outbox() { return outbox_.get(); }
    EventUploader* uploader() { return uploader_.get(); }

private:
    Options options_;
    std::string path_;
    RotatingFile out_;
    int64_t written_ = 0;
    std::string idPrefix_;
    std::unique_ptr<EventOutbox> outbox_;
    std::unique_ptr<EventUploader> uploader_;
};

} // namespace gh::game
