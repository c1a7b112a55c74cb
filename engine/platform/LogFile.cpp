#include "engine/platform/LogFile.h"
#include "engine/core/WallClock.h"
#include <cstdio>

namespace gh {

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const std::string& folder, std::string_view name, std::string& error, int keep, size_t maxBytes, uint64_t keepFreeBytes)
{
    Close();
    RotatingFile::Options o;
    o.path = folder + "/" + std::string(name) + ".log";
    o.keep = keep;
    o.maxBytes = maxBytes;
    o.keepFreeBytes = keepFreeBytes;
    if (!file_.Open(std::move(o), error)) return false;
    listener_ = Log::AddListener([this](LogLevel level, std::string_view message) { Write(level, message); });
    return true;
}

void LogFile::Close()
{
    if (listener_) Log::RemoveListener(listener_);
    listener_ = 0;
    file_.Close();
}

void LogFile::Write(LogLevel level, std::string_view message)
{
    if (!file_.isOpen()) return;
    const char* tag = level == LogLevel::Error ? "ERROR" : level == LogLevel::Warning ? "WARNING" : level == LogLevel::Info ? "INFO" : "DEBUG";
    std::string line = WallClock::Format("%Y-%m-%d %H:%M:%S.%f ") + tag + " ";
    line += message;
    // A failing disk cannot be reported through the log it is failing to write.
    std::string error;
    if (!file_.WriteLine(line, error) && !error.empty())
        // Refused for the disk's room the file stays open and goes on once there is room; any other
        // failure has closed it for the rest of the run.
        std::fprintf(stderr, "log: %s; %s %s\n", error.c_str(), file_.path().c_str(),
                     file_.isOpen() ? "stops until there is room again" : "gets no more lines this run");
}

} // namespace gh
