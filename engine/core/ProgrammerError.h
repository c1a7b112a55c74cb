// Calls that break one of the engine's rules (loading a scene now from inside a frame, adding a component
// to an object being destroyed). The engine refuses each one or makes it safe, and reports it through this
// one channel: an error line naming the rule and where it was broken, a count, and a handler that tests
// set to fail on any report they did not expect.
#pragma once
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

struct ProgrammerError {
    std::string message;
    std::string where; // "file:line (function)", the file relative to the source tree
};

class ProgrammerErrors {
public:
    using Handler = std::function<void(const ProgrammerError&)>;

    // Logs "programmer error: <message> (at <where>)" as an error, counts it, then hands it to the
    // innermost capture or, without one, to the handler.
    static void Report(std::string_view message, std::source_location where = std::source_location::current());
    static int64_t Count();
    // Returns the handler it replaces. None by default: the game logs, counts and goes on.
    static Handler SetHandler(Handler handler);
    static std::string Where(const std::source_location& where);
};

// While alive, reports go here instead of to the handler: for tests of a refusal.
class ProgrammerErrorCapture {
public:
    ProgrammerErrorCapture();
    ~ProgrammerErrorCapture();
    ProgrammerErrorCapture(const ProgrammerErrorCapture&) = delete;
    ProgrammerErrorCapture& operator=(const ProgrammerErrorCapture&) = delete;

    const std::vector<ProgrammerError>& errors() const { return errors_; }
    bool Contains(std::string_view fragment) const;

private:
    friend class ProgrammerErrors;
    std::vector<ProgrammerError> errors_;
};

} // namespace gh
