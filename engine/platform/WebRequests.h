// Web requests over HTTP(S): sent on worker threads, answered on the main thread at the start of the
// next frame, so game code never blocks and never locks. One blocking download exists for the few
// callers that need it.
#pragma once
#include "engine/core/Subsystem.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gh {

class World;

struct WebRequest {
    std::string method = "GET"; // GET or POST
    std::string url;            // http:// or https:// only
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    long timeoutMs = 10000;
    long connectTimeoutMs = 5000;
    size_t maxResponseBytes = 64u << 20;
    std::string userAgent;      // empty: the world's (WorldOptions::userAgent), or none
};

struct WebResponse {
    long status = 0;      // HTTP status, 0 when no answer came
    std::string text;     // the body as received (bytes)
    std::string contentType; // the answer's Content-Type header, empty when none came
    std::string error;    // why there was no usable answer; empty on a 2xx
    bool cancelled = false;
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// An address as the log may show it: without user name and password, and with every query and fragment
// value masked ("http://u:pw@host/c?token=abc" -> "http://host/c?token=***"), since services put keys there.
std::string LoggableAddress(const std::string& url);
// What the log says of an answer's body instead of its text, which may hold what a server was told:
// "83 bytes of text/html" ("no body" when empty).
std::string DescribeBody(const WebResponse& response);

class WebRequests : public Subsystem {
public:
    using Done = std::function<void(const WebResponse&)>;

    explicit WebRequests(World& world, int workers = 2);
    ~WebRequests() override;

    // Queues a request; `done` runs on the main thread once it has ended (also when it failed).
    uint64_t Send(WebRequest request, Done done);
    // Cancels a queued or running request; its `done` still runs, with `cancelled` set.
    void Cancel(uint64_t id);
    size_t pendingCount() const;
    // Runs the answers that have arrived. Called every frame; tests may call it directly.
    void DeliverCompleted();
    // Waits (bounded) until every queued request has been answered and delivered.
    bool WaitAll(int timeoutMs);

    void BeginFrame(World&) override { DeliverCompleted(); }

    // Blocking request on the calling thread.
    static WebResponse SendBlocking(const WebRequest& request);

private:
    std::string userAgent_;
    struct Job {
        uint64_t id;
        WebRequest request;
        Done done;
        std::shared_ptr<std::atomic<bool>> cancel;
        WebResponse response;
    };
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> running_;
    std::vector<std::shared_ptr<Job>> completed_;
    std::vector<std::thread> workers_;
    uint64_t nextId_ = 1;
    bool stopping_ = false;
    // The page's transfers finish from the browser's event loop, maybe after this is gone: their
    // callbacks hold this token weakly and drop the answer once it has expired.
    std::shared_ptr<WebRequests*> alive_ = std::make_shared<WebRequests*>(this);
};

} // namespace gh
