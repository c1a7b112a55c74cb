// Web requests through curl, on the worker threads of WebRequests.
#include "engine/platform/WebTransfer.h"
#include <curl/curl.h>

namespace gh {
namespace {

// Carries out one web request with curl, blocking the calling thread until it ends.
// PerformTransfer sets curl up once per process, refuses a request that RequestProblem objects to,
// and runs the rest through two callbacks that share a Transfer: one collects the body up to a
// limit, the other watches the cancel flag. The outcome, good or bad, comes back in the
// WebResponse. StartTransfer does the same and hands the result to its callback before returning.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
// A static local is initialised exactly once even when several threads arrive together, so worker
// threads can all call this first.
void EnsureCurl()
{
    static CurlGlobal global;
}

struct Transfer {
    std::string* body;
    size_t limit;
    bool tooLarge = false;
    std::atomic<bool>* cancel;
};

// Returning fewer bytes than were offered makes curl abort the transfer. With a limit of 1000 and
// 900 bytes held, a block of 100 is taken and one of 101 ends it; tooLarge records why.
size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    t->body->append(data, n);
    return n;
}

// A nonzero result makes curl abort. Curl calls this regularly even while no data arrives, so a
// cancel also ends a stalled wait.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

} // namespace

WebResponse PerformTransfer(const WebRequest& req, std::atomic<bool>* cancel)
{
    EnsureCurl();
    WebResponse res;
    if (res.error = RequestProblem(req); !res.error.empty()) return res;
    CURL* curl = curl_easy_init();
    if (!curl) {
        res.error = "cannot start a transfer";
        return res;
    }
    Transfer t{&res.text, req.maxResponseBytes, false, cancel};
    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, req.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Curl calls the progress function only when this is switched off; without it a cancel would
    // go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!req.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, req.userAgent.c_str());
    if (req.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Curl keeps this pointer and does not copy the body, so the request must stay unchanged
        // until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
    }
    curl_slist* headers = nullptr;
    for (auto& h : req.headers) headers = curl_slist_append(headers, h.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &res.status);
    char* type = nullptr;
    // The text belongs to the curl handle, so it is copied before the cleanup below.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) res.contentType = type;
    if (rc != CURLE_OK) {
        // A cancel and an oversized answer both reach curl as an aborted callback, so the flags
        // are asked before curl's own, vaguer text is used.
        if (cancel && cancel->load()) {
            res.cancelled = true;
            res.error = "cancelled";
        } else if (t.tooLarge) {
            res.error = "answer larger than " + std::to_string(req.maxResponseBytes) + " bytes";
        } else {
            res.error = curl_easy_strerror(rc);
        }
    } else if (res.status < 200 || res.status >= 300) {
        // The body stays in the response, so a caller can still read what the server said about
        // the failure.
        res.error = "HTTP status " + std::to_string(res.status);
    }
    if (headers) curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return res;
}

// Never used where threads exist; a transfer on the calling thread is the single-thread way.
void StartTransfer(const WebRequest& request, std::shared_ptr<std::atomic<bool>> cancel, std::function<void(WebResponse)> finished)
{
    finished(PerformTransfer(request, cancel.get()));
}

} // namespace gh
