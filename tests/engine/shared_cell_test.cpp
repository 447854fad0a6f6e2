/*
 * Tests SharedCell as a counted handle in which copies share one value, and the last handle to go
 * destroys it. Borrow guards allow many readers or one writer at a time. A conflicting borrow
 * stops the process with exit code 101 and a fixed message, which the death tests match exactly.
 */
#include "engine/shared_cell.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quarnelis {
namespace {

TEST(SharedCellTest, HandlesShareOneValue) {
    auto first = SharedCell<std::vector<int>>::make();
    auto second = first;
    first.borrow_mut()->push_back(4);
    EXPECT_EQ(second.borrow()->size(), 1u);
    EXPECT_EQ(first.handle_count(), 2u);
}

TEST(SharedCellTest, LastHandleDestroysTheValue) {
    // Tracked counts its live instances through the pointer. The move constructor also increments,
    // so the destructor of a moved-from instance balances it and the count stays equal to the live
    // objects.
    struct Tracked {
        int* alive;
        explicit Tracked(int* a) : alive(a) { ++*alive; }
        Tracked(Tracked&& o) noexcept : alive(o.alive) { ++*alive; }
        ~Tracked() { --*alive; }
    };
    int alive = 0;
    {
        auto first = SharedCell<Tracked>::make(&alive);
        {
            auto second = first;
            EXPECT_EQ(alive, 1);
        }
        // The copy is gone but one handle remains, so the value is still alive.
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(SharedCellTest, ManyReadersAtOnce) {
    auto cell = SharedCell<int>::make(3);
    auto a = cell.borrow();
    auto b = cell.borrow();
    EXPECT_EQ(*a + *b, 6);
}

TEST(SharedCellTest, BorrowsEndWithTheirGuards) {
    auto cell = SharedCell<int>::make(1);
    { auto write = cell.borrow_mut(); *write = 2; }
    { auto read = cell.borrow(); EXPECT_EQ(*read, 2); }
    *cell.borrow_mut() = 3;
    // Each temporary guard above ended at its semicolon, so this borrow meets no conflict.
    EXPECT_EQ(*cell.borrow(), 3);
}

TEST(SharedCellDeathTest, WriteWhileReadStops) {
    auto cell = SharedCell<int>::make(1);
    auto read = cell.borrow();
    // The read guard held above is still alive, so taking a mutable borrow must stop the process.
    EXPECT_EXIT(cell.borrow_mut(), ::testing::ExitedWithCode(101), "^already borrowed\n$");
}

TEST(SharedCellDeathTest, WriteWhileWrittenStops) {
    auto cell = SharedCell<int>::make(1);
    auto write = cell.borrow_mut();
    EXPECT_EXIT(cell.borrow_mut(), ::testing::ExitedWithCode(101), "^already borrowed\n$");
}

TEST(SharedCellDeathTest, ReadWhileWrittenStops) {
    auto cell = SharedCell<int>::make(1);
    auto write = cell.borrow_mut();
    EXPECT_EXIT(cell.borrow(), ::testing::ExitedWithCode(101), "^already mutably borrowed\n$");
}

}  // namespace
}  // namespace quarnelis
