// A tiny HTTP server on 127.0.0.1 for tests: answers each request with what the test's handler says,
// records the requests, and can hang or refuse to show the client's failure paths.
#pragma once
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gh::test {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method, path, body;
    };
    struct Reply {
        int status = 200;
        std::string body = "ok";
        int delayMs = 0; // hang this long before answering
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler))
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 16);
        thread_ = std::thread([this] { Loop(); });
    }
    ~LoopbackHttpServer()
    {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

private:
    void Loop()
    {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) {
                if (stop_) return;
                continue;
            }
            timeval tv{2, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
            std::string data;
            char buf[4096];
            size_t headerEnd = std::string::npos, contentLength = 0;
            for (;;) {
                ssize_t n = recv(c, buf, sizeof(buf), 0);
                if (n <= 0) break;
                data.append(buf, size_t(n));
                if (headerEnd == std::string::npos) {
                    headerEnd = data.find("\r\n\r\n");
                    if (headerEnd != std::string::npos) {
                        auto p = data.find("Content-Length:");
                        if (p == std::string::npos) p = data.find("content-length:");
                        if (p != std::string::npos && p < headerEnd) contentLength = std::stoul(data.substr(p + 15));
                    }
                }
                if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
            }
            Request r;
            auto sp1 = data.find(' '), sp2 = data.find(' ', sp1 + 1);
            if (sp1 != std::string::npos && sp2 != std::string::npos) {
                r.method = data.substr(0, sp1);
                r.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
            }
            if (headerEnd != std::string::npos) r.body = data.substr(headerEnd + 4);
            Reply reply = handler_(r);
            {
                std::lock_guard<std::mutex> l(m_);
                requests_.push_back(r);
            }
            for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10) usleep(10000);
            std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                              std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
            (void)!send(c, out.data(), out.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<Request> requests_;
};

} // namespace gh::test
