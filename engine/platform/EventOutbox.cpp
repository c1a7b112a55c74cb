#include "engine/platform/EventOutbox.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/WebRequests.h"
#include "engine/reflect/JsonReader.h"
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace gh {

namespace {

// Larger outboxes are set aside whole rather than read: a backlog of this size is already many days.
constexpr size_t kMaxOutboxBytes = size_t(64) << 20;
// The sent part is rewritten away once it is both this large and larger than what is left.
constexpr uint64_t kCompactBytes = uint64_t(1) << 20;

// 64-bit FNV-1a. The value is stored in the mark file, so changing this function makes existing
// marks mismatch and their events go out again.
uint64_t Hash(std::string_view text)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Lines are pasted unparsed into the upload's JSON array, so a single malformed one would spoil
// its whole batch.
bool IsEventLine(const std::string& line)
{
    Json doc;
    std::string error;
    return ParseJson(line, "", doc, error, JsonLimits{32, kMaxOutboxBytes}) && doc.is_object();
}

} // namespace

EventOutbox::EventOutbox(std::string path) : path_(std::move(path)), markPath_(path_ + ".sent")
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    Load();
    OpenForAppend();
}

EventOutbox::~EventOutbox()
{
    if (fd_ >= 0) ::close(fd_);
}

void EventOutbox::Load()
{
    std::string text, error;
    if (!FileIO::Exists(path_)) return;
    if (!FileIO::Read(path_, text, error, kMaxOutboxBytes)) {
        std::string aside = path_ + ".bad-whole";
        std::string moveError;
        FileIO::Move(path_, aside, moveError);
        Log::Warning("analytics outbox: " + error + "; set aside as " + aside);
        return;
    }
    // The mark holds the offset sent up to and a hash of the line that ends there: after a rewrite that
    // was cut short the line no longer matches, and everything is sent again.
    uint64_t markOffset = 0, markHash = 0;
    std::string mark;
    if (FileIO::Read(markPath_, mark, error, 256)) std::sscanf(mark.c_str(), "%" SCNu64 " %" SCNu64, &markOffset, &markHash);
    size_t start = 0;
    if (markOffset > 0 && markOffset <= text.size() && text[markOffset - 1] == '\n') {
        size_t lineStart = text.rfind('\n', markOffset >= 2 ? markOffset - 2 : 0);
        lineStart = (lineStart == std::string::npos || markOffset < 2) ? 0 : lineStart + 1;
        if (Hash(std::string_view(text).substr(lineStart, markOffset - 1 - lineStart)) == markHash) start = size_t(markOffset);
    }

    std::string bad;
    bool clean = start == 0;
    for (size_t at = start; at < text.size();) {
        size_t end = text.find('\n', at);
        bool whole = end != std::string::npos;
        std::string line = text.substr(at, whole ? end - at : std::string::npos);
        at = whole ? end + 1 : text.size();
        if (line.empty()) continue;
        if (whole && IsEventLine(line)) {
            lines_.push_back(std::move(line));
        } else {
            bad += line + "\n";
            ++setAside_;
            clean = false;
        }
    }
    if (!bad.empty()) {
        std::string error;
        int fd = FileIO::OpenForWriting(path_ + ".bad", O_APPEND, error);
        if (fd < 0) Log::Warning("analytics outbox: " + error);
        if (fd >= 0) {
            FileIO::WriteAll(fd, bad);
            ::close(fd);
        }
        Log::Warning("analytics outbox: " + std::to_string(setAside_) + " unreadable line(s) set aside in " + path_ + ".bad");
    }
    if (clean) {
        fileBytes_ = text.size();
        return;
    }
    // Start from a file of whole, unsent lines.
    Compact();
}

void EventOutbox::OpenForAppend()
{
    if (fd_ >= 0) ::close(fd_);
    std::string error;
    fd_ = FileIO::OpenForWriting(path_, O_APPEND, error);
    if (fd_ < 0) Log::Warning(error + "; events kept in memory");
}

