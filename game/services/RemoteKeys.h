// Every remote value the game reads, with the form and range it must have, and the check that keeps a
// malformed or out-of-range value from reaching play: it is ignored with one warning naming the key, and
// the value the game ships with stands in for it.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace gh::game {

struct RemoteKey {
    const char* name;
    bool whole;       // a decimal whole number in min..max; otherwise text of at most max characters
    int64_t min, max;
};

// The key's entry, or none for a key the game does not read.
const RemoteKey* FindRemoteKey(std::string_view name);
// Empty when `value` has the key's form and range; otherwise what is wrong with it.
std::string RemoteValueProblem(const RemoteKey& key, const std::string& value);
// What both remote services know of the shipped values, and the bad values already reported (both
// services read the same document; its faults are told once).
struct RemoteValueGuard {
    std::map<std::string, std::string> shipped;
    std::set<std::string> reported;
};
// Checks every known key of `values` (arrived from `from`); a bad value is replaced by the shipped
// value for the key, or removed when the shipped document has none (or a bad one too).
void CheckRemoteValues(std::map<std::string, std::string>& values, RemoteValueGuard& guard, const std::string& from);

} // namespace gh::game
