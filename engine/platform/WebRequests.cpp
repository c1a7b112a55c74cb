#include "engine/platform/WebRequests.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include <curl/curl.h>
#include <chrono>

namespace gh {
namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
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

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

WebResponse Perform(const WebRequest& req, std::atomic<bool>* cancel)
{
    EnsureCurl();
    WebResponse res;
    if (req.url.rfind("http://", 0) != 0 && req.url.rfind("https://", 0) != 0) {
        res.error = "only http and https addresses are allowed";
        return res;
    }
    if (req.method != "GET" && req.method != "POST") {
        res.error = "unsupported method " + req.method;
        return res;
    }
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
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, req.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!req.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, req.userAgent.c_str());
    if (req.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
    }
    curl_slist* headers = nullptr;
    for (auto& h : req.headers) headers = curl_slist_append(headers, h.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &res.status);
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) res.contentType = type;
    if (rc != CURLE_OK) {
        if (cancel && cancel->load()) {
            res.cancelled = true;
            res.error = "cancelled";
        } else if (t.tooLarge) {
            res.error = "answer larger than " + std::to_string(req.maxResponseBytes) + " bytes";
        } else {
            res.error = curl_easy_strerror(rc);
        }
    } else if (res.status < 200 || res.status >= 300) {
        res.error = "HTTP status " + std::to_string(res.status);
    }
    if (headers) curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return res;
}

} // namespace

WebRequests::WebRequests(World& world, int workers) : userAgent_(world.options().userAgent)
{
    EnsureCurl();
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WebRequests::~WebRequests()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (auto& j : running_) j->cancel->store(true);
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

uint64_t WebRequests::Send(WebRequest request, Done done)
{
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    if (job->request.userAgent.empty()) job->request.userAgent = userAgent_;
    job->done = std::move(done);
    job->cancel = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job->id = nextId_++;
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job->id;
}

void WebRequests::Cancel(uint64_t id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if ((*it)->id == id) {
            (*it)->response.cancelled = true;
            (*it)->response.error = "cancelled";
            completed_.push_back(*it);
            queue_.erase(it);
            return;
        }
    for (auto& j : running_)
        if (j->id == id) j->cancel->store(true);
}

size_t WebRequests::pendingCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + running_.size() + completed_.size();
}

void WebRequests::DeliverCompleted()
{
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done.swap(completed_);
    }
    for (auto& j : done)
        if (j->done) j->done(j->response);
}

bool WebRequests::WaitAll(int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        DeliverCompleted();
        if (pendingCount() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    DeliverCompleted();
    return pendingCount() == 0;
}

void WebRequests::WorkerLoop()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = queue_.front();
            queue_.pop_front();
            running_.push_back(job);
        }
        WebResponse res = Perform(job->request, job->cancel.get());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->response = std::move(res);
            std::erase(running_, job);
            completed_.push_back(job);
        }
    }
}

WebResponse WebRequests::SendBlocking(const WebRequest& request) { return Perform(request, nullptr); }

} // namespace gh
