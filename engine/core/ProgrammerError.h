// Calls that break one of the engine's rules (loading a scene now from inside a frame, adding a component
// to an object being destroyed). The engine refuses each one or makes it safe, and reports it through this
// one channel: an error line naming the rule and where it was broken, a count, and a handler that tests
// set to fail on any report they did not expect.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// Where a call was made, filled in at the caller by a default argument `SourceLocation::current()`.
// Built on the compilers' location builtins rather than std::source_location, which the fuzzing
// compiler (clang 14 over this libstdc++) cannot build.
struct SourceLocation {
    const char* file = "";
    unsigned line = 0;
    const char* function = "";
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept
    {
        return {file, line, function};
    }
};

struct ProgrammerError {
    std::string message;
    std::string where; // "file:line (function)", the file relative to the source tree
};

class ProgrammerErrors {
public:
    using Handler = std::function<void(const ProgrammerError&)>;

    // Logs "programmer error: <message> (at <where>)" as an error, counts it, then hands it to the
    // innermost capture or, without one, to the handler.
    static void Report(std::string_view message, SourceLocation where = SourceLocation::current());
    static int64_t Count();
    // Returns the handler it replaces. None by default: the game logs, counts and goes on.
    static Handler SetHandler(Handler handler);
    static std::string Where(const SourceLocation& where);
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
