// The one log of the game: plain lines with a level, echoed to the terminal and handed to every listener
// (automated checks, tests, the on-screen log) so tools see exactly what a player's device would log.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Terminal echo: on in the game, off in tests unless asked for.
    static void SetEcho(bool on);
    // Only lines at `minimum` or above reach the terminal (every line still reaches the listeners, so the
    // log file keeps them all): the game shows warnings and errors unless run with --verbose.
    static void SetEchoLevel(LogLevel minimum);
    static void SetEchoDebug(bool on);
};

// Collects log lines while alive; tests use it to check what a content author or player would read.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line { LogLevel level; std::string text; };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    int id_ = 0;
    std::vector<Line> lines_;
};

} // namespace gh
