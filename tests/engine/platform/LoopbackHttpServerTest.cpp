// The loopback server against clients that connect and say nothing, or say half a request: the others
// are still answered, and the silent ones are closed once their time is up.
#include "engine/platform/LoopbackHttpServer.h"
#include "engine/platform/WebRequests.h"
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <atomic>
#include <thread>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace gh {
namespace {

int Connect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True once the server has closed `fd` (a read gives the end), waiting up to `ms`.
bool ClosedByServer(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    char c;
    return poll(&p, 1, ms) == 1 && recv(fd, &c, 1, 0) <= 0;
}

TEST(LoopbackHttpServer, FiftyHalfOpenConnectionsHoldUpNoRequest)
{
    LoopbackHttpServer::Limits limits;
    limits.requestTimeoutMs = 5000;
    LoopbackHttpServer server([](const auto& r) { return LoopbackHttpServer::Reply{200, "served " + r.path}; }, 0, limits);
    ASSERT_TRUE(server.ok());
    std::vector<int> silent;
    for (int i = 0; i < 50; ++i) {
        int fd = Connect(server.port());
        ASSERT_GE(fd, 0) << i;
        // Half of them start a request and never finish it.
        if (i % 2) (void)!send(fd, "GET /slow HTTP/1.1\r\nHost: x\r\n", 30, MSG_NOSIGNAL);
        silent.push_back(fd);
    }
    WebRequest request{"GET", server.url("/normal")};
    request.timeoutMs = 20000;
    WebResponse r = WebRequests::SendBlocking(request);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.text, "served /normal");
    // Answered while the silent ones still wait for their time-out: the answer waited for none of them.
    EXPECT_FALSE(ClosedByServer(silent.front(), 0));
    EXPECT_FALSE(ClosedByServer(silent.back(), 0));
    for (size_t i = 0; i < silent.size(); ++i) {
        EXPECT_TRUE(ClosedByServer(silent[i], 20000)) << "connection " << i << " was never closed";
        close(silent[i]);
    }
    ASSERT_EQ(server.requests().size(), 1u) << "half a request is no request";
    EXPECT_EQ(server.requests()[0].path, "/normal");
}

TEST(LoopbackHttpServer, ASlowAnswerHoldsUpNoOther)
{
    LoopbackHttpServer server([](const auto& r) {
        return LoopbackHttpServer::Reply{200, r.path, r.path == "/slow" ? 8000 : 0};
    });
    std::atomic<bool> slowDone{false};
    std::thread slow([&] {
        WebRequest request{"GET", server.url("/slow")};
        request.timeoutMs = 30000;
        (void)WebRequests::SendBlocking(request);
        slowDone = true;
    });
    // The slow request holds a worker first.
    for (int i = 0; i < 2000 && server.requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.requests().size(), 1u);
    WebResponse r = WebRequests::SendBlocking({"GET", server.url("/quick")});
    EXPECT_FALSE(slowDone) << "the quick answer came only after the slow one";
    slow.join();
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.text, "/quick");
}

} // namespace
} // namespace gh
