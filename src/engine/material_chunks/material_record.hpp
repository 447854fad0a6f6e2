#pragma once

#include "engine/material_chunks/material.hpp"
#include "engine/plain_formatter.hpp"

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quarnelis::engine {

// Whether a cell's rule has run in this tick. A cell written or handled in a tick is
// AlreadyUpdated until the next tick resets it.
enum class UpdateState : std::uint8_t { NotUpdatedYet = 0, AlreadyUpdated = 1 };

// A cell that holds a material.
struct MaterialRecord {
    Material mat;
    UpdateState state = UpdateState::NotUpdatedYet;

    friend constexpr bool operator==(MaterialRecord, MaterialRecord) = default;
};

// One cell of a material chunk as it lies in memory: the three material bytes and a state
// byte that is an UpdateState, or EMPTY_STATE for an empty cell whatever the other bytes
// hold. Emptiness and the update state share a byte so that the update scan tests one byte
// per cell.
struct alignas(4) MaterialCell {
    static constexpr std::uint8_t EMPTY_STATE = 2;

    Material mat;
    std::uint8_t state = EMPTY_STATE;

    // Tag 0, payloads 0, empty: the word of new chunks and of taken cells.
    static constexpr MaterialCell empty() { return {}; }
    static constexpr MaterialCell of(MaterialRecord record) {
        return {record.mat, static_cast<std::uint8_t>(record.state)};
    }
    static constexpr MaterialCell of(Material mat, UpdateState state) {
        return {mat, static_cast<std::uint8_t>(state)};
    }

    constexpr bool is_empty() const { return state == EMPTY_STATE; }

    // The cell as one little-endian 32-bit word: byte 0 the tag, byte 3 the state. The
    // update's hot paths compute on words, which stay in registers, and write them back
    // with store() as one 32-bit write; a cell rebuilt from a word would go through memory.
    constexpr std::uint32_t bits() const {
        static_assert(std::endian::native == std::endian::little);
        return std::bit_cast<std::uint32_t>(*this);
    }
    void store(std::uint32_t bits) { std::memcpy(static_cast<void*>(this), &bits, sizeof bits); }
    static constexpr bool is_empty(std::uint32_t bits) { return (bits >> 24) == EMPTY_STATE; }
    // The tag of a word's material as OptionalMaterial::tag gives it: NONE_TAG when empty.
    static constexpr std::uint8_t tag_of(std::uint32_t bits) {
        return is_empty(bits) ? OptionalMaterial::NONE_TAG : static_cast<std::uint8_t>(bits);
    }

    constexpr std::optional<MaterialRecord> record() const {
        if (is_empty()) {
            return std::nullopt;
        }
        return MaterialRecord{mat, static_cast<UpdateState>(state)};
    }

    // The material, or none for an empty cell; computed on the word without branches.
    [[gnu::always_inline]] constexpr OptionalMaterial material() const {
        static_assert(std::endian::native == std::endian::little);
        const auto word = std::bit_cast<std::uint32_t>(*this);
        const std::uint32_t none = (word >> 24) == EMPTY_STATE ? OptionalMaterial::NONE_TAG : 0;
        // Tag 0 to 14 or'ed with 15 is 15; the state byte becomes the spare zero byte.
        return std::bit_cast<OptionalMaterial>((word & 0x00FF'FFFFu) | none);
    }

    friend constexpr bool operator==(MaterialCell, MaterialCell) = default;
};

static_assert(sizeof(MaterialCell) == 4);

}  // namespace quarnelis::engine

template <>
struct fmt::formatter<quarnelis::engine::UpdateState> : quarnelis::PlainFormatter {
    auto format(quarnelis::engine::UpdateState state, fmt::format_context& ctx) const {
        using quarnelis::engine::UpdateState;
        return fmt::format_to(
            ctx.out(), "{}",
            state == UpdateState::NotUpdatedYet ? "NotUpdatedYet" : "AlreadyUpdated");
    }
};

template <>
struct fmt::formatter<quarnelis::engine::MaterialRecord> : quarnelis::PlainFormatter {
    auto format(const quarnelis::engine::MaterialRecord& record, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "MaterialRecord {{ mat: {}, state: {} }}", record.mat,
                              record.state);
    }
};
