/*
 * Holds the table of known remote keys and filters arriving values against it. CheckRemoteValues
 * looks up each key, has RemoteValueProblem test the text, and edits the map in place, so callers
 * store only what is left in it. Keys outside the table pass through unchecked.
 */
#include "game/services/RemoteKeys.h"
#include "engine/core/Log.h"
#include <charconv>
#include <iterator>

namespace gh::game {
namespace {

// Level indices and coin amounts stay far below any count that could overflow where they are added to;
// the advert cap is at most a day.
constexpr RemoteKey kKeys[] = {
    {"IntLvl", true, 0, 100000},
    {"new_reward", true, 0, 1000000},
    {"minBaseLevel", true, 0, 100000},
    {"int_timer", true, 0, 86400},
    {"lvlGroup", false, 0, 16},
    {"inWorldAds", false, 0, 16},
    {"intBeforeWin", false, 0, 16},
    {"forceATT", false, 0, 64},
};

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run.
const RemoteKey* FindRemoteKey(std::string_view name)
{
    for (const RemoteKey& k : kKeys)
        if (name == k.name) return &k;
    return nullptr;
}

std::string RemoteValueProblem(const RemoteKey& key, const std::string& value)
{
    if (!key.whole) return value.size() <= size_t(key.max) ? std::string() : "longer than " + std::to_string(key.max) + " characters";
    int64_t v = 0;
    auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    std::string range = std::to_string(key.min) + ".." + std::to_string(key.max);
    // For int_timer, "12x", "+5" and an empty text are not whole numbers, while "90000" is outside
    // 0..86400. Digits too long for int64_t set result_out_of_range and leave v at 0, so the next
    // test must look at the error code as well as the range.
    if (value.empty() || r.ec == std::errc::invalid_argument || (r.ec == std::errc() && r.ptr != value.data() + value.size()))
        return "not a whole number in " + range;
    if (r.ec != std::errc() || v < key.min || v > key.max) return "outside " + range;
    return {};
}

void CheckRemoteValues(std::map<std::string, std::string>& values, RemoteValueGuard& guard, const std::string& from)
{
    const std::map<std::string, std::string>& shipped = guard.shipped;
    for (auto it = values.begin(); it != values.end();) {
        const RemoteKey* key = FindRemoteKey(it->first);
        std::string problem = key ? RemoteValueProblem(*key, it->second) : std::string();
        if (problem.empty()) {
            ++it;
            continue;
        }
        std::string shown = it->second.size() > 40 ? it->second.substr(0, 40) + "..." : it->second;
        auto fallback = shipped.find(it->first);
        // key is not null here, because a problem is only ever found for a known key. The shipped
        // value must pass the same test before it is used.
        bool useShipped = fallback != shipped.end() && RemoteValueProblem(*key, fallback->second).empty();
        // insert reports true only the first time, so a repeated fault from the same source is
        // still corrected but not logged again. The full value is part of the entry, not the
        // shortened one.
        if (guard.reported.insert(from + '\n' + it->first + '\n' + it->second).second)
            Log::Warning("[REMOTE CONFIG] \"" + it->first + "\" = \"" + shown + "\" from " + from + " is " + problem + "; " +
                         (useShipped ? "the shipped value " + fallback->second + " is used" : "the game's default is used"));
        if (useShipped) {
            it->second = fallback->second;
            ++it;
        } else {
            it = values.erase(it);
        }
    }
}

} // namespace gh::game
