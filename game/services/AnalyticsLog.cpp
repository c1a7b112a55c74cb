/*
 * Turns each analytics event into one line of JSON, appends it to a local file and, when an
 * uploader was set up, queues the same text for posting. The constructor decides which of these
 * exist, Write feeds them and Update drives the upload. A file that fails does not stop the queue.
 */
#include "game/services/AnalyticsLog.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/WebRequests.h"
#include <cstdio>
#include <random>

namespace gh::game {

AnalyticsLog::AnalyticsLog(Options options, WebRequests* web) : options_(std::move(options))
{
    std::random_device random;
    char prefix[24];
    // Two 32-bit draws make sixteen hex digits, which fit the buffer with their terminator; Write
    // adds the running number.
    std::snprintf(prefix, sizeof prefix, "%08x%08x", random(), random());
    idPrefix_ = prefix;
    if (options_.folder.empty()) return;
    path_ = options_.folder + "/events.jsonl";
    std::string error;
    if (!out_.Open({path_, options_.keepRotated, options_.maxFileBytes, false, options_.keepFreeBytes}, error))
        Log::Warning("analytics: " + error + "; events are not kept");
    if (!options_.collectorAddress.empty() && web) {
        outbox_ = std::make_unique<EventOutbox>(options_.folder + "/outbox.jsonl");
        EventUploader::Options up;
        up.url = options_.collectorAddress;
        up.batchSize = options_.batchSize;
        uploader_ = std::make_unique<EventUploader>(*outbox_, *web, up);
    }
}

void AnalyticsLog::Write(const std::string& service, const std::string& name, const nlohmann::json& parameters)
{
    ++written_;
    // Unique per event, so a collector can drop the repeats an upload cut short at exit sends again.
    std::string id = idPrefix_ + "-" + std::to_string(written_);
    nlohmann::json line{{"id", id}, {"time", WallClock::Seconds()}, {"service", service}, {"name", name},
                        {"parameters", parameters.is_null() ? nlohmann::json::object() : parameters}};
    // Text that is not valid UTF-8 gets replacement characters; the library's default handler
    // would throw here.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (out_.isOpen() && !out_.WriteLine(text, error) && !error.empty()) {
        // A disk that fills up may empty again; a file that cannot be written stays so for this run.
        bool full = error.find("is nearly full") != std::string::npos;
        Log::Warning("analytics: " + error + (full ? "; events are not kept until there is room again" : "; events are not kept"));
        if (!full) out_.Close();
    }
    if (outbox_) outbox_->Append(text);
}

void AnalyticsLog::Update(double nowSeconds)
{
    if (uploader_) uploader_->Update(nowSeconds);
}

} // namespace gh::game
