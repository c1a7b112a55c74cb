// A small HTTP/1.1 server on 127.0.0.1: answers each request with what its handler says and records the
// requests. It serves local stand-ins of outside services (catalogues, clips) and lets tests play slow,
// hanging, failing and cut-short servers. One thread reads every connection at once, so a client that
// connects and says nothing holds up no one; a connection whose request is not in by its time-out is
// closed; a few workers answer the requests that are.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gh {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method, path, body;
        std::string headers; // the header lines as sent, "Name: value\r\n" each
    };
    struct Reply {
        int status = 200;
        std::string body = "ok";
        int delayMs = 0;             // hang this long before answering
        long announcedLength = -1;   // Content-Length to claim; -1: the body's size (more: a cut-short answer)
        std::string contentType = "text/plain";
    };
    using Handler = std::function<Reply(const Request&)>;

    struct Limits {
        int requestTimeoutMs = 5000;         // from connecting to the whole request
        int sendTimeoutMs = 10000;           // a reader that takes nothing for this long is dropped
        size_t maxRequestBytes = 1u << 20;
        size_t maxConnections = 256;         // open at once; more are closed at once
        int workers = 4;
    };
    // `port` 0 picks a free port; `ok()` tells whether the server listens.
    explicit LoopbackHttpServer(Handler handler, int port = 0);
    LoopbackHttpServer(Handler handler, int port, Limits limits);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool ok() const { return fd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Request> requests();

private:
    struct Pending {
        int fd;
        std::string data;
    };
    void ReadLoop();
    void WorkLoop();
    void Answer(int connection, const std::string& data);

    Handler handler_;
    Limits limits_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::vector<std::thread> workers_;
    std::mutex m_;
    std::condition_variable ready_;
    std::deque<Pending> queue_;
    std::vector<Request> requests_;
};

} // namespace gh
