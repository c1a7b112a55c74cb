/*
 * Sends each line first to the terminal, if the echo settings let it through, and then to the
 * listeners in the order they were added. All of it works on one process-wide state, which has no
 * lock. LogCapture is an ordinary listener that stores copies of the lines for as long as it
 * lives.
 */
#include "engine/core/Log.h"
#include <cstdio>
#include <vector>

namespace gh {
namespace {
struct LogState {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool echo = true;
    bool echoDebug = false;
    LogLevel echoMinimum = LogLevel::Debug;
    bool dispatching = false;
};
LogState& State()
{
    // Built on first use, so logging works even from the constructors of other static objects.
    static LogState state;
    return state;
}
} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    LogState& s = State();
    // Debug lines need both a low enough minimum and `echoDebug`, which starts off.
    if (s.echo && level >= s.echoMinimum && (level != LogLevel::Debug || s.echoDebug)) {
        FILE* out = level >= LogLevel::Warning ? stderr : stdout;
        const char* prefix = level == LogLevel::Error ? "ERROR: " : level == LogLevel::Warning ? "WARNING: " : "";
        // A string_view need not end in a zero byte, so the length is passed explicitly.
        std::fprintf(out, "%s%.*s\n", prefix, int(message.size()), message.data());
        std::fflush(out);
    }
    // A listener that logs would recurse for ever; its lines are echoed only.
    if (s.dispatching) return;
    s.dispatching = true;
    // Iterating over a copy lets a listener add or remove listeners without invalidating the loop;
    // one added here first hears the next line.
    auto snapshot = s.listeners;
    for (auto& [id, fn] : snapshot) fn(level, message);
    s.dispatching = false;
}

int Log::AddListener(Listener listener)
{
    LogState& s = State();
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id)
{
    auto& ls = State().listeners;
    std::erase_if(ls, [id](const auto& p) { return p.first == id; });
}

void Log::SetEcho(bool on) { State().echo = on; }
void Log::SetEchoDebug(bool on) { State().echoDebug = on; }
void Log::SetEchoLevel(LogLevel minimum) { State().echoMinimum = minimum; }

LogCapture::LogCapture()
{
    // The listener holds `this`, so the capture must stay at one address until its destructor
    // unregisters it.
    id_ = Log::AddListener([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const
{
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace gh
