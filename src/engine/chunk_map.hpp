#pragma once

#include "engine/fatal.hpp"
#include "engine/plain_formatter.hpp"

#include <fmt/format.h>

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace quarnelis::engine {

// Chunk coordinates: the key of every chunk map.
struct ChunkPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;

    // y in the high half, x in the low half. The chunk maps use this value itself as the
    // hash.
    constexpr std::uint64_t packed_key() const {
        return (std::uint64_t{static_cast<std::uint32_t>(y)} << 32) |
               static_cast<std::uint32_t>(x);
    }

    friend constexpr bool operator==(ChunkPosition, ChunkPosition) = default;
};

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::ChunkPosition> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::ChunkPosition& p, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ChunkPosition {{ x: {}, y: {} }}", p.x, p.y);
    }
};

namespace quarnelis::engine {

// Turns a world position (tiles or material cells, depending on the map) into the key of
// the chunk that covers it.
using ChunkKeyFunction = ChunkPosition (*)(std::int64_t x, std::int64_t y);

// Arithmetic shifts are floor divisions, so negative positions fall into negative chunks;
// the quotient is cut to 32 bits.
inline ChunkPosition tile_chunk_key(std::int64_t x, std::int64_t y) {
    return {static_cast<std::int32_t>(x >> 7), static_cast<std::int32_t>(y >> 7)};
}

inline ChunkPosition material_chunk_key(std::int64_t x, std::int64_t y) {
    return {static_cast<std::int32_t>(x >> 10), static_cast<std::int32_t>(y >> 10)};
}

// A hash map from ChunkPosition to one chunk, together with the key function that finds
// the chunk of a world position. A chunk is never replaced: inserting under a present key
// stops the program.
//
// The chunks sit in one dense array, found through an open-addressing index (linear
// probing, power-of-two size, at most half full). The hash of a key is its packed value;
// the multiplicative step that picks the home slot only spreads it over the index, since
// chunks that share a column share the low half of the packed key. Inserting and taking
// out may move chunks, so a pointer from get or lookup is valid until the next of those.
template <typename T>
class ChunkMap {
    struct Entry {
        ChunkPosition key;
        T chunk;
    };

public:
    template <bool Const>
    class Iterator {
        using EntryPointer = std::conditional_t<Const, const Entry*, Entry*>;
        using ChunkRef = std::conditional_t<Const, const T&, T&>;

    public:
        using value_type = std::pair<ChunkPosition, ChunkRef>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(EntryPointer entry) : entry_(entry) {}

        value_type operator*() const { return {entry_->key, entry_->chunk}; }
        Iterator& operator++() {
            ++entry_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++entry_;
            return old;
        }
        friend bool operator==(Iterator, Iterator) = default;

    private:
        EntryPointer entry_ = nullptr;
    };

    explicit ChunkMap(ChunkKeyFunction key_function, std::size_t capacity = 0)
        : key_function_(key_function) {
        reserve(capacity);
    }

    ChunkMap(ChunkMap&&) noexcept = default;
    ChunkMap& operator=(ChunkMap&&) noexcept = default;
    ChunkMap(const ChunkMap&) = delete;
    ChunkMap& operator=(const ChunkMap&) = delete;

    void insert(ChunkPosition key, T chunk) {
        const std::uint64_t packed = key.packed_key();
        if (find_slot(packed) != NO_SLOT) {
            fatal("Tried to overwrite chunk {}", key);
        }
        if ((entries_.size() + 1) * 2 > slots_.size()) {
            rebuild_index(std::max<std::size_t>(MIN_SLOTS, slots_.size() * 2));
        }
        entries_.push_back(Entry{key, std::move(chunk)});
        place(packed, static_cast<std::uint32_t>(entries_.size() - 1));
    }

    // The chunk that covers a world position, or null.
    T* get(std::int64_t x, std::int64_t y) { return lookup(key_function_(x, y)); }
    const T* get(std::int64_t x, std::int64_t y) const { return lookup(key_function_(x, y)); }

