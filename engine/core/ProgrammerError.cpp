/*
 * Turns a broken rule into a log line and a count, then passes it to exactly one receiver: the
 * newest living capture, or else the handler if one is set. Captures register themselves by
 * address in a process-wide list, which is why they cannot be copied.
 */
#include "engine/core/ProgrammerError.h"
#include "engine/core/Log.h"
#include <algorithm>

namespace gh {
namespace {
struct ReportState {
    int64_t count = 0;
    ProgrammerErrors::Handler handler;
    std::vector<ProgrammerErrorCapture*> captures;
};
ReportState& State()
{
    static ReportState state;
    return state;
}
} // namespace

std::string ProgrammerErrors::Where(const SourceLocation& where)
{
    std::string_view file = where.file;
    // The trailing slash is part of the prefix, so what remains is a relative path.
    constexpr std::string_view root = GRAVHAND_SOURCE_DIR "/";
    if (file.starts_with(root)) file.remove_prefix(root.size());
    // The build compiles by paths relative to its folder.
    while (file.starts_with("../")) file.remove_prefix(3);
    return std::string(file) + ":" + std::to_string(where.line) + " (" + where.function + ")";
}

void ProgrammerErrors::Report(std::string_view message, SourceLocation where)
{
    ReportState& s = State();
    ProgrammerError error{std::string(message), Where(where)};
    // Captured reports are counted too, so Count() also rises for the ones a test expects.
    ++s.count;
    Log::Error("programmer error: " + error.message + " (at " + error.where + ")");
    if (!s.captures.empty()) {
        s.captures.back()->errors_.push_back(error);
        return;
    }
    // A copy: the handler may replace itself.
    if (Handler h = s.handler) h(error);
}

int64_t ProgrammerErrors::Count() { return State().count; }

ProgrammerErrors::Handler ProgrammerErrors::SetHandler(Handler handler)
{
    // After the swap the parameter holds the previous handler, ready to be returned; passing an
    // empty one switches handling off.
    std::swap(State().handler, handler);
    return handler;
}

ProgrammerErrorCapture::ProgrammerErrorCapture() { State().captures.push_back(this); }

// Erased by address rather than popped, so captures may end in any order.
ProgrammerErrorCapture::~ProgrammerErrorCapture() { std::erase(State().captures, this); }

bool ProgrammerErrorCapture::Contains(std::string_view fragment) const
{
    return std::any_of(errors_.begin(), errors_.end(), [&](const ProgrammerError& e) { return e.message.find(fragment) != std::string::npos; });
}

} // namespace gh
