#include "engine/platform/LogFile.h"
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace gh {

namespace fs = std::filesystem;

LogFile::~LogFile() { Close(); }

std::string LogFile::FileName(int age) { return age == 0 ? "gravhand.log" : "gravhand." + std::to_string(age) + ".log"; }

bool LogFile::Open(const std::string& folder, std::string& error, int keep, size_t maxBytes, uint64_t keepFreeBytes)
{
    Close();
    folder_ = folder;
    room_ = DiskRoom(folder, keepFreeBytes);
    keep_ = keep < 0 ? 0 : keep;
    maxBytes_ = maxBytes;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error = "cannot create the log folder " + folder_ + ": " + ec.message();
        return false;
    }
    if (!Rotate(error)) return false;
    listener_ = Log::AddListener([this](LogLevel level, std::string_view message) { Write(level, message); });
    return true;
}

void LogFile::Close()
{
    if (listener_) Log::RemoveListener(listener_);
    listener_ = 0;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool LogFile::Rotate(std::string& error)
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    // The oldest goes; every other file moves one place along.
    fs::remove(fs::path(folder_) / FileName(keep_), ec);
    for (int age = keep_ - 1; age >= 0; --age) {
        fs::path from = fs::path(folder_) / FileName(age);
        if (fs::exists(from, ec)) fs::rename(from, fs::path(folder_) / FileName(age + 1), ec);
    }
    if (keep_ == 0) fs::remove(fs::path(folder_) / FileName(0), ec);
    path_ = (fs::path(folder_) / FileName(0)).string();
    file_ = std::fopen(path_.c_str(), "w");
    written_ = 0;
    if (!file_) {
        error = "cannot write the log file " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void LogFile::Write(LogLevel level, std::string_view message)
{
    if (!file_) return;
    if (!room_.Allows(message.size() + 32)) {
        if (room_.justRefused())
            std::fprintf(stderr, "log: the disk of %s is nearly full; %s stops until there is room again\n", folder_.c_str(), path_.c_str());
        return;
    }
    if (written_ > maxBytes_) {
        std::string error;
        if (!Rotate(error)) return;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    const char* tag = level == LogLevel::Error ? "ERROR" : level == LogLevel::Warning ? "WARNING" : level == LogLevel::Info ? "INFO" : "DEBUG";
    int n = std::fprintf(file_, "%s.%03d %s %.*s\n", stamp, ms, tag, int(message.size()), message.data());
    // Line by line: the lines before a crash are the ones that matter.
    std::fflush(file_);
    if (n > 0) written_ += size_t(n);
}

} // namespace gh
