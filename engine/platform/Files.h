// Files of the game: the persistent folder (saved progress, caches, logs) and the few file operations the
// game needs, with writes that either land whole or leave the old file untouched.
#pragma once
#include "engine/core/Subsystem.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace gh {

class World;

// Reading and writing whole files. Every failure comes back with a message naming the file.
namespace FileIO {
// Writes `contents` to `path` so that a crash or power cut at any instant leaves either the old file or
// the new one: a temporary file beside it is written and flushed to disk, renamed over `path`, and the
// folder is flushed so the rename itself survives.
bool WriteAtomic(const std::string& path, std::string_view contents, std::string& error);
// Opens (creating) a regular file for writing, with `flags` such as O_TRUNC or O_APPEND added; -1 with a
// message when it cannot. A FIFO, device or folder at `path` is refused at once, never waited on.
int OpenForWriting(const std::string& path, int flags, std::string& error);
// Writes all of `data` to `fd`, retrying short writes; false with errno set.
bool WriteAll(int fd, std::string_view data);
// Reads the whole file; false (with a message) when it is missing, unreadable, not a regular file or
// larger than `maxBytes`.
bool Read(const std::string& path, std::string& out, std::string& error, size_t maxBytes = SIZE_MAX);
bool Exists(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolder(const std::string& path, std::string& error);
// True when a file can be made in the existing folder `path` (tried, not guessed from the mode bits);
// false with the reason ("Permission denied", "Read-only file system").
bool CanWriteIn(const std::string& path, std::string& why);
// Moves a file aside (rename), e.g. a damaged store kept as a backup.
bool Move(const std::string& from, const std::string& to, std::string& error);
bool Remove(const std::string& path);
// "a" + "/" + "b", without doubling the slash; an empty `folder` gives `name`.
std::string Join(std::string_view folder, std::string_view name);
// The name of the temporary file WriteAtomic uses for `path`.
std::string TempPathFor(const std::string& path);
} // namespace FileIO

// Keeps room on the disk for what matters more than the file being written (the saved progress): before
// each write, `Allows` tells whether the folder's disk keeps `keepFreeBytes` free after it. The free space
// is asked of the disk at most once per `recheckBytes` written, so a busy log costs one call in many.
class DiskRoom {
public:
    static constexpr uint64_t kDefaultKeepFree = uint64_t(16) << 20;
    explicit DiskRoom(std::string folder = {}, uint64_t keepFreeBytes = kDefaultKeepFree, uint64_t recheckBytes = 256u << 10);
    // False while the disk is too full; the first refusal of a run of them sets `justRefused()`.
    bool Allows(size_t bytes);
    bool justRefused() const { return justRefused_; }
    // The free bytes of the disk holding `folder`; UINT64_MAX when it cannot be asked.
    static uint64_t FreeBytes(const std::string& folder);

private:
    std::string folder_;
    uint64_t keepFree_, recheck_;
    uint64_t sinceCheck_ = 0;
    bool full_ = false, justRefused_ = false, checked_ = false;
};

// Holds a folder for this process alone: an advisory lock on "<folder>/.lock", released when the
// process ends however it ends. Two games saving into one folder would overwrite each other's progress.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False with a message when another process holds the folder or the lock file cannot be made.
    bool Acquire(const std::string& folder, std::string& error);
    // True when another process holds it (as opposed to the lock being impossible to take at all).
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

// The application's persistent folder, from WorldOptions::dataDir. A world without one (tests) keeps
// everything in memory: `available()` is false and writes fail with a message.
class Files : public Subsystem {
public:
    explicit Files(World& world);
    explicit Files(std::string persistentDataPath);

    const std::string& persistentDataPath() const { return folder_; }
    bool available() const { return !folder_.empty(); }
    // Full path of a file in the persistent folder ("crosspromo.json" -> "<folder>/crosspromo.json").
    std::string PathOf(std::string_view relative) const;

    // Relative to the persistent folder; the folder is created on first write.
    bool WriteText(std::string_view relative, std::string_view contents, std::string& error);
    bool ReadText(std::string_view relative, std::string& out, std::string& error) const;
    bool Exists(std::string_view relative) const;

private:
    bool EnsureFolder(std::string& error);
    std::string folder_;
    bool folderReady_ = false;
};

} // namespace gh
