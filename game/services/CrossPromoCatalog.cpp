/*
 * Turns the catalogue's JSON into a list of games that the panel can use without checking names or
 * addresses again. ReadCatalog takes the list stored under the running game's name and looks up
 * each entry's store ids and tracking addresses. A bad name drops the game, while a bad address or
 * store id is only emptied, and each of these adds a line to issues. RemoveViewed later takes out
 * the positions already shown.
 */
#include "game/services/CrossPromoCatalog.h"
#include "game/services/JsonUpdator.h"

namespace gh::game::Fernquill {
namespace {

using Json = nlohmann::json;

// Plain ASCII ranges, so the result does not depend on the locale and accented letters are
// refused.
bool Alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool Alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A member that is missing, or not a string, reads as the empty string.
std::string Text(const Json& doc, std::initializer_list<const char*> path)
{
    const Json* at = &doc;
    for (const char* key : path) {
        // Each step needs an object, so a list or number midway along the path also gives the
        // empty string instead of throwing.
        if (!at->is_object()) return "";
        auto it = at->find(key);
        if (it == at->end()) return "";
        at = &*it;
    }
    return at->is_string() ? at->get<std::string>() : "";
}

std::string TextOf(const Json& doc, const std::string& g, const char* os, const char* kind, const std::string& n)
{
    // Tracking addresses sit under the running game g, with the promoted game n as the last key;
    // store ids sit under the promoted game itself.
    return Text(doc, {"games", g.c_str(), os, kind, n.c_str()});
}

bool NoRequest(const std::string& url) { return url.empty() || url == "none"; }

} // namespace

bool IsSafeGameName(const std::string& name)
{
    // The name becomes a file name and part of a web address, so dots, slashes and spaces must
    // stay out.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!Alnum(c) && c != '_' && c != '-') return false;
    return true;
}

bool IsPackageId(const std::string& id)
{
    if (id.empty() || id.size() > 255) return false;
    int parts = 0;
    size_t start = 0;
    // The <= lets a trailing dot be seen: for "com." the last round starts at 4, the size, finds
    // an empty part and refuses it. "com.game" has two parts and passes, "game" has one and fails.
    while (start <= id.size()) {
        size_t dot = id.find('.', start);
        size_t end = dot == std::string::npos ? id.size() : dot;
        if (end == start || !Alpha(id[start])) return false;
        for (size_t i = start; i < end; ++i)
            if (!Alnum(id[i]) && id[i] != '_') return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

bool IsTrackingAddress(const std::string& url, const std::string& localAddress)
{
    if (!IsAbsoluteWebAddress(url)) return false;
    if (url.rfind("https://", 0) == 0) return true;
    // An empty prefix would match every address, so it has to be ruled out first.
    return !localAddress.empty() && url.rfind(localAddress, 0) == 0;
}

std::string PercentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps bytes from 0x80 up positive, so both hex indexes stay within 0 to 15. A
    // space, 0x20, becomes "%20".
    for (unsigned char c : text) {
        if (Alnum(char(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::vector<PromotedGame> ReadCatalog(const Json& doc, const std::string& g, const std::string& localAddress,
                                      std::vector<std::string>& issues)
{
    std::vector<PromotedGame> pool;
    // A missing or misshapen list gives an empty pool without an issue; the caller then hides the
    // panel.
    if (!doc.is_object()) return pool;
    auto wf = doc.find("waterFalls");
    if (wf == doc.end() || !wf->is_object()) return pool;
    auto list = wf->find(g);
    if (list == wf->end() || !list->is_array()) return pool;
    int32_t k = -1;
    for (const Json& entry : *list) {
        ++k;
        if (!entry.is_string()) continue;
        PromotedGame p;
        p.name = entry.get<std::string>();
        if (!IsSafeGameName(p.name)) {
            issues.push_back("game " + std::to_string(k) + ": name is not 1 to 64 letters, digits, \"_\" or \"-\"; left out");
            continue;
        }
        p.listId = k;
        p.bundleId = Text(doc, {"games", p.name.c_str(), "bundleId"});
        p.iosId = Text(doc, {"games", p.name.c_str(), "iosId"});
        p.impressionAndroid = TextOf(doc, g, "android", "impression", p.name);
        p.clickAndroid = TextOf(doc, g, "android", "click", p.name);
        p.impressionIos = TextOf(doc, g, "ios", "impression", p.name);
        p.clickIos = TextOf(doc, g, "ios", "click", p.name);
        for (std::string* url : {&p.impressionAndroid, &p.clickAndroid, &p.impressionIos, &p.clickIos}) {
            // "none" and empty mean no request and pass unchanged; they are not reported.
            if (NoRequest(*url) || IsTrackingAddress(*url, localAddress)) continue;
            issues.push_back(p.name + ": tracking address is not https; no request will be sent");
            url->clear();
        }
        // An empty id is allowed: the game still plays its video but has no store page.
        if (!p.bundleId.empty() && !IsPackageId(p.bundleId)) {
            issues.push_back(p.name + ": bundleId is not an application id; no store page");
            p.bundleId.clear();
        }
        pool.push_back(std::move(p));
    }
    return pool;
}

std::vector<PromotedGame> RemoveViewed(const std::vector<PromotedGame>& pool, const std::string& viewed, bool& cleared)
{
    // With four games, "02" leaves positions 1 and 3, while four or more characters return the
    // whole pool. An empty pool also counts as cleared.
    cleared = viewed.size() >= pool.size();
    if (cleared) return pool;
    std::vector<bool> marked(pool.size(), false);
    for (char c : viewed) {
        // Each character is one position; anything but a digit reads as 0.
        size_t at = c >= '0' && c <= '9' ? size_t(c - '0') : 0;
        if (at < pool.size()) marked[at] = true;
    }
    std::vector<PromotedGame> out;
    for (size_t i = 0; i < pool.size(); ++i)
        if (!marked[i]) out.push_back(pool[i]);
    return out;
}

} // namespace gh::game::Fernquill
