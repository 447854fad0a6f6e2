/*
 * Two test doubles, one for each hook interface the material chunks call. Both use a single line
 * format, so a test can compare the call sequence of either against the same expected strings.
 * RecordingTickHooks has to implement const methods, so its record and the last tile map it was
 * handed sit in mutable fields. Tests set `open` before a call to choose what is_open answers,
 * then read `calls` and, for the tick variant, `last_tiles`.
 */
#pragma once

// Hooks for the tests of the material chunks: they record every call as one line of text
// and answer is_open and the tile operations from plain fields.

#include "engine/material_chunks/material_hooks.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace quarnelis::engine::testing {

// Formats a present material with its fmt formatter, which the tests expect as names such as
// Sand1, and an absent one as none, so a change prints as e.g. none -> Sand1.
inline std::string text(OptionalMaterial material) {
    return material ? fmt::format("{}", *material) : "none";
}

struct RecordingHooks : MaterialHooks {
    std::vector<std::string> calls;
    bool open = true;

    void on_material_placed(std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                            std::uint64_t cell_y, OptionalMaterial material) override {
        calls.push_back(fmt::format("placed ({}, {}) ({}, {}) {}", chunk_x, chunk_y, cell_x, cell_y,
                                    text(material)));
    }
    void on_material_changed(std::int32_t chunk_x, std::int32_t chunk_y, std::uint64_t cell_x,
                             std::uint64_t cell_y, std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) override {
        calls.push_back(fmt::format("changed ({}, {}) ({}, {}) ({}, {}) {} -> {}", chunk_x, chunk_y,
                                    cell_x, cell_y, world_x, world_y, text(change.old_material),
                                    text(change.new_material)));
    }
    bool is_open(std::int64_t world_x, std::int64_t world_y) override {
        calls.push_back(fmt::format("is_open ({}, {})", world_x, world_y));
        return open;
    }
    // Answers 0 for every position and, unlike the hooks above, leaves no line in calls.
    std::uint8_t tile_kind_at(std::int64_t, std::int64_t) override { return 0; }
    // Both tile operations report failure and add nothing to calls, so a chunk driven by these
    // hooks sees every tile break and mask fail.
    bool break_tile(MaterialChunk&, ChaCha12Rng&, std::int64_t, std::int64_t) override {
        return false;
    }
    bool mask_tile(MaterialChunk&, ChaCha12Rng&, std::int64_t, std::int64_t) override {
        return false;
    }
};

struct RecordingTickHooks : TickMaterialHooks {
    // The hooks are const during a tick; the record is the tests' own business.
    mutable std::vector<std::string> calls;
    // Address of the tile map passed to the most recent recording call, so a test can check which
    // map the chunk forwarded; tile_kind_at leaves it unchanged.
    mutable const ChunkMap<UnsafeTileChunk>* last_tiles = nullptr;
    // Not mutable, since only the test changes it, between calls.
    bool open = true;

    void on_material_placed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                            std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                            OptionalMaterial material) const override {
        last_tiles = &tiles;
        calls.push_back(fmt::format("placed ({}, {}) ({}, {}) {}", chunk_x, chunk_y, cell_x, cell_y,
                                    text(material)));
    }
    void on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                             std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                             std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) const override {
        last_tiles = &tiles;
        calls.push_back(fmt::format("changed ({}, {}) ({}, {}) ({}, {}) {} -> {}", chunk_x, chunk_y,
                                    cell_x, cell_y, world_x, world_y, text(change.old_material),
                                    text(change.new_material)));
    }
    bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                 std::int64_t world_y) const override {
        last_tiles = &tiles;
        calls.push_back(fmt::format("is_open ({}, {})", world_x, world_y));
        return open;
    }
    std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>&, std::int64_t,
                              std::int64_t) const override {
        return 0;
    }
    // Records the chunk's position with the tile coordinates and reports success; mask_tile below
    // records the same way but reports failure.
    bool break_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid&,
                    const UnsafeMaterialChunk& chunk, ChaCha12Rng&, std::int64_t tile_x,
                    std::int64_t tile_y) const override {
        last_tiles = &tiles;
        calls.push_back(fmt::format("break_tile {} ({}, {})", chunk.position, tile_x, tile_y));
        return true;
    }
    bool mask_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid&,
                   const UnsafeMaterialChunk& chunk, ChaCha12Rng&, std::int64_t tile_x,
                   std::int64_t tile_y) const override {
        last_tiles = &tiles;
        calls.push_back(fmt::format("mask_tile {} ({}, {})", chunk.position, tile_x, tile_y));
        return false;
    }
};

}  // namespace quarnelis::engine::testing
