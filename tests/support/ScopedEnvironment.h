// Sets environment variables for the life of a test and puts back what was there (or nothing).
#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gh::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // A copy would restore the same variables a second time when it is destroyed.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        // Newest first, so a key changed twice ends at its first value: for an unset A, setting 1
        // and then 2 saves "none" and "1", and undoing gives 1, then unset.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& key, const std::string& value)
    {
        Save(key);
        setenv(key.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& key)
    {
        Save(key);
        unsetenv(key.c_str());
    }

private:
    void Save(const std::string& key)
    {
        const char* v = std::getenv(key.c_str());
        // The value is copied because a later setenv may invalidate getenv's pointer. nullopt
        // keeps an unset variable apart from an empty one.
        saved_.emplace_back(key, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace gh::test
