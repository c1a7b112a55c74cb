// The full log of a run written to <folder>/<name>.log, every level included, each line with its time
// and level. The files of the last few runs are kept beside it (<name>.1.log is the run before, up to
// <name>.<keep>.log); a run that writes more than `maxBytes` moves on to a fresh file the same way, so
// the folder never holds more than keep + 1 files.
#pragma once
#include "engine/core/Log.h"
#include "engine/platform/RotatingFile.h"
#include <cstddef>
#include <string>
#include <string_view>

namespace gh {

class LogFile {
public:
    static constexpr int kDefaultKeep = 4;
    static constexpr size_t kDefaultMaxBytes = size_t(8) << 20;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates the folder when needed, moves the older files along and starts writing; false with a
    // message naming the file when it cannot be written (the program then runs without a log file).
    // Lines stop (with one note on stderr) while the disk would keep less than `keepFreeBytes` free.
    bool Open(const std::string& folder, std::string_view name, std::string& error, int keep = kDefaultKeep,
              size_t maxBytes = kDefaultMaxBytes, uint64_t keepFreeBytes = DiskRoom::kDefaultKeepFree);
    void Close();
    const std::string& path() const { return file_.path(); }
    bool isOpen() const { return file_.isOpen(); }

private:
    void Write(LogLevel level, std::string_view message);

    RotatingFile file_;
    int listener_ = 0;
};

} // namespace gh
