/*
 * Carries out file work with direct POSIX calls and passes failures back as text, or as a bool
 * with errno, instead of throwing. A whole-file save goes from Files::WriteText through
 * EnsureFolder and PathOf to WriteAtomic, which fills a sibling temporary file with OpenForWriting
 * and WriteAll before renaming it into place. Files remembers that its folder was made and forgets
 * it when a save fails. DiskRoom and FolderLock stand apart from that path: one answers from a
 * running byte count between disk queries, the other keeps a descriptor open for as long as its
 * lock should last.
 */
#include "engine/platform/Files.h"
#include "engine/core/FileRead.h"
#include "engine/core/World.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace gh {
namespace FileIO {
namespace {

// The error number comes in as an argument, so callers build the message before a close or unlink
// can overwrite errno.
std::string Why(const std::string& what, const std::string& path, int err)
{
    return "cannot " + what + " " + path + ": " + std::strerror(err);
}

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/", so the result can always be
// opened as a folder.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

bool WriteAll(int fd, std::string_view data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A zero return does not set errno and would keep this loop spinning, so it becomes an I/O
        // error the caller can report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

#ifdef __EMSCRIPTEN__
extern "C" void gravhand_files_changed();
#endif

int OpenForWriting(const std::string& path, int flags, std::string& error)
{
    auto notRegular = [&] { error = "cannot write " + path + ": not a regular file"; };
    // Non-blocking, so that a FIFO with no reader fails at once instead of waiting for one.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags, 0644);
    if (fd < 0) {
        // ENXIO: a FIFO that nobody reads.
        if (errno == ENXIO) notRegular();
        else error = Why("create", path, errno);
        return -1;
    }
    // The check is made on the open descriptor, not on the path, so it judges the very file that
    // will be written even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular();
        ::close(fd);
        return -1;
    }
    // Non-blocking mode was only wanted for the open; callers get a descriptor in ordinary
    // blocking mode.
    int mode = ::fcntl(fd, F_GETFL);
    if (mode >= 0) ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK);
    return fd;
}

bool WriteAtomic(const std::string& path, std::string_view contents, std::string& error)
{
    // The temporary file sits in the target's folder because rename cannot cross file systems. Its
    // name is fixed, so one left by a crash is truncated and reused by the next write.
    const std::string tmp = TempPathFor(path);
    int fd = OpenForWriting(tmp, O_TRUNC, error);
    if (fd < 0) return false;
    if (!WriteAll(fd, contents)) {
        error = Why("write", tmp, errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // The data must be on disk before the rename makes it the file: otherwise a power cut can leave
    // the new name pointing at an empty file.
    if (::fsync(fd) != 0) {
        error = Why("flush", tmp, errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // Some file systems report a delayed write error only at close, so the old file is not
    // replaced until this succeeds. The descriptor is not closed a second time after a failure.
    if (::close(fd) != 0) {
        error = Why("close", tmp, errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = Why("replace", path, errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename lives in the folder: flush it too. Some file systems refuse fsync on folders; the new
    // file is in place by now, so that is not a failure of the write.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#ifdef __EMSCRIPTEN__
    // The page's files are in memory until they are copied to the browser's own storage.
    gravhand_files_changed();
#endif
    return true;
}

bool Read(const std::string& path, std::string& out, std::string& error, size_t maxBytes)
{
    return ReadWholeFile(path, out, error, maxBytes);
}

// True for folders as well as files; a path that cannot be examined counts as absent.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool CreateFolder(const std::string& path, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code isDirError;
    // The outcome is judged by what is there now, not by `ec`, so a folder that already existed
    // counts as success.
    if (std::filesystem::is_directory(path, isDirError)) return true;
    if (!ec) ec = isDirError;
    error = "cannot create the folder " + path + (ec ? ": " + ec.message() : ": a file of that name is in the way");
    return false;
}

bool CanWriteIn(const std::string& path, std::string& why)
{
    std::string probe = Join(path, ".write-probe-" + std::to_string(::getpid()));
    // O_EXCL and O_NOFOLLOW make the probe fail rather than open something already there, so the
    // unlink below removes only a file made here.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool Move(const std::string& from, const std::string& to, std::string& error)
{
    // An existing file at `to` is replaced; a move to another file system fails.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot move " + from + " to " + to + ": " + std::strerror(errno);
    return false;
}

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string Join(std::string_view folder, std::string_view name)
{
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

} // namespace FileIO

DiskRoom::DiskRoom(std::string folder, uint64_t keepFreeBytes, uint64_t recheckBytes)
    : folder_(std::move(folder)), keepFree_(keepFreeBytes), recheck_(recheckBytes)
{
}

uint64_t DiskRoom::FreeBytes(const std::string& folder)
{
    struct statvfs st {};
    // With no answer from the disk the result is the largest value, which lets Allows go on
    // permitting writes.
    if (::statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;
    return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

bool DiskRoom::Allows(size_t bytes)
{
    justRefused_ = false;
    // Counts bytes asked for since the last query, this write included. Below `recheck_` the
    // previous answer stands without asking the disk.
    sinceCheck_ += bytes;
    // While the disk is full every write asks again: room may come back.
    if (!checked_ || sinceCheck_ >= recheck_ || full_) {
        bool wasFull = full_;
        uint64_t free = FreeBytes(folder_);
        // The first test keeps the unsigned subtraction from wrapping. With 150 bytes free, 100 to
        // keep and 60 counted, 50 is less than 60, so the write is refused.
        full_ = free < keepFree_ || free - keepFree_ < sinceCheck_;
        justRefused_ = full_ && !wasFull;
        sinceCheck_ = 0;
        checked_ = true;
    }
    return !full_;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::Acquire(const std::string& folder, std::string& error)
{
    std::string path = FileIO::Join(folder, ".lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = FileIO::Why("open", path, errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for its owner to exit.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        error = heldElsewhere_ ? "another copy of the game is using the data folder " + folder : FileIO::Why("lock", path, errno);
        ::close(fd);
        return false;
    }
    // The earlier lock is let go only once the new one is held, so a failed Acquire leaves it in
    // place. Closing the descriptor is what releases it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

Files::Files(World& world) : Files(world.options().dataDir) {}

Files::Files(std::string persistentDataPath) : folder_(std::move(persistentDataPath)) {}

std::string Files::PathOf(std::string_view relative) const { return available() ? FileIO::Join(folder_, relative) : std::string(); }

bool Files::EnsureFolder(std::string& error)
{
    if (!available()) {
        error = "no persistent folder (this world keeps everything in memory)";
        return false;
    }
    // After one success later writes skip the folder check, until WriteText clears the flag.
    if (folderReady_) return true;
    folderReady_ = FileIO::CreateFolder(folder_, error);
    return folderReady_;
}

bool Files::WriteText(std::string_view relative, std::string_view contents, std::string& error)
{
    if (!EnsureFolder(error)) return false;
    std::string path = PathOf(relative);
    // Files in sub-folders ("Temp/input.json") get their folder too.
    size_t slash = path.find_last_of('/');
    // For folder "Saves", "Saves/a.json" has its last slash at 5, equal to the folder's length, so
    // nothing more is made; "Saves/Temp/input.json" has it at 10, so "Saves/Temp" is created.
    if (slash != std::string::npos && slash > folder_.size() && !FileIO::CreateFolder(path.substr(0, slash), error)) return false;
    if (FileIO::WriteAtomic(path, contents, error)) return true;
    folderReady_ = false; // the folder may have gone; make it again next time
    return false;
}

// Reading does not create the folder; a missing one shows up as a failed read.
bool Files::ReadText(std::string_view relative, std::string& out, std::string& error) const
{
    if (!available()) {
        error = "no persistent folder (this world keeps everything in memory)";
        return false;
    }
    return FileIO::Read(PathOf(relative), out, error);
}

bool Files::Exists(std::string_view relative) const { return available() && FileIO::Exists(PathOf(relative)); }

} // namespace gh
