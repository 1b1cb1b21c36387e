// The slot table behind handles, tweens, routines and the physics records: a freed slot is the next
// one taken, a handle kept past its entry's end names nothing (also once the slot is reused and once
// its generation count starts over), and walks see the live entries in slot order, which the
// physics worlds rely on to add bodies to their libraries in the same order every run.
#include "platform/core/SlotTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vexa {
namespace {

template <typename Table>
std::vector<int> Walked(const Table& table) {
    std::vector<int> seen;
    for (int value : table) seen.push_back(value);
    return seen;
}

TEST(SlotTableTest, FreedSlotsAreReusedLastFreedFirstAndWalksFollowSlotOrder) {
    SlotTable<int> table;
    Handle h[5];
    for (int v = 0; v < 5; ++v) h[v] = table.Emplace(v * 10);
    EXPECT_EQ(table.Size(), 5u);
    EXPECT_EQ(Walked(table), (std::vector<int>{0, 10, 20, 30, 40}));

    ASSERT_TRUE(table.Erase(h[1]));
    ASSERT_TRUE(table.Erase(h[3]));
    EXPECT_EQ(table.Size(), 3u);
    EXPECT_EQ(Walked(table), (std::vector<int>{0, 20, 40}));
    EXPECT_FALSE(table.IsLive(1));
    EXPECT_EQ(table.SlotCount(), 5u);

    // The last freed (3) goes first, then 1, then a new slot.
    const Handle a = table.Emplace(33), b = table.Emplace(11), c = table.Emplace(50);
    EXPECT_EQ(a.index, 3u);
    EXPECT_EQ(b.index, 1u);
    EXPECT_EQ(c.index, 5u);
    EXPECT_EQ(Walked(table), (std::vector<int>{0, 11, 20, 33, 40, 50}));

    // Erasing the entry a walk stands on leaves the walk going.
    std::vector<int> kept;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (*it % 20 == 0) {
            table.EraseAt(it.Index());
        } else {
            kept.push_back(*it);
        }
    }
    EXPECT_EQ(kept, (std::vector<int>{11, 33, 50}));
    EXPECT_EQ(Walked(table), kept);
}

TEST(SlotTableTest, StaleAndEmptyHandlesNameNothing) {
    SlotTable<int> table;
    const Handle old = table.Emplace(1);
    ASSERT_TRUE(table.Erase(old));
    const Handle reused = table.Emplace(2);
    ASSERT_EQ(reused.index, old.index);
    EXPECT_NE(reused, old);

    struct Case {
        const char* what;
        Handle handle;
    };
    const Case refused[] = {
        {"freed, slot reused", old},
        {"empty", Handle{}},
        {"slot never made", Handle{7, 1}},
        {"generation not yet issued", Handle{reused.index, reused.generation + 1}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(table.Contains(c.handle));
        EXPECT_EQ(table.Find(c.handle), nullptr);
        EXPECT_FALSE(table.Erase(c.handle));
    }
    // None of them touched the live entry.
    ASSERT_NE(table.Find(reused), nullptr);
    EXPECT_EQ(*table.Find(reused), 2);
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_FALSE(Handle{});
    EXPECT_TRUE(reused);
}

TEST(SlotTableTest, GenerationStartsOverAfterTheLastAndIsNeverZero) {
    SlotTable<int, 3> table;
    std::vector<std::uint32_t> generations;
    Handle h = table.Emplace(0);
    for (int i = 0; i < 5; ++i) {
        generations.push_back(h.generation);
        ASSERT_TRUE(table.Erase(h));
        h = table.Emplace(i);
        ASSERT_EQ(h.index, 0u);
    }
    EXPECT_EQ(generations, (std::vector<std::uint32_t>{1, 2, 3, 1, 2}));
    EXPECT_TRUE(table.Contains(h));
}

TEST(SlotTableTest, ErasedValuesGoAtOnceAndMayUseTheTableAsTheyGo) {
    // A value whose end adds an entry: the table must be whole when it is destroyed.
    struct Entry {
        SlotTable<Entry>* table = nullptr;
        std::shared_ptr<int> owned;
        Entry() = default;
        Entry(SlotTable<Entry>* t, std::shared_ptr<int> o) : table(t), owned(std::move(o)) {}
        Entry(Entry&&) = default;
        Entry& operator=(Entry&&) = default;
        ~Entry() {
            if (table && owned) table->Emplace();
        }
    };
    SlotTable<Entry> table;
    auto token = std::make_shared<int>(0);
    const Handle h = table.Emplace(&table, token);
    const Handle other = table.Emplace();
    EXPECT_EQ(token.use_count(), 2);
    ASSERT_TRUE(table.Erase(h));
    EXPECT_EQ(token.use_count(), 1); // released by the erase, not at reuse
    EXPECT_FALSE(table.Contains(h));
    EXPECT_TRUE(table.Contains(other));
    // The destructor's entry took the freed slot.
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_TRUE(table.IsLive(h.index));
}

TEST(SlotTableTest, ResetNumbersFromTheFirstSlotAgain) {
    SlotTable<int> table;
    for (int v = 0; v < 4; ++v) table.Emplace(v);
    table.EraseAt(2);
    table.Reset();
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.SlotCount(), 0u);
    const Handle first = table.Emplace(9);
    EXPECT_EQ(first, (Handle{0, 1}));
}

} // namespace
} // namespace vexa
