#include "engine/platform/LoopbackHttpServer.h"
#include "engine/platform/Threads.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace gh {
namespace {

using Clock = std::chrono::steady_clock;

// Where the request's headers end and how long its body is; false until the whole request is in.
bool RequestComplete(const std::string& data)
{
    size_t headerEnd = data.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return false;
    size_t contentLength = 0;
    auto p = data.find("Content-Length:");
    if (p == std::string::npos) p = data.find("content-length:");
    if (p != std::string::npos && p < headerEnd) contentLength = std::strtoul(data.c_str() + p + 15, nullptr, 10);
    return data.size() >= headerEnd + 4 + contentLength;
}

// The first byte asked for by a "Range: bytes=N-" or "bytes=N-M" header (a player seeking in a
// stream), and the last (or -1: to the end); false when the request asks for the whole body.
bool RangeOf(const std::string& data, size_t headerEnd, long& first, long& last)
{
    std::string head = data.substr(0, headerEnd);
    for (char& c : head) c = char(std::tolower((unsigned char)c));
    static const std::string key = "\r\nrange: bytes=";
    size_t at = head.find(key);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    const char* p = head.c_str() + at + key.size();
    first = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || first < 0) return false;
    p = end + 1;
    last = std::strtol(p, &end, 10);
    if (end == p) last = -1;
    return true;
}

void SetBlocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, int port) : LoopbackHttpServer(std::move(handler), port, Limits{}) {}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, int port, Limits limits) : handler_(std::move(handler)), limits_(limits)
{
    // It answers on a thread of its own; without threads (the browser, which cannot listen either) it
    // does not start, and ok() says so.
    if (!kThreadsAvailable) return;
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    socklen_t len = sizeof(addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd_, 64) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    SetBlocking(fd_, false);
    port_ = ntohs(addr.sin_port);
    reader_ = std::thread([this] { ReadLoop(); });
    for (int i = 0; i < std::max(1, limits_.workers); ++i) workers_.emplace_back([this] { WorkLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // Under the lock: a worker between looking at the queue and going to sleep would miss the wake-up.
        std::lock_guard<std::mutex> l(m_);
        stop_ = true;
    }
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
    ready_.notify_all();
    if (reader_.joinable()) reader_.join();
    for (std::thread& t : workers_) t.join();
    for (const Pending& p : queue_) close(p.fd);
    if (fd_ >= 0) close(fd_);
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests()
{
    std::lock_guard<std::mutex> l(m_);
    return requests_;
}

void LoopbackHttpServer::ReadLoop()
{
    struct Connection {
        int fd;
        std::string data;
        Clock::time_point deadline;
    };
    std::vector<Connection> open;
    std::vector<pollfd> polled;
    char buf[4096];
    while (!stop_) {
        polled.assign({{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}});
        auto now = Clock::now();
        int waitMs = 1000;
        for (const Connection& c : open) {
            polled.push_back({c.fd, POLLIN, 0});
            waitMs = std::min<int>(waitMs, int(std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count()) + 1);
        }
        if (poll(polled.data(), polled.size(), std::max(waitMs, 0)) < 0) continue;
        if (stop_) break;
        now = Clock::now();
        // Read what has come; a request that is whole goes to a worker, one that is late or too long is dropped.
        std::vector<Connection> still;
        for (size_t i = 0; i < open.size(); ++i) {
            Connection& c = open[i];
            bool drop = false;
            if (polled[i + 2].revents) {
                ssize_t n = recv(c.fd, buf, sizeof buf, 0);
                if (n > 0) c.data.append(buf, size_t(n));
                // A client that closed its side before a whole request gets nothing; one that sent all
                // and half-closed is still answered.
                else if (n == 0 && !RequestComplete(c.data)) drop = true;
                else if (n < 0 && errno != EAGAIN && errno != EINTR) drop = true;
            }
            if (!drop && RequestComplete(c.data)) {
                std::lock_guard<std::mutex> l(m_);
                queue_.push_back({c.fd, std::move(c.data)});
                ready_.notify_one();
                continue;
            }
            if (drop || now >= c.deadline || c.data.size() > limits_.maxRequestBytes) {
                close(c.fd);
                continue;
            }
            still.push_back(std::move(c));
        }
        open = std::move(still);
        if (polled[0].revents & POLLIN) {
            for (;;) {
                int c = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (c < 0) break;
                if (open.size() >= limits_.maxConnections) {
                    close(c);
                    continue;
                }
                open.push_back({c, {}, now + std::chrono::milliseconds(limits_.requestTimeoutMs)});
            }
        }
    }
    for (const Connection& c : open) close(c.fd);
}

void LoopbackHttpServer::WorkLoop()
{
    for (;;) {
        Pending p;
        {
            std::unique_lock<std::mutex> l(m_);
            ready_.wait(l, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            p = std::move(queue_.front());
            queue_.pop_front();
        }
        Answer(p.fd, p.data);
        close(p.fd);
    }
}

void LoopbackHttpServer::Answer(int c, const std::string& data)
{
    SetBlocking(c, true);
    timeval tv{limits_.sendTimeoutMs / 1000, (limits_.sendTimeoutMs % 1000) * 1000};
    setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    Request r;
    size_t headerEnd = data.find("\r\n\r\n");
    auto sp1 = data.find(' ');
    auto sp2 = sp1 == std::string::npos ? sp1 : data.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos && sp2 < headerEnd) {
        r.method = data.substr(0, sp1);
        r.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    if (headerEnd != std::string::npos) {
        r.body = data.substr(headerEnd + 4);
        size_t lineEnd = data.find("\r\n");
        if (lineEnd < headerEnd) r.headers = data.substr(lineEnd + 2, headerEnd + 2 - lineEnd - 2);
    }
    Reply reply = handler_(r);
    {
        std::lock_guard<std::mutex> l(m_);
        requests_.push_back(r);
    }
    for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10) usleep(10000);
    std::string extra;
    long first = 0, last = -1, total = long(reply.body.size());
    // Part of a whole answer, as a video player seeking in a stream asks for it.
    if (reply.status == 200 && reply.announcedLength < 0 && headerEnd != std::string::npos && RangeOf(data, headerEnd, first, last)) {
        if (first >= total) {
            reply.status = 416;
            reply.body.clear();
            extra = "Content-Range: bytes */" + std::to_string(total) + "\r\n";
        } else {
            if (last < 0 || last >= total) last = total - 1;
            reply.status = 206;
            reply.body = reply.body.substr(size_t(first), size_t(last - first + 1));
            extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(total) + "\r\n";
        }
    } else if (reply.status == 200) {
        extra = "Accept-Ranges: bytes\r\n";
    }
    long length = reply.announcedLength >= 0 ? reply.announcedLength : long(reply.body.size());
    // Any origin may ask: the browser build's page is served from another port than these stand-ins.
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                      "\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra +
                      "Connection: close\r\n\r\n" + reply.body;
    size_t sent = 0;
    while (sent < out.size() && !stop_) {
        ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += size_t(n);
    }
}

} // namespace gh
