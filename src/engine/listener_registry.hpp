#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/fatal.hpp"
#include "engine/material_chunks/material.hpp"
#include "engine/shared_cell.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarnelis::engine {

class MaterialHooks;
struct MaterialChunk;
struct MaterialUpdater;

// Told of every material cell that an edit outside the tick writes.
using MaterialPlacedListener =
    std::function<void(std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                       std::uint64_t cell_y, OptionalMaterial material)>;
// Told of every material cell that an edit outside the tick changes, with old and new.
using MaterialChangedListener = std::function<void(
    std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
    std::int64_t world_x, std::int64_t world_y, MaterialChange change)>;
// May veto material in a world cell: false means closed.
using PlacementFilter = std::function<bool(std::int64_t world_x, std::int64_t world_y)>;
// Told after a tile was broken; the hooks, chunk and generator are those of the break.
using TileBrokenListener = std::function<void(MaterialHooks& hooks, MaterialChunk& chunk,
                                              ChaCha12Rng& rng, std::int64_t tile_x,
                                              std::int64_t tile_y)>;
// Asked after every attempt to break a tile; a false ends the walk.
using TileBreakFilter = std::function<bool(MaterialHooks& hooks, MaterialChunk& chunk,
                                           ChaCha12Rng& rng, std::int64_t tile_x,
                                           std::int64_t tile_y)>;
// Runs once at the end of the next engine tick.
using DeferredAction = std::function<void(MaterialUpdater& updater)>;

// Names a listener in its list for as long as it stays there.
using ListenerKey = std::size_t;

// Listeners in slots whose keys stay valid while other listeners come and go. Free slots
// form a chain headed by the most recently freed one, so a listener taken out and put
// straight back gets its own key again.
//
// Each listener also carries the serial number of its registration, which it keeps when a
// walk takes it out and puts it back; the walk uses it to tell the listeners it set out to
// call from those that came in during the walk.
template <typename Listener>
class SlotList {
public:
    // A listener taken out of its slot together with its serial number.
    struct Taken {
        Listener listener;
        std::uint64_t serial;
    };

    // Takes the head of the free chain, or a new slot at the end when none is free.
    ListenerKey insert(Listener listener) { return put(std::move(listener), next_serial_++); }

    // The slot must hold a listener; it becomes the head of the free chain.
    Listener remove(ListenerKey key) { return take(key).listener; }

    bool contains(ListenerKey key) const {
        return key < slots_.size() && slots_[key].listener.has_value();
    }

    // The keys of the occupied slots, ascending.
    std::vector<ListenerKey> keys() const {
        std::vector<ListenerKey> keys;
        keys.reserve(count_);
        for (ListenerKey key = 0; key < slots_.size(); ++key) {
            if (slots_[key].listener) {
                keys.push_back(key);
            }
        }
        return keys;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // For the walks: the serial number of an occupied slot, and taking a listener out and
    // putting it back with its serial number.
    std::uint64_t serial(ListenerKey key) const { return slots_[key].serial; }
    Taken take(ListenerKey key) {
        if (!contains(key)) {
            fatal("Tried to remove a listener from free slot {}", key);
        }
        Slot& slot = slots_[key];
        Taken taken{std::move(*slot.listener), slot.serial};
        slot.listener.reset();
        slot.next_free = free_head_;
        free_head_ = key;
        --count_;
        return taken;
    }
    ListenerKey put_back(Taken taken) { return put(std::move(taken.listener), taken.serial); }

private:
    struct Slot {
        std::optional<Listener> listener;  // empty when the slot is free
        std::uint64_t serial = 0;
        std::size_t next_free = 0;  // the next free slot, when this one is free
    };

    ListenerKey put(Listener listener, std::uint64_t serial) {
        const ListenerKey key = free_head_;
        if (key == slots_.size()) {
            slots_.push_back(Slot{std::move(listener), serial, 0});
            free_head_ = slots_.size();
        } else {
            Slot& slot = slots_[key];
            free_head_ = slot.next_free;
            slot.listener.emplace(std::move(listener));
            slot.serial = serial;
        }
        ++count_;
        return key;
    }

    std::vector<Slot> slots_;
    std::size_t free_head_ = 0;  // slots_.size() when no slot is free
    std::size_t count_ = 0;
    std::uint64_t next_serial_ = 0;
};

// The engine's extension point: five lists of listeners and the actions deferred to the
// end of the next tick. Shared by the client and the engine's hooks through a SharedCell,
// and never borrowed while one of its listeners runs (see walk_listeners), so a listener
// may register listeners or queue actions itself.
struct ListenerRegistry {
    SlotList<MaterialPlacedListener> material_placed_listeners;
    SlotList<MaterialChangedListener> material_changed_listeners;
    SlotList<PlacementFilter> placement_filters;
    SlotList<TileBrokenListener> tile_broken_listeners;
    SlotList<TileBreakFilter> tile_break_filters;
    std::vector<DeferredAction> deferred_actions;

