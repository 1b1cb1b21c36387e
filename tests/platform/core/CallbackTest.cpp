// The tweens' function holder: what it holds runs, is moved along with it and is destroyed exactly
// once, whether it fits inside or had to go to the heap; an empty std::function stays empty.
#include "platform/core/Callback.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vexa {
namespace {

TEST(CallbackTest, SmallAndLargeCapturesRunMoveAndDieOnce) {
    auto token = std::make_shared<int>(0);
    std::array<double, 32> big{}; // far past the room inside
    big[31] = 2;
    struct Case {
        const char* what;
        Callback<int(int)> call;
        int expected;
    };
    Case cases[] = {
        {"small", [token](int x) { return x + 1 + *token; }, 4},
        {"large", [token, big](int x) { return x * static_cast<int>(big[31]) + *token; }, 6},
        {"function", std::function<int(int)>([token](int x) { return x - 1; }), 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.call);
        EXPECT_EQ(c.call(3), c.expected);
        Callback<int(int)> moved = std::move(c.call);
        EXPECT_FALSE(c.call);
        EXPECT_EQ(moved(3), c.expected);
        Callback<int(int)> assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned(3), c.expected);
        assigned = {};
        EXPECT_FALSE(assigned);
    }
    // Every copy of the token held by the callbacks is gone, none twice (a double destruction
    // would have broken the count before this).
    EXPECT_EQ(token.use_count(), 1);
}

TEST(CallbackTest, EmptyFunctionsAndNullGiveEmptyCallbacks) {
    EXPECT_FALSE(Callback<void()>(std::function<void()>{}));
    EXPECT_FALSE(Callback<void()>(nullptr));
    void (*none)() = nullptr;
    EXPECT_FALSE(Callback<void()>(none));
    int calls = 0;
    Callback<void()> counting([&calls] { ++calls; });
    counting();
    counting();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace vexa
