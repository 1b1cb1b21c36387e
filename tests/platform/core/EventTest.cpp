/*
 * Pins down the order in which an event calls its handlers, what happens when handlers change the
 * list during a raise, and how connections and copies behave as events come and go. Each handler
 * writes to a local list or counter, which is compared after the raises.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
namespace {

using Hit = Event<void(int, const char*)>;

TEST(Event, CallsHandlersInOrderAndStopsCallingRemovedOnes) {
    Hit event;
    std::vector<std::string> heard;
    const EventHandle first =
        event.Subscribe([&](int n, const char* s) { heard.push_back("a" + std::to_string(n) + s); });
    {
        // The connection unsubscribes as it leaves this block, so the second raise reaches only
        // the first handler.
        EventConnection scoped = event.Connect([&](int n, const char*) { heard.push_back("b" + std::to_string(n)); });
        EXPECT_TRUE(scoped.IsConnected());
        event.Raise(1, "x");
    }
    event.Raise(2, "y");
    event.Unsubscribe(first);
    event.Raise(3, "z");
    EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "b1", "a2y"}));
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Event, HandlersMayChangeTheListWhileItIsRaised) {
    Hit event;
    std::vector<std::string> heard;
    // Declared before the handlers because the first one captures them by reference; both are
    // filled in before the first raise reads them.
    EventHandle self{}, victim{};
    self = event.Subscribe([&](int, const char*) {
        heard.push_back("self");
        event.Unsubscribe(self);   // itself, while running
        event.Unsubscribe(victim); // one that has not run yet in this raise
        event.Subscribe([&](int, const char*) { heard.push_back("late"); });
    });
    victim = event.Subscribe([&](int, const char*) { heard.push_back("victim"); });
    event.Raise(0, "");
    EXPECT_EQ(heard, (std::vector<std::string>{"self"})) << "new handlers hear only the next raise";
    event.Raise(0, "");
    // Only one "late" is heard, because the handler that adds them removed itself in the first
    // raise.
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "late"}));
}

TEST(Event, ConnectionsOutliveTheirEventAndCopiesStartEmpty) {
    EventConnection connection;
    int calls = 0;
    {
        auto event = std::make_unique<Hit>();
        connection = event->Connect([&](int, const char*) { ++calls; });
        Hit copy(*event);
        copy.Raise(0, "");
        EXPECT_EQ(calls, 0) << "a copied component's event has no subscribers";
        event->Raise(0, "");
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(connection.IsConnected());
    connection.Disconnect(); // disconnecting from a destroyed event is harmless
}

} // namespace
} // namespace vexa
