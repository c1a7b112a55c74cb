#include "engine/platform/EventOutbox.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/WebRequests.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace gh {

EventOutbox::EventOutbox(std::string path) : path_(std::move(path))
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines_.push_back(line);
}

void EventOutbox::Append(const std::string& line)
{
    std::string clean = line;
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    lines_.push_back(clean);
    FILE* f = std::fopen(path_.c_str(), "ab");
    if (!f) {
        Log::Warning("cannot write " + path_ + "; events kept in memory");
        return;
    }
    std::fputs(clean.c_str(), f);
    std::fputc('\n', f);
    std::fflush(f);
    std::fclose(f);
}

std::vector<std::string> EventOutbox::Peek(size_t maxLines) const
{
    size_t n = std::min(maxLines, lines_.size());
    return {lines_.begin(), lines_.begin() + long(n)};
}

void EventOutbox::Drop(size_t count)
{
    count = std::min(count, lines_.size());
    lines_.erase(lines_.begin(), lines_.begin() + long(count));
    Rewrite();
}

void EventOutbox::Rewrite()
{
    // Replace the file whole, so a crash leaves either the old or the new list.
    std::string text;
    for (auto& l : lines_) text += l + "\n";
    std::string error;
    if (!FileIO::WriteAtomic(path_, text, error)) Log::Warning("cannot replace " + path_ + ": " + error);
}

EventUploader::EventUploader(EventOutbox& outbox, WebRequests& web, Options options)
    : outbox_(outbox), web_(web), options_(std::move(options))
{
    retryDelay_ = options_.firstRetrySeconds;
}

void EventUploader::Update(double nowSeconds)
{
    lastNow_ = nowSeconds;
    if (options_.url.empty() || inFlight_ || nowSeconds < nextTry_ || outbox_.size() == 0) return;
    std::vector<std::string> batch = outbox_.Peek(options_.batchSize);
    std::string body = "{\"events\":[";
    for (size_t i = 0; i < batch.size(); ++i) body += (i ? "," : "") + batch[i];
    body += "]}";
    WebRequest req;
    req.method = "POST";
    req.url = options_.url;
    req.body = std::move(body);
    req.headers = {"Content-Type: application/json"};
    req.timeoutMs = options_.timeoutMs;
    inFlight_ = true;
    size_t count = batch.size();
    web_.Send(std::move(req), [this, count](const WebResponse& res) {
        inFlight_ = false;
        if (res.ok()) {
            outbox_.Drop(count);
            accepted_ += int64_t(count);
            retryDelay_ = options_.firstRetrySeconds;
            nextTry_ = lastNow_;
        } else {
            ++failedPosts_;
            Log::Debug("event upload failed (" + res.error + "); retrying in " + std::to_string(int(retryDelay_)) + " s");
            nextTry_ = lastNow_ + retryDelay_;
            retryDelay_ = std::min(options_.maxRetrySeconds, retryDelay_ * 2);
        }
    });
}

} // namespace gh
