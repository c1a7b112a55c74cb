// A text file written line by line and flushed after each line, so the lines before a crash are kept;
// optionally rotated: "events.jsonl" is the newest, "events.1.jsonl" the one before, up to
// "events.<keep>.jsonl", so the folder never holds more than keep + 1 of them. A path that is not a
// regular file (a pipe, a device, a folder) is refused, so writing can never block or fill a device.
#pragma once
#include "engine/platform/Files.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gh {

class RotatingFile {
public:
    struct Options {
        std::string path;
        int keep = 0;                 // older files kept beside it
        size_t maxBytes = SIZE_MAX;   // a file past this size moves along and a fresh one starts
        bool fresh = true;            // start a new file on Open (the last one moves along); false: append
        // Lines are refused while the disk would keep less than this free: the saved progress's room.
        uint64_t keepFreeBytes = DiskRoom::kDefaultKeepFree;
    };

    RotatingFile() = default;
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Creates the parent folder when needed; false with a message naming the file when it cannot be written.
    bool Open(Options options, std::string& error);
    // Writes `line` and a newline (rotating first when the file is full); false with a message on failure.
    // A line refused for the disk's room is false too, with a message on the first of a run of refusals only.
    bool WriteLine(std::string_view line, std::string& error);
    void Close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return options_.path; }
    size_t bytes() const { return bytes_; }

    // "<path>" for 0, else the path with ".<age>" before its extension: "logs/game.2.log".
    static std::string AgedPath(const std::string& path, int age);

private:
    bool Start(bool truncate, std::string& error);
    void MoveAlong();

    Options options_;
    DiskRoom room_;
    int fd_ = -1;
    size_t bytes_ = 0;
};

} // namespace gh
