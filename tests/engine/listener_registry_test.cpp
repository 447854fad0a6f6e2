/*
 * Tests the slot list that stores listeners, and the registry built from several such lists
 * together with the walks that call one list's entries. SlotList hands out keys as slot indices
 * and reuses freed slots, the last freed first. A walk takes each listener out of its slot for the
 * call and puts it back afterwards, so a listener may borrow the registry mutably, register
 * entries or remove them while the walk runs. Filter walks return false at the first filter that
 * returns false. Registries are shared through SharedCell handles, and each test ends its write
 * borrow before walking.
 */
#include "engine/listener_registry.hpp"

#include "engine/material_chunks/material_chunk.hpp"
#include "material_chunks/recording_hooks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnelis::engine {
namespace {

using Keys = std::vector<ListenerKey>;
using Registry = SharedCell<ListenerRegistry>;

// Slots 1 and then 0 are freed, so 0 is the most recently freed and is handed out first; once both
// are reused, the next insert has to grow the list to key 3.
TEST(SlotListTest, FreedSlotsAreReusedMostRecentFirst) {
    SlotList<int> list;
    EXPECT_EQ(list.insert(10), 0u);
    EXPECT_EQ(list.insert(11), 1u);
    EXPECT_EQ(list.insert(12), 2u);
    EXPECT_EQ(list.remove(1), 11);
    EXPECT_EQ(list.remove(0), 10);
    EXPECT_EQ(list.size(), 1u);
    // keys() lists only occupied slots, in ascending order.
    EXPECT_EQ(list.keys(), (Keys{2}));

    EXPECT_EQ(list.insert(20), 0u);  // the last freed slot first
    EXPECT_EQ(list.insert(21), 1u);
    EXPECT_EQ(list.insert(22), 3u);  // no free slot left: a new one
    EXPECT_EQ(list.keys(), (Keys{0, 1, 2, 3}));
    // remove hands back the stored value, here the 21 that went into reused slot 1.
    EXPECT_EQ(list.remove(1), 21);
}

// Removing a key whose slot is free ends the process with exit code 101 and a message naming the
// key; EXPECT_EXIT runs each call in a child process, so the test itself goes on.
TEST(SlotListTest, RemovingFromAFreeSlotStops) {
    SlotList<int> list;
    list.insert(1);
    list.insert(2);
    list.remove(1);
    EXPECT_EXIT(list.remove(1), ::testing::ExitedWithCode(101),
                "^Tried to remove a listener from free slot 1\n$");
    // Key 7 was never handed out, yet the message still calls it a free slot.
    EXPECT_EXIT(list.remove(7), ::testing::ExitedWithCode(101),
                "^Tried to remove a listener from free slot 7\n$");
}

TEST(ListenerRegistryTest, InsertPutsTheListenerIntoTheNamedList) {
    ListenerRegistry registry;
    // insert takes a pointer to the ListenerRegistry member that names the list and returns the
    // key within that list, so the first entry gets key 0.
    const ListenerKey key = registry.insert(&ListenerRegistry::placement_filters,
                                            [](std::int64_t, std::int64_t) { return true; });
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(registry.placement_filters.size(), 1u);
    // Only the named list grows; every other list stays empty.
    EXPECT_TRUE(registry.material_placed_listeners.empty());
    EXPECT_TRUE(registry.material_changed_listeners.empty());
    EXPECT_TRUE(registry.tile_broken_listeners.empty());
    EXPECT_TRUE(registry.tile_break_filters.empty());
}

TEST(ListenerRegistryTest, WalkCallsListenersInKeyOrderWithTheArguments) {
    auto registry = Registry::make();
    std::vector<std::string> calls;
    // Builds a listener that logs its name, the chunk x, the cell x and the material's tag, so the
    // log shows both the call order and the arguments each listener received.
    auto listener = [&calls](std::string name) {
        return [&calls, name](std::int32_t chunk_x, std::int32_t, std::uint64_t cell_x,
                              std::uint64_t, OptionalMaterial material) {
            calls.push_back(fmt::format("{} {} {} {}", name, chunk_x, cell_x, material.tag()));
        };
    };
    {
        // The scope ends this write borrow before walk_listeners runs on the same registry.
        auto write = registry.borrow_mut();
        auto& list = write->material_placed_listeners;
        list.insert(listener("a"));
        list.insert(listener("b"));
        list.insert(listener("c"));
        // Freeing key 0 and then inserting d puts d into slot 0, so d is called first although it
        // was inserted last, because the walk goes by key.
        list.remove(0);
        list.insert(listener("d"));  // key 0: called first
    }
    // The arguments are chunk (-2, 3), cell (5, 6) and Water; in each expected entry "name -2 5 6"
    // the final 6 comes from material.tag(), because the cell y is never printed.
    walk_listeners(registry, &ListenerRegistry::material_placed_listeners, std::int32_t{-2},
                   std::int32_t{3}, std::uint64_t{5}, std::uint64_t{6},
                   OptionalMaterial(Material{MaterialTag::Water}));
    EXPECT_EQ(calls, (std::vector<std::string>{"d -2 5 6", "b -2 5 6", "c -2 5 6"}));
    // Every listener is back in its own slot.
    EXPECT_EQ(registry.borrow()->material_placed_listeners.keys(), (Keys{0, 1, 2}));
}

TEST(ListenerRegistryTest, ListenerMayUseTheRegistryWhileItRuns) {
    auto registry = Registry::make();
    // The filter captures a copy of the registry handle and takes a write borrow while the walk
    // runs, so the walk must not hold a borrow of the registry during the call.
    registry.borrow_mut()->insert(&ListenerRegistry::placement_filters,
                                  [registry](std::int64_t, std::int64_t) {
                                      registry.borrow_mut()->deferred_actions.push_back(
                                          [](MaterialUpdater&) {});
                                      return true;
                                  });
    EXPECT_TRUE(walk_filters(registry, &ListenerRegistry::placement_filters, std::int64_t{0},
                             std::int64_t{0}));
    // The deferred action the filter queued is still there after the walk.
    EXPECT_EQ(registry.borrow()->deferred_actions.size(), 1u);
    // The filter holds a handle to its own registry; drop it to end the cycle.
    registry.borrow_mut()->placement_filters.remove(0);
}

TEST(ListenerRegistryTest, ListenerRegisteringAnotherOfItsListDuringAWalk) {
    auto registry = Registry::make();
    std::vector<std::string> calls;
    // The registrar captures late by copy, so each registration inserts a fresh copy of it.
    PlacementFilter late = [&calls](std::int64_t, std::int64_t) {
        calls.push_back("late");
        return true;
    };
    // Here registry is captured by reference rather than by copy, so no handle cycle forms and
    // nothing has to be removed at the end.
    auto registrar = [&calls, &registry, late](std::int64_t, std::int64_t) {
        calls.push_back("registrar");
        registry.borrow_mut()->placement_filters.insert(late);
        return true;
    };
    {
        auto write = registry.borrow_mut();
        // first gets key 0 and registrar gets key 1.
        write->placement_filters.insert([&calls](std::int64_t, std::int64_t) {
            calls.push_back("first");
            return true;
        });
        write->placement_filters.insert(registrar);
    }
    EXPECT_TRUE(walk_filters(registry, &ListenerRegistry::placement_filters, std::int64_t{0},
                             std::int64_t{0}));
    // The new filter took the registrar's freed slot 1 and was not called; the registrar
    // went back into the next free slot, a new one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "registrar"}));
    auto write = registry.borrow_mut();
    // Keys 0, 1 and 2 now hold first, late and registrar.
    EXPECT_EQ(write->placement_filters.keys(), (Keys{0, 1, 2}));
    calls.clear();
    // Removing key 1 hands back late itself; calling it shows that this slot holds the late filter
    // and not the registrar.
    EXPECT_TRUE(write->placement_filters.remove(1)(0, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(ListenerRegistryTest, FilterWalkEndsAtTheFirstVeto) {
    std::vector<int> called;
    // Each filter logs its id and returns its preset result; the hooks, chunk, generator and
    // coordinates it receives are ignored.
    auto filter = [&called](int id, bool result) {
        return [&called, id, result](MaterialHooks&, MaterialChunk&, ChaCha12Rng&, std::int64_t,
                                     std::int64_t) {
            called.push_back(id);
            return result;
        };
    };
    // results gives the return values of filters 0, 1 and so on in key order; passed is the
    // expected walk result and called is the ids that must have run.
    struct Case {
        std::vector<bool> results;
        bool passed;
        std::vector<int> called;
    };
    testing::RecordingHooks hooks;
    MaterialChunk chunk({0, 0});
    auto rng = ChaCha12Rng::seed_from_u64(0);
    // An empty list passes. With {true, false, true} the walk stops at filter 1, so filter 2 never
    // runs and the result is false.
    const Case cases[] = {
        {{}, true, {}},
        {{true, true}, true, {0, 1}},
        {{true, false, true}, false, {0, 1}},
        {{false, false}, false, {0}},
    };
    for (const Case& c : cases) {
        // A fresh registry for each case starts keys at 0, so filter i has key i.
        auto registry = Registry::make();
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            registry.borrow_mut()->tile_break_filters.insert(
                filter(static_cast<int>(i), c.results[i]));
        }
        called.clear();
        // The walk forwards hooks, chunk, rng and the coordinates 1 and 2 to each filter in turn.
        EXPECT_EQ(walk_filters(registry, &ListenerRegistry::tile_break_filters, hooks, chunk,
                               rng, std::int64_t{1}, std::int64_t{2}),
                  c.passed);
        EXPECT_EQ(called, c.called);
        // The vetoing filter was put back before the walk ended.
        EXPECT_EQ(registry.borrow()->tile_break_filters.size(), c.results.size());
    }
}

TEST(ListenerRegistryTest, ListenersRemovedOrAddedDuringTheWalkAreNotCalled) {
    // Listener 0 removes the listener under `removed` and, when `replace` is set, registers
    // a new one, which takes that freed slot; listener 0 itself goes back into a later slot
    // when the first case frees one.
    struct Case {
        ListenerKey removed;
        bool replace;
        std::vector<int> called;
    };
    // With removed 1 the walk skips key 1 and still calls 2. With removed 2 and replace set, key 2
    // now holds listener 9, which is still not called.
    const Case cases[] = {
        {1, false, {0, 2}},
        {2, false, {0, 1}},
        {2, true, {0, 1}},
    };
    for (const Case& c : cases) {
        auto registry = Registry::make();
        std::vector<int> called;
        // Builds a filter that logs its id and passes.
        auto listener = [&called](int id) {
            return [&called, id](std::int64_t, std::int64_t) {
                called.push_back(id);
                return true;
            };
        };
        {
            auto write = registry.borrow_mut();
            // Listener 0 copies the case and captures everything else by reference; its inner
            // write borrow is released when the lambda returns.
            write->placement_filters.insert([&, c](std::int64_t, std::int64_t) {
                called.push_back(0);
                auto inner = registry.borrow_mut();
                inner->placement_filters.remove(c.removed);
                if (c.replace) {
                    // While listener 0 runs, its own slot 0 is also free, but c.removed was freed
                    // more recently, so the new listener 9 gets that key.
                    EXPECT_EQ(inner->placement_filters.insert(listener(9)), c.removed);
                }
                return true;
            });
            write->placement_filters.insert(listener(1));
            write->placement_filters.insert(listener(2));
        }
        // The walk's result is not checked; every filter here returns true.
        walk_filters(registry, &ListenerRegistry::placement_filters, std::int64_t{0},
                     std::int64_t{0});
        EXPECT_EQ(called, c.called);
    }
}

}  // namespace
}  // namespace quarnelis::engine