    // Puts a listener into one of the five lists, for example
    // registry.insert(&ListenerRegistry::material_changed_listeners, listener).
    template <typename Listener>
    ListenerKey insert(SlotList<Listener> ListenerRegistry::*list,
                       std::type_identity_t<Listener> listener) {
        return (this->*list).insert(std::move(listener));
    }
};

namespace detail {

// Calls the listeners of one list in ascending key order, each taken out of its slot for
// the call and put back after it, until stop_after(result) is true. The listeners to call
// are those present when the walk starts: one registered during the walk is not called in
// it, and one removed during the walk is skipped (the serial numbers tell them apart even
// when a slot has changed hands).
template <typename Listener, typename StopAfter, typename... Args>
void walk(const SharedCell<ListenerRegistry>& registry, SlotList<Listener> ListenerRegistry::*list,
          StopAfter stop_after, Args&... args) {
    struct Planned {
        ListenerKey key;
        std::uint64_t serial;
    };
    std::vector<Planned> planned;
    {
        const auto read = registry.borrow();
        const SlotList<Listener>& listeners = (*read).*list;
        if (listeners.empty()) {
            return;
        }
        for (const ListenerKey key : listeners.keys()) {
            planned.push_back({key, listeners.serial(key)});
        }
    }
    for (const Planned& next : planned) {
        std::optional<typename SlotList<Listener>::Taken> taken;
        {
            const auto write = registry.borrow_mut();
            SlotList<Listener>& listeners = (*write).*list;
            // A called listener put back into a later slot fails this test there too.
            if (!listeners.contains(next.key) || listeners.serial(next.key) != next.serial) {
                continue;
            }
            taken.emplace(listeners.take(next.key));
        }
        if constexpr (std::is_void_v<decltype(taken->listener(args...))>) {
            taken->listener(args...);
            ((*registry.borrow_mut()).*list).put_back(std::move(*taken));
        } else {
            const bool result = taken->listener(args...);
            ((*registry.borrow_mut()).*list).put_back(std::move(*taken));
            if (stop_after(result)) {
                return;
            }
        }
    }
}

}  // namespace detail

// Tells every listener of the list, in ascending key order.
template <typename Listener, typename... Args>
void walk_listeners(const SharedCell<ListenerRegistry>& registry,
                    SlotList<Listener> ListenerRegistry::*list, Args&&... args) {
    detail::walk(registry, list, [](bool) { return false; }, args...);
}

// Asks every filter of the list, in ascending key order, until one returns false; returns
// whether none did.
template <typename Listener, typename... Args>
bool walk_filters(const SharedCell<ListenerRegistry>& registry,
                  SlotList<Listener> ListenerRegistry::*list, Args&&... args) {
    bool passed = true;
    detail::walk(
        registry, list,
        [&passed](bool result) {
            passed = result;
            return !result;
        },
        args...);
    return passed;
}

}  // namespace quarnelis::engine
