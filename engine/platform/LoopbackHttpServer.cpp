#include "engine/platform/LoopbackHttpServer.h"
#include "engine/platform/Threads.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cstdlib>

namespace gh {

LoopbackHttpServer::LoopbackHttpServer(Handler handler, int port) : handler_(std::move(handler))
{
    // It answers on a thread of its own; without threads (the browser, which cannot listen either) it
    // does not start, and ok() says so.
    if (!kThreadsAvailable) return;
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    socklen_t len = sizeof(addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop_ = true;
    if (fd_ >= 0) {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
    }
    if (thread_.joinable()) thread_.join();
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests()
{
    std::lock_guard<std::mutex> l(m_);
    return requests_;
}

void LoopbackHttpServer::Loop()
{
    while (!stop_) {
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) {
            if (stop_) return;
            continue;
        }
        Serve(c);
        close(c);
    }
}

void LoopbackHttpServer::Serve(int c)
{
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
                if (p != std::string::npos && p < headerEnd) contentLength = std::strtoul(data.c_str() + p + 15, nullptr, 10);
            }
        }
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    }
    Request r;
    auto sp1 = data.find(' ');
    auto sp2 = sp1 == std::string::npos ? sp1 : data.find(' ', sp1 + 1);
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
    long length = reply.announcedLength >= 0 ? reply.announcedLength : long(reply.body.size());
    // Any origin may ask: the browser build's page is served from another port than these stand-ins.
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                      "\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " + std::to_string(length) +
                      "\r\nConnection: close\r\n\r\n" + reply.body;
    (void)!send(c, out.data(), out.size(), MSG_NOSIGNAL);
}

} // namespace gh
