/*
 * Appends lines to a file and, once it is full, starts a new one while keeping a set number of
 * older files under numbered names. Open checks the path and may rotate at once; WriteLine asks
 * for disk room, rotates if needed, then writes. MoveAlong only renames, so Start must follow it
 * to open a file under the original name.
 */
#include "engine/platform/RotatingFile.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace gh {

namespace fs = std::filesystem;

RotatingFile::~RotatingFile() { Close(); }

// Puts the age before the extension: "logs/game.log" at age 2 is "logs/game.2.log".
std::string RotatingFile::AgedPath(const std::string& path, int age)
{
    if (age == 0) return path;
    fs::path p(path);
    return (p.parent_path() / (p.stem().string() + "." + std::to_string(age) + p.extension().string())).string();
}

bool RotatingFile::Open(Options options, std::string& error)
{
    Close();
    options_ = std::move(options);
    // With 0 kept, the current file is itself the oldest, so MoveAlong removes it.
    if (options_.keep < 0) options_.keep = 0;
    std::string folder = fs::path(options_.path).parent_path().string();
    room_ = DiskRoom(folder.empty() ? "." : folder, options_.keepFreeBytes);
    std::error_code ec;
    fs::path parent = fs::path(options_.path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        error = "cannot create the folder " + parent.string() + ": " + ec.message();
        return false;
    }
    // Refused before anything moves: a device or pipe at the path is never renamed or removed.
    struct stat st {};
    if (::stat(options_.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "cannot write " + options_.path + ": " + (S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
        return false;
    }
    if (options_.fresh) MoveAlong();
    return Start(options_.fresh, error);
}

void RotatingFile::MoveAlong()
{
    std::error_code ec;
    // The oldest goes; every other file moves one place along. Only regular files are touched: whatever
    // else sits under one of the names stays where it is.
    if (std::string oldest = AgedPath(options_.path, options_.keep); fs::is_regular_file(oldest, ec)) fs::remove(oldest, ec);
    // Runs from old to new so each target is already vacated: with keep 2, ".1" moves to ".2"
    // before the current file becomes ".1".
    for (int age = options_.keep - 1; age >= 0; --age) {
        std::string from = AgedPath(options_.path, age), to = AgedPath(options_.path, age + 1);
        if (fs::is_regular_file(from, ec) && !fs::is_directory(to, ec)) fs::rename(from, to, ec);
    }
}

bool RotatingFile::Start(bool truncate, std::string& error)
{
    fd_ = FileIO::OpenForWriting(options_.path, O_APPEND | (truncate ? O_TRUNC : 0), error);
    if (fd_ < 0) return false;
    struct stat st {};
    // A continued file's existing bytes count towards the limit.
    bytes_ = ::fstat(fd_, &st) == 0 ? size_t(st.st_size) : 0;
    return true;
}

bool RotatingFile::WriteLine(std::string_view line, std::string& error)
{
    error.clear();
    if (fd_ < 0) {
        error = "cannot write " + options_.path + ": not open";
        return false;
    }
    if (!room_.Allows(line.size() + 1)) {
        // A refusal can return false with `error` empty.
        if (room_.justRefused()) error = "the disk of " + options_.path + " is nearly full";
        return false;
    }
    // Checked before writing, so lines are never split and a file may pass the limit: at 99 of 100
    // bytes, a 50-character line makes 150, and the next line rotates.
    if (bytes_ >= options_.maxBytes) {
        Close();
        MoveAlong();
        if (!Start(true, error)) return false;
    }
    std::string text(line);
    text += '\n';
    if (!FileIO::WriteAll(fd_, text)) {
        error = "cannot write " + options_.path + ": " + std::strerror(errno);
        return false;
    }
    bytes_ += text.size();
    return true;
}

void RotatingFile::Close()
{
    if (fd_ >= 0) ::close(fd_);
    // Resetting to -1 makes a repeated Close harmless.
    fd_ = -1;
}

} // namespace gh
