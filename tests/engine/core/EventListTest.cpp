// Event lists: listeners in the order added, skipped once their owner is destroyed, removed by id.
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(EventList, ListenersRunInOrderAndDestroyedOwnersAreSkipped)
{
    // Unless noted, a listener here captures locals by reference, so the list is run only while
    // those locals are alive.
    World w;
    auto* a = w.CreateObject("a")->AddComponent<test::TickCounter>();
    auto* b = w.CreateObject("b")->AddComponent<test::TickCounter>();
    EventList<int> list;
    std::vector<std::string> calls;
    list.AddListener([&](int v) { calls.push_back("free " + std::to_string(v)); });
    list.AddListener(a, [&](int v) { calls.push_back("a " + std::to_string(v)); });
    list.AddListener(b, [&](int v) { calls.push_back("b " + std::to_string(v)); });
    list.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"free 1", "a 1", "b 1"}));

    calls.clear();
    // Destroy only marks the object; the frame that follows carries the destruction out, so the
    // next Invoke meets an owner that is really gone.
    w.Destroy(a->gameObject());
    w.Frame(1.0f / 60.0f);
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"free 2", "b 2"}));
    // Three listeners were added; the one owned by a no longer counts, which leaves the free one
    // and b's.
    EXPECT_EQ(list.listenerCount(), 2u);
}

// A long-lived list that is never invoked, with a listener from each scene load: what a destroyed
// owner's listener holds is let go when the next one is added, not kept for good.
TEST(EventList, ListenersOfDestroyedOwnersGoEvenIfTheListIsNeverInvoked)
{
    World w;
    EventList<> list;
    auto held = std::make_shared<int>(0);
    for (int load = 0; load < 200; ++load) {
        auto* owner = w.CreateObject("screen")->AddComponent<test::TickCounter>();
        list.AddListener(owner, [held] { ++*held; });
        w.Destroy(owner->gameObject());
        w.Frame(1.0f / 60.0f);
    }
    // The last listener's owner is gone too, but nothing was added after it.
    EXPECT_EQ(held.use_count(), 2);
    EXPECT_EQ(list.listenerCount(), 0u);
}

TEST(EventList, RemovalByIdAlsoDuringAnInvoke)
{
    EventList<> list;
    std::vector<int> calls;
    // Declared ahead of the lambdas because the first listener reads third by reference when it
    // runs, by which time the real id has been stored.
    ListenerId second = 0, third = 0;
    list.AddListener([&] {
        calls.push_back(1);
        list.RemoveListener(third); // a later listener removed while the list runs is not called
    });
    second = list.AddListener([&] { calls.push_back(2); });
    third = list.AddListener([&] { calls.push_back(3); });
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    list.RemoveListener(second);
    list.RemoveListener(9999); // unknown ids are ignored
    list.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(EventList, ListenersAddedWhileRunningWaitForTheNextInvoke)
{
    EventList<> list;
    int late = 0;
    // The first Invoke runs one listener and leaves two. The second runs both, so late becomes 1
    // and another copy is added, giving three.
    list.AddListener([&] { list.AddListener([&] { ++late; }); });
    list.Invoke();
    EXPECT_EQ(late, 0);
    list.Invoke();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(list.listenerCount(), 3u);
    list.RemoveAllListeners();
    EXPECT_EQ(list.listenerCount(), 0u);
}

TEST(EventList, AListenerMayDestroyTheObjectThatOwnsTheList)
{
    World w;
    auto* owner = w.CreateObject("o")->AddComponent<test::Probe>();
    int after = 0;
    owner->onPing.AddListener(owner, [&] { w.Destroy(owner->gameObject()); });
    // This listener shares its owner with the one that calls Destroy, and must still run because
    // the owner exists until the frame ends.
    owner->onPing.AddListener(owner, [&] { ++after; });
    owner->onPing.Invoke();
    EXPECT_EQ(after, 1) << "destruction waits for the end of the frame";
    // The list is a member of the Probe and goes with it here, after Invoke has returned.
    w.Frame(1.0f / 60.0f);
    EXPECT_EQ(w.Find("o"), nullptr);
}

} // namespace
} // namespace gh
