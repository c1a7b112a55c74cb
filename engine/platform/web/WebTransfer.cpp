// Web requests through the browser's fetch. The answers arrive on the main thread between frames; the
// caps and the error texts are those of the desktop's transfers.
#include "engine/platform/WebTransfer.h"
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <cctype>
#include <cstring>
#include <vector>

namespace gh {
namespace {

// Sends a web request through the browser's fetch and reports back by callback. StartTransfer
// copies the request into a heap-allocated Pending, which keeps the data fetch points to alive
// after the call returns. OnSuccess and OnError both lead to Finish, which builds the WebResponse,
// frees the fetch and the Pending, and calls the caller's function last. A refused request is
// answered at once, before StartTransfer returns. PerformTransfer, the blocking form, yields an
// error here.
struct Pending {
    WebRequest request;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::function<void(WebResponse)> finished;
    std::vector<std::string> headerParts; // name, value, name, value ...
    std::vector<const char*> headerPointers;
    double startedMs = 0;
};

// The Content-Type line of the answer's headers ("name: value" lines, names in any case).
std::string ContentType(emscripten_fetch_t* fetch)
{
    // One byte more than the headers need, for the terminating zero.
    std::string headers(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    headers.resize(emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size()));
    std::string lower = headers;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The name must start a line, so a header such as "x-content-type:" does not match. A later
    // match points at the line break before the name, which the search for the colon simply passes
    // over.
    size_t at = lower.rfind("content-type:", 0) == 0 ? 0 : lower.find("\ncontent-type:");
    if (at == std::string::npos) return "";
    // Positions found in the lowercase copy hold for the original, from which the value is taken
    // with its case intact.
    at = headers.find(':', at) + 1;
    size_t end = headers.find_first_of("\r\n", at);
    std::string value = headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t first = value.find_first_not_of(' ');
    return first == std::string::npos ? "" : value.substr(first);
}

// The order of the tests decides what is reported: a cancel wins over an oversized answer, and
// that over a failure. A failed fetch that has a status did get an answer, so it takes the last
// branch and keeps its body.
void Finish(emscripten_fetch_t* fetch, bool failed)
{
    auto* p = static_cast<Pending*>(fetch->userData);
    WebResponse res;
    res.status = fetch->status;
    if (p->cancel && p->cancel->load()) {
        res.cancelled = true;
        res.error = "cancelled";
    } else if (uint64_t(fetch->numBytes) > p->request.maxResponseBytes) {
        res.error = "answer larger than " + std::to_string(p->request.maxResponseBytes) + " bytes";
    } else if (failed && fetch->status == 0) {
        // The browser tells a refused connection, a blocked cross-origin answer and a time-out apart only
        // by the time it took.
        const double took = emscripten_get_now() - p->startedMs;
        // Allows 50 ms for a timer that fires early: with a limit of 5000 ms, a failure after 4950
        // ms or more counts as a time-out.
        res.error = p->request.timeoutMs > 0 && took >= double(p->request.timeoutMs) - 50 ? "Timeout was reached" : "Couldn't connect to server";
    } else {
        res.text.assign(fetch->data, size_t(fetch->numBytes));
        res.contentType = ContentType(fetch);
        if (res.status < 200 || res.status >= 300) res.error = "HTTP status " + std::to_string(res.status);
    }
    emscripten_fetch_close(fetch);
    // The callback is moved out so that Pending can be freed first; it may then start another
    // request or throw without leaking this one.
    auto finished = std::move(p->finished);
    delete p;
    finished(std::move(res));
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, false); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, true); }

} // namespace

void StartTransfer(const WebRequest& request, std::shared_ptr<std::atomic<bool>> cancel, std::function<void(WebResponse)> finished)
{
    WebResponse refused;
    if (refused.error = RequestProblem(request); !refused.error.empty()) {
        finished(std::move(refused));
        return;
    }
    // Owned by the running fetch through userData and deleted in Finish.
    auto* p = new Pending{request, std::move(cancel), std::move(finished), {}, {}};
    for (const std::string& h : p->request.headers) {
        size_t colon = h.find(':');
        // A line without a colon is left out. "Accept: text/plain" becomes the pair "Accept" and
        // "text/plain", and "X-Empty:" gets an empty value.
        if (colon == std::string::npos) continue;
        size_t value = h.find_first_not_of(' ', colon + 1);
        p->headerParts.push_back(h.substr(0, colon));
        p->headerParts.push_back(value == std::string::npos ? "" : h.substr(value));
    }
    // Pointers are taken only after the last part is in place, since a growing vector moves its
    // strings and would leave earlier pointers dangling. The null that follows marks the end of
    // the list for fetch.
    for (const std::string& part : p->headerParts) p->headerPointers.push_back(part.c_str());
    p->headerPointers.push_back(nullptr);
    p->startedMs = emscripten_get_now();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The attributes start zeroed, so leaving the last byte alone keeps a long method name
    // terminated.
    std::strncpy(attr.requestMethod, p->request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // A negative limit becomes 0, which means no time-out, instead of wrapping to a huge unsigned
    // number.
    attr.timeoutMSecs = unsigned(std::max(0L, p->request.timeoutMs));
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = p;
    attr.requestHeaders = p->headerPointers.data();
    if (p->request.method == "POST") {
        attr.requestData = p->request.body.data();
        attr.requestDataSize = p->request.body.size();
    }
    emscripten_fetch(&attr, p->request.url.c_str());
}

WebResponse PerformTransfer(const WebRequest& request, std::atomic<bool>*)
{
    WebResponse res;
    if (res.error = RequestProblem(request); !res.error.empty()) return res;
    // A page's main thread must never wait on the network.
    res.error = "a blocking request cannot be made in the browser";
    return res;
}

} // namespace gh
