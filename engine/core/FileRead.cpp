/*
 * Opens the path, checks through the descriptor that it is a regular file within the size cap,
 * then reads it to the end in chunks. Checking the open descriptor rather than the path means the
 * file examined is the one read. Each failure after the open closes the descriptor and leaves
 * `out` empty.
 */
#include "engine/core/FileRead.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gh {

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes)
{
    out.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before close(), which may overwrite errno.
        error = "cannot read " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": not a regular file";
        ::close(fd);
        return false;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        error = "cannot read " + path + ": " + std::to_string(st.st_size) + " bytes is more than the " + std::to_string(maxBytes) + " it may have";
        ::close(fd);
        return false;
    }
    // The reported size only saves reallocations; the loop reads until read() returns 0, so a file
    // that shrinks or grows is still handled.
    out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so nothing is lost by trying
            // again.
            if (errno == EINTR) continue;
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + size_t(n) > maxBytes) {
            // Exactly `maxBytes` is accepted: with a cap of 100, byte 101 is what fails.
            error = "cannot read " + path + ": more than the " + std::to_string(maxBytes) + " bytes it may have";
            ::close(fd);
            out.clear();
            return false;
        }
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

} // namespace gh
