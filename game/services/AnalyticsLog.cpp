#include "game/services/AnalyticsLog.h"
#include "engine/core/Log.h"
#include "engine/platform/WebRequests.h"
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace gh::game {
namespace {
double WallClock()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
} // namespace

AnalyticsLog::AnalyticsLog(Options options, WebRequests* web)
    : options_(std::move(options)), room_(options_.folder, options_.keepFreeBytes)
{
    std::random_device random;
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%08x%08x", random(), random());
    idPrefix_ = prefix;
    if (options_.folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(options_.folder, ec);
    path_ = options_.folder + "/events.jsonl";
    std::error_code isDirError;
    if (!std::filesystem::is_directory(options_.folder, isDirError)) {
        Log::Warning("analytics: cannot create the folder " + options_.folder + (ec ? ": " + ec.message() : "") + "; events are not kept");
        return;
    }
    fileBytes_ = std::filesystem::exists(path_, ec) ? size_t(std::filesystem::file_size(path_, ec)) : 0;
    OpenFile(O_APPEND);
    if (!options_.collectorAddress.empty() && web) {
        outbox_ = std::make_unique<EventOutbox>(options_.folder + "/outbox.jsonl");
        EventUploader::Options up;
        up.url = options_.collectorAddress;
        up.batchSize = options_.batchSize;
        uploader_ = std::make_unique<EventUploader>(*outbox_, *web, up);
    }
}

AnalyticsLog::~AnalyticsLog()
{
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsLog::OpenFile(int flags)
{
    if (fd_ >= 0) ::close(fd_);
    std::string error;
    fd_ = FileIO::OpenForWriting(path_, flags, error);
    if (fd_ < 0) Log::Warning("analytics: " + error + "; events are not kept");
}

void AnalyticsLog::Write(const std::string& service, const std::string& name, const nlohmann::json& parameters)
{
    ++written_;
    // Unique per event, so a collector can drop the repeats an upload cut short at exit sends again.
    std::string id = idPrefix_ + "-" + std::to_string(written_);
    nlohmann::json line{{"id", id}, {"time", WallClock()}, {"service", service}, {"name", name},
                        {"parameters", parameters.is_null() ? nlohmann::json::object() : parameters}};
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (fd_ >= 0 && room_.Allows(text.size())) {
        RotateIfNeeded();
        if (fd_ >= 0 && FileIO::WriteAll(fd_, text)) fileBytes_ += text.size();
    } else if (room_.justRefused()) {
        Log::Warning("analytics: the disk of " + options_.folder + " is nearly full; events are not kept until there is room again");
    }
    text.pop_back();
    if (outbox_) outbox_->Append(text);
}

void AnalyticsLog::RotateIfNeeded()
{
    if (fileBytes_ < options_.maxFileBytes) return;
    std::error_code ec;
    auto rotated = [&](int i) { return options_.folder + "/events." + std::to_string(i) + ".jsonl"; };
    std::filesystem::remove(rotated(options_.keepRotated), ec);
    for (int i = options_.keepRotated - 1; i >= 1; --i)
        if (std::filesystem::exists(rotated(i), ec)) std::filesystem::rename(rotated(i), rotated(i + 1), ec);
    std::filesystem::rename(path_, rotated(1), ec);
    OpenFile(O_TRUNC);
    fileBytes_ = 0;
}

void AnalyticsLog::Update(double nowSeconds)
{
    if (uploader_) uploader_->Update(nowSeconds);
}

} // namespace gh::game
