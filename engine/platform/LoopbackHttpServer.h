// A small HTTP/1.1 server on 127.0.0.1: answers each request with what its handler says, one
// connection at a time, and records the requests. It serves local stand-ins of outside services
// (catalogues, clips) and lets tests play slow, hanging, failing and cut-short servers.
#pragma once
#include <atomic>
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
    };
    struct Reply {
        int status = 200;
        std::string body = "ok";
        int delayMs = 0;             // hang this long before answering
        long announcedLength = -1;   // Content-Length to claim; -1: the body's size (more: a cut-short answer)
        std::string contentType = "text/plain";
    };
    using Handler = std::function<Reply(const Request&)>;

    // `port` 0 picks a free port; `ok()` tells whether the server listens.
    explicit LoopbackHttpServer(Handler handler, int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool ok() const { return fd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Request> requests();

private:
    void Loop();
    void Serve(int connection);

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<Request> requests_;
};

} // namespace gh