    T* lookup(ChunkPosition key) {
        const std::size_t slot = find_slot(key.packed_key());
        return slot == NO_SLOT ? nullptr : &entries_[slots_[slot].index].chunk;
    }
    const T* lookup(ChunkPosition key) const {
        const std::size_t slot = find_slot(key.packed_key());
        return slot == NO_SLOT ? nullptr : &entries_[slots_[slot].index].chunk;
    }

    // Removes the chunk under key and hands it over; nothing when there is none.
    std::optional<T> take(ChunkPosition key) {
        const std::size_t slot = find_slot(key.packed_key());
        if (slot == NO_SLOT) {
            return std::nullopt;
        }
        const std::uint32_t index = slots_[slot].index;
        erase_slot(slot);
        std::optional<T> taken(std::move(entries_[index].chunk));
        const std::uint32_t last = static_cast<std::uint32_t>(entries_.size() - 1);
        if (index != last) {
            entries_[index] = std::move(entries_[last]);
            slots_[find_slot(entries_[index].key.packed_key())].index = index;
        }
        entries_.pop_back();
        return taken;
    }

    ChunkKeyFunction key_function() const { return key_function_; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    Iterator<false> begin() { return Iterator<false>(entries_.data()); }
    Iterator<false> end() { return Iterator<false>(entries_.data() + entries_.size()); }
    Iterator<true> begin() const { return Iterator<true>(entries_.data()); }
    Iterator<true> end() const { return Iterator<true>(entries_.data() + entries_.size()); }

    // A map of raw views (T), one per chunk of source, with the same key function. A view is
    // made by T's constructor from the chunk. It goes under the chunk's own stored
    // position when the chunk type has one, so two chunks claiming the same position stop
    // the program, and otherwise under the key the source map holds it by. The views point
    // into the source's chunks and are valid while those are neither changed in shape nor
    // moved.
    template <typename Chunk>
    static ChunkMap make_unsafe(ChunkMap<Chunk>& source) {
        ChunkMap views(source.key_function(), 2);
        for (auto [key, chunk] : source) {
            if constexpr (requires(const Chunk& c) { ChunkPosition{c.position}; }) {
                views.insert(chunk.position, T(chunk));
            } else {
                views.insert(key, T(chunk));
            }
        }
        return views;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t index = EMPTY;
    };

    static constexpr std::uint32_t EMPTY = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t NO_SLOT = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t MIN_SLOTS = 4;

    void reserve(std::size_t capacity) {
        if (capacity == 0) {
            return;
        }
        entries_.reserve(capacity);
        rebuild_index(std::max(MIN_SLOTS, std::bit_ceil(capacity * 2)));
    }

    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    std::size_t find_slot(std::uint64_t key) const {
        if (slots_.empty()) {
            return NO_SLOT;
        }
        const std::size_t mask = slots_.size() - 1;
        // The index is at most half full, so the probe always meets an empty slot.
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.index == EMPTY) {
                return NO_SLOT;
            }
            if (slot.key == key) {
                return i;
            }
        }
    }

    void place(std::uint64_t key, std::uint32_t index) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = home(key);
        while (slots_[i].index != EMPTY) {
            i = (i + 1) & mask;
        }
        slots_[i] = Slot{key, index};
    }

    // Backward-shift deletion: moves later members of the probe run into the hole so that
    // no lookup stops early at it.
    void erase_slot(std::size_t hole) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t j = (hole + 1) & mask; slots_[j].index != EMPTY; j = (j + 1) & mask) {
            const std::size_t h = home(slots_[j].key);
            const bool reachable_without_hole =
                hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
            if (!reachable_without_hole) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = Slot{};
    }

    void rebuild_index(std::size_t slot_count) {
        slots_.assign(slot_count, Slot{});
        shift_ = 64 - std::countr_zero(slot_count);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            place(entries_[i].key.packed_key(), static_cast<std::uint32_t>(i));
        }
    }

    ChunkKeyFunction key_function_;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    int shift_ = 64;
};

}  // namespace quarnelis::engine
