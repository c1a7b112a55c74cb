// The analytics outbox on disk: torn lines, what was accepted, and how much it writes.
#include "engine/core/Log.h"
#include "engine/platform/EventOutbox.h"
#include "support/TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace gh {
namespace {

using gh::test::ReadFileText;

std::string Event(int n) { return "{\"id\":\"e" + std::to_string(n) + "\",\"name\":\"level_start\"}"; }

TEST(EventOutbox, TornAndBrokenLinesAreSetAsideAndTheNextEventStartsALine)
{
    struct Case {
        const char* what;
        std::string text;
        size_t kept, setAside;
    } cases[] = {
        {"cut short mid-append", Event(1) + "\n" + Event(2) + "\n{\"id\":\"e3\",\"na", 2, 1},
        {"garbage between", Event(1) + "\nnot json\n" + Event(2) + "\n", 2, 1},
        {"not an object", "[1,2]\n" + Event(1) + "\n", 1, 1},
        {"a number beyond a double", "{\"t\":1e400}\n" + Event(1) + "\n", 1, 1},
        {"whole", Event(1) + "\n\n" + Event(2) + "\n", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        const std::string path = dir / "outbox.jsonl";
        std::ofstream(path, std::ios::binary) << c.text;
        LogCapture log;
        {
            EventOutbox outbox(path);
            EXPECT_EQ(outbox.size(), c.kept);
            EXPECT_EQ(outbox.setAside(), c.setAside);
            outbox.Append(Event(9));
        }
        EventOutbox again(path);
        EXPECT_EQ(again.size(), c.kept + 1);
        EXPECT_EQ(again.setAside(), 0u) << "the new event did not glue onto a torn line";
        EXPECT_EQ(again.Peek(100).back(), Event(9));
        if (c.setAside) {
            EXPECT_TRUE(log.Contains("unreadable line(s) set aside"));
            EXPECT_FALSE(ReadFileText(path + ".bad").empty()) << "what was set aside is kept";
        }
    }
}

TEST(EventOutbox, AcceptedLinesStayAcceptedAfterARestart)
{
    test::TempFolder dir;
    const std::string path = dir / "outbox.jsonl";
    {
        EventOutbox outbox(path);
        for (int i = 0; i < 10; ++i) outbox.Append(Event(i));
        outbox.Drop(4);
    }
    {
        EventOutbox outbox(path);
        ASSERT_EQ(outbox.size(), 6u);
        EXPECT_EQ(outbox.Peek(1)[0], Event(4));
        outbox.Drop(6);
        outbox.Append(Event(10));
    }
    EventOutbox outbox(path);
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox.Peek(1)[0], Event(10));
}

TEST(EventOutbox, AMarkOfAnotherFileSendsEverythingAgainRatherThanSkipping)
{
    // A rewrite that was cut short leaves the new file with the old mark: nothing may be skipped.
    test::TempFolder dir;
    const std::string path = dir / "outbox.jsonl";
    {
        EventOutbox outbox(path);
        for (int i = 0; i < 5; ++i) outbox.Append(Event(i));
        outbox.Drop(3);
    }
    // The rewrite holds what was unsent plus later events; the old mark's offset falls on another line.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Event(3) + "\n" + Event(4) + "\n" + Event(5) + "\n" + Event(6) + "\n";
    EventOutbox outbox(path);
    EXPECT_EQ(outbox.size(), 4u);
    EXPECT_EQ(outbox.Peek(1)[0], Event(3));
}

TEST(EventOutbox, DiskWorkIsLinearInTheEventsSent)
{
    test::TempFolder dir;
    EventOutbox outbox(dir / "outbox.jsonl");
    const int events = 10000;
    uint64_t appended = 0;
    for (int i = 0; i < events; ++i) {
        outbox.Append(Event(i));
        appended += Event(i).size() + 1;
    }
    while (outbox.size() > 0) outbox.Drop(20);
    // Each line once, a small mark per batch, and rewrites that halve what is left: about three times.
    EXPECT_LT(outbox.bytesWritten(), 3 * appended) << outbox.bytesWritten() << " bytes for " << appended;
    EXPECT_EQ(std::filesystem::file_size(dir / "outbox.jsonl"), 0u);
}

} // namespace
} // namespace gh