void EventOutbox::Append(const std::string& line)
{
    std::string clean = line;
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    lines_.push_back(clean);
    if (fd_ < 0) return;
    clean += '\n';
    if (!FileIO::WriteAll(fd_, clean)) {
        Log::Warning("cannot write " + path_ + "; events kept in memory");
        return;
    }
    fileBytes_ += clean.size();
    bytesWritten_ += clean.size();
}

std::vector<std::string> EventOutbox::Peek(size_t maxLines) const
{
    size_t n = std::min(maxLines, lines_.size());
    return {lines_.begin(), lines_.begin() + long(n)};
}

void EventOutbox::Drop(size_t count)
{
    count = std::min(count, lines_.size());
    for (size_t i = 0; i < count; ++i) {
        // The extra byte is the newline in the file, which makes sentBytes_ a file offset; the
        // hash leaves the newline out, as Load does.
        sentBytes_ += lines_.front().size() + 1;
        lastSentHash_ = Hash(lines_.front());
        lines_.pop_front();
    }
    if (fd_ < 0) return;
    if (lines_.empty()) {
        // Mark first: a crash before the truncation sends the old lines again rather than skipping new ones.
        sentBytes_ = 0;
        WriteMark();
        if (::ftruncate(fd_, 0) == 0) fileBytes_ = 0;
        return;
    }
    // In a 3 MiB file, 1 MiB sent is not enough, but just over 1.5 MiB is. A rewrite thus copies
    // less than it removes.
    if (sentBytes_ >= kCompactBytes && sentBytes_ * 2 > fileBytes_) {
        Compact();
        return;
    }
    WriteMark();
}

void EventOutbox::WriteMark()
{
    // Losing a mark only repeats events, so it is written without waiting for the disk.
    std::string text = std::to_string(sentBytes_) + " " + std::to_string(sentBytes_ ? lastSentHash_ : 0) + "\n";
    std::string tmp = markPath_ + ".tmp";
    std::string error;
    int fd = FileIO::OpenForWriting(tmp, O_TRUNC, error);
    if (fd < 0) return;
    bool ok = FileIO::WriteAll(fd, text);
    ::close(fd);
    if (ok) ok = ::rename(tmp.c_str(), markPath_.c_str()) == 0;
    if (ok) bytesWritten_ += text.size();
}

void EventOutbox::Compact()
{
    std::string text;
    for (auto& l : lines_) text += l + "\n";
    std::string error;
    if (!FileIO::WriteAtomic(path_, text, error)) {
        Log::Warning("cannot replace " + path_ + ": " + error);
        // The old file is still in place, so progress is recorded in the mark instead.
        WriteMark();
        return;
    }
    bytesWritten_ += text.size();
    fileBytes_ = text.size();
    sentBytes_ = 0;
    // The descriptor was opened before the file was replaced, so it has to be opened anew for
    // appends to reach the new file.
    OpenForAppend();
    // Until this mark lands, the old one matches no line of the new file.
    WriteMark();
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
        // A proxy's or a login page's 200 is not the collector taking the events: only its JSON answer is.
        std::string refused;
        Json answer;
        std::string parseError;
        if (res.ok() && !(ParseJson(res.text, "", answer, parseError, JsonLimits{16, 64u << 10}) && answer.is_object()))
            refused = "the answer is not the collector's (" + DescribeBody(res) + ")";
        if (res.ok() && refused.empty()) {
            outbox_.Drop(count);
            accepted_ += int64_t(count);
            retryDelay_ = options_.firstRetrySeconds;
            nextTry_ = lastNow_;
        } else {
            ++failedPosts_;
            Log::Debug("event upload failed (" + (refused.empty() ? res.error : refused) + "); retrying in " + std::to_string(int(retryDelay_)) + " s");
            nextTry_ = lastNow_ + retryDelay_;
            retryDelay_ = std::min(options_.maxRetrySeconds, retryDelay_ * 2);
        }
    });
}

} // namespace gh
