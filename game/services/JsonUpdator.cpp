/*
 * Downloads a JSON catalogue and saves it only once it has passed its checks. Awake settles the
 * address, asks DownloadMemory whether a fetch is due and sends one request, whose callback
 * records the outcome, validates the body and writes the file. request_ holds the id of the
 * request in flight and is zero otherwise; OnDestroy uses it to cancel.
 */
#include "game/services/JsonUpdator.h"
#include "engine/reflect/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/WebRequests.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/services/CrossPromoUtils.h"
#include "game/services/LocalCrossPromoServer.h"
#include <nlohmann/json.hpp>

namespace gh::game::Fernquill {

GH_REFLECT(JsonUpdator) { t.Field("jsonUrl", &JsonUpdator::jsonUrl); }

bool IsAbsoluteWebAddress(const std::string& url)
{
    size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || url.size() <= scheme || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7f) return false;
    size_t hostEnd = url.find_first_of("/?#", scheme);
    std::string host = url.substr(scheme, hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme);
    return !host.empty() && host.find('@') == std::string::npos && host[0] != ':';
}

bool JsonUpdator::IsCatalog(const std::string& text, std::string& why)
{
    Json doc;
    if (!ParseJson(text, "the catalogue", doc, why)) return false;
    // The order matters: indexing a non-const JSON object with a missing key would insert it, so
    // contains is asked first.
    if (!doc.is_object() || !doc.contains("waterFalls") || !doc["waterFalls"].is_object()) {
        why = "no \"waterFalls\" object at the top level";
        return false;
    }
    return true;
}

void JsonUpdator::Awake()
{
    if (jsonUrl.empty()) jsonUrl = CrossPromoAddressesFor(world()).catalog;
    if (jsonUrl.empty()) {
        Log::Info("[CrossPromo] no catalogue address set; the saved catalogue is used");
        return;
    }
    if (!IsAbsoluteWebAddress(jsonUrl)) {
        Log::Warning("[CrossPromo] catalogue address \"" + Shorten(LoggableAddress(jsonUrl)) + "\" is not an http(s) address; nothing downloaded");
        return;
    }
    // Fetched once for its validity, and after a failure not again until its wait is over: every level
    // start makes a downloader.
    DownloadMemory& memory = world().Sub<DownloadMemory>();
    const double now = world().time.realtimeSinceStartup;
    if (!memory.Due(jsonUrl, now)) {
        Log::Debug("[CrossPromo] catalogue not fetched again before " + std::to_string(int(memory.DueAt(jsonUrl) - now + 0.5)) +
                   " s; the saved catalogue is used");
        return;
    }
    WebRequest request;
    request.url = jsonUrl;
    request.timeoutMs = timeoutMs;
    request.maxResponseBytes = kMaxCatalogBytes;
    Ref<JsonUpdator> self(this);
    DownloadMemory::Note note = memory.NoteFor(jsonUrl, now, DownloadMemory::kCatalogValiditySeconds);
    request_ = world().Sub<WebRequests>().Send(std::move(request), [self, note](const WebResponse& r) {
        // A cancelled request tells nothing about the address, so it leaves no note. Other
        // outcomes are noted before the component is looked up, so they count even if the
        // component has gone meanwhile.
        if (!r.cancelled) {
            std::string why;
            note(r.ok() && IsCatalog(r.text, why));
        }
        JsonUpdator* me = self.get();
        if (!me) return;
        me->request_ = 0;
        if (r.cancelled) return;
        if (!r.ok()) {
            std::string why = r.error.empty() ? "status " + std::to_string(r.status) : r.error;
            Log::Warning("[CrossPromo] catalogue download failed (" + why + ", " + DescribeBody(r) + "); the saved catalogue is kept");
            return;
        }
        std::string why;
        if (!IsCatalog(r.text, why)) {
            Log::Warning("[CrossPromo] downloaded catalogue refused (" + Shorten(why) + "); the saved catalogue is kept");
            return;
        }
        // Listeners are told only when the save succeeded, so they can read the new file straight
        // away.
        if (Utils::SaveData(me->world(), r.text, kFile)) me->onCatalogUpdated.Invoke();
    });
}

void JsonUpdator::OnDestroy()
{
    if (request_) world().Sub<WebRequests>().Cancel(request_);
    request_ = 0;
}

} // namespace gh::game::Fernquill
