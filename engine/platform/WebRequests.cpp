/*
 * Moves each request through three lists: queued, running and completed. With threads, Send queues
 * a job and a worker runs its blocking transfer; without them, Send starts a platform transfer
 * whose callback files the answer. DeliverCompleted then runs the callbacks on its caller's
 * thread. One mutex guards the lists, and it is released during transfers and callbacks.
 */
#include "engine/platform/WebRequests.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "engine/platform/Threads.h"
#include "engine/platform/WebTransfer.h"
#include <chrono>

namespace gh {

std::string RequestProblem(const WebRequest& req)
{
    if (req.url.rfind("http://", 0) != 0 && req.url.rfind("https://", 0) != 0) return "only http and https addresses are allowed";
    if (req.method != "GET" && req.method != "POST") return "unsupported method " + req.method;
    return "";
}

WebRequests::WebRequests(World& world, int workers) : userAgent_(world.options().userAgent)
{
    if (!kThreadsAvailable) return; // each request is a transfer the platform runs without blocking
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WebRequests::~WebRequests()
{
    // Expires the token first, so a transfer that finishes later finds no owner and drops its
    // answer.
    alive_.reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // The joins below wait for running transfers, so these are told to end early. Jobs still
        // queued are dropped without their callbacks.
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
        if (kThreadsAvailable) queue_.push_back(job);
        else running_.push_back(job);
    }
    if (kThreadsAvailable) {
        wake_.notify_one();
        return job->id;
    }
    // Started after the lock is released, because the callback takes the same mutex. Capturing the
    // job keeps it alive until the answer comes.
    StartTransfer(job->request, job->cancel, [alive = std::weak_ptr<WebRequests*>(alive_), job](WebResponse res) {
        const auto owner = alive.lock();
        if (!owner) return;
        WebRequests& self = **owner;
        std::lock_guard<std::mutex> lock(self.mutex_);
        job->response = std::move(res);
        std::erase(self.running_, job);
        self.completed_.push_back(job);
    });
    return job->id;
}

void WebRequests::Cancel(uint64_t id)
{
    // A queued job completes here at once; a running one is only flagged and completes when its
    // transfer returns. An unknown or already completed id changes nothing.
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
        // Swapping the list out lets callbacks run unlocked, so they may call Send or Cancel.
        // Whatever completes meanwhile waits for the next call.
        done.swap(completed_);
    }
    for (auto& j : done)
        if (j->done) j->done(j->response);
}

bool WebRequests::WaitAll(int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // Delivery belongs in the loop because pendingCount also counts answers not yet delivered.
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
            // Changes lists under one lock, so Cancel and pendingCount never miss the job in
            // between.
            running_.push_back(job);
        }
        WebResponse res = PerformTransfer(job->request, job->cancel.get());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->response = std::move(res);
            std::erase(running_, job);
            completed_.push_back(job);
        }
    }
}

WebResponse WebRequests::SendBlocking(const WebRequest& request) { return PerformTransfer(request, nullptr); }

} // namespace gh
