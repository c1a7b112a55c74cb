// The cross-promotion catalogue as the panel reads it: which of the maker's games this game promotes,
// their store ids and tracking addresses, and the record of games already shown. Everything taken from
// the downloaded document is checked here, so a hostile catalogue can neither write outside the data
// folder, reach an unexpected address, nor open an arbitrary store page.
#pragma once
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace gh::game::Fernquill {

struct PromotedGame {
    std::string name;
    int32_t listId = 0;
    std::string bundleId;
    std::string iosId;
    std::string impressionIos;
    std::string impressionAndroid;
    std::string clickIos;
    std::string clickAndroid;
};

// A game's name becomes a file name and part of an address: letters, digits, "_" and "-", 1 to 64.
bool IsSafeGameName(const std::string& name);
// An application id such as "com.maker.game": dot-separated parts of letters, digits and "_",
// each starting with a letter, at least two parts.
bool IsPackageId(const std::string& id);
// A tracking address may be https, or start with `localAddress` (the configured local server); "none"
// and "" mean no request and are not addresses.
bool IsTrackingAddress(const std::string& url, const std::string& localAddress);
// Percent-encodes everything but unreserved characters, for a name put into an address.
std::string PercentEncode(const std::string& text);

// The pool for `thisGameName`, in catalogue order, with each entry's position in the "waterFalls" list
// as its listId. Entries with unsafe names are left out; unusable tracking addresses and store ids
// are emptied (no request, no store page). Every such decision is added to `issues`.
std::vector<PromotedGame> ReadCatalog(const nlohmann::json& doc, const std::string& thisGameName,
                                      const std::string& localAddress, std::vector<std::string>& issues);

// Leaves out the games whose pool position appears as a digit in `viewed`. When the record is at least
// as long as the pool, every game stays and `cleared` is set: the record starts again.
std::vector<PromotedGame> RemoveViewed(const std::vector<PromotedGame>& pool, const std::string& viewed, bool& cleared);

} // namespace gh::game::Fernquill
