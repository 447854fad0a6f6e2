#pragma once

#include "engine/chunk_lookup.hpp"
#include "engine/chunk_map.hpp"
#include "engine/chunk_material_position.hpp"
#include "engine/material_tile_rules.hpp"
#include "engine/material_chunks/material_record.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "engine/world_material_position.hpp"
#include "engine/world_tile_position.hpp"
#include "engine/fullness.hpp"

#include <bit>
#include <cstdint>

namespace quarnelis::engine {

// The hooks of the material update, built at the start of every tick: they work on the
// tick's raw tile views and write the fullness grids through the raw fullness views the
// client built for the tick. No listener hears of these changes and no map is borrowed, so
// the worker jobs of a phase call them at the same time; they write only tiles and fullness
// cells over and beside the cells the calling job changes (see on_material_changed). Their
// lookup tables are built before the phases and only read during them.
class TickTimeMaterialHooks final : public TickMaterialHooks {
public:
    // The fullness views and the scale (one of FULLNESS_SCALES) are those passed to the
    // tick; tiles are the tick's raw tile views, which the hooks index for their lookups
    // (they also answer for any other map of views passed to them, without the index).
    TickTimeMaterialHooks(ChunkMap<engine::UnsafeFullnessChunk> fullness,
                          std::uint64_t fullness_scale, const ChunkMap<UnsafeTileChunk>& tiles);

    // The lookup tables point into the hooks' own maps.
    TickTimeMaterialHooks(const TickTimeMaterialHooks&) = delete;
    TickTimeMaterialHooks& operator=(const TickTimeMaterialHooks&) = delete;

    // The four operations the rules call for nearly every cell are defined below, so that
    // the update, which knows this final type, inlines them.

    // Nothing: nobody listens during the tick.
    void on_material_placed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                            std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                            OptionalMaterial material) const override;
    // Wears down a masked tile whose mask cell went, then updates the fullness cell.
    void on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x,
                             std::int32_t chunk_y, std::uint64_t cell_x, std::uint64_t cell_y,
                             std::int64_t world_x, std::int64_t world_y,
                             MaterialChange change) const override;
    // The tile test alone; the placement filters are not asked during the tick.
    bool is_open(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                 std::int64_t world_y) const override;
    std::uint8_t tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles, std::int64_t world_x,
                              std::int64_t world_y) const override;
    // The tile view that lies exactly over the cells of a material chunk, found once per
    // update job: the view under the chunk's key whose first tile is the one over the
    // chunk's first cell (material_origin, whose coordinates are multiples of the chunk
    // size). Null when there is none, or when tiles are not the hooks' own views.
    const UnsafeTileChunk* tile_view_over(const ChunkMap<UnsafeTileChunk>& tiles,
                                          ChunkPosition position,
                                          WorldMaterialPosition material_origin) const;
    // is_open for cell (cell_x, cell_y) of the material chunk under view, world cell
    // (world_x, world_y); view comes from tile_view_over, so the tiles are the hooks' own.
    bool is_open_over(const UnsafeTileChunk& view, std::uint64_t cell_x, std::uint64_t cell_y,
                      std::int64_t world_x, std::int64_t world_y) const {
        constexpr auto ROW = static_cast<std::uint64_t>(TILE_CHUNK_SIZE);
        const Tile& tile = view.tiles.at((cell_x >> 3) + ROW * (cell_y >> 3));
        return material_tile_rules::is_open_under(&tile, tile_lookup_, world_x, world_y);
    }
    // on_material_changed for the two different cells of a swap inside one chunk, a then b,
    // which the update reports this way to these hooks (on_material_placed does nothing):
    // word_a (a cell word, MaterialCell::bits) went from a to b, word_b from b to a. Only
    // materials that differ in wearing a mask, filling or burning can change a tile or a
    // fullness cell, and in a fullness cell that both cells share the two changes cancel.
    // Forced inline, like update_fullness: every move of the update ends here, and the
    // compiler alone leaves both out of line.
    [[gnu::always_inline]] void on_materials_swapped(
        const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x, std::int32_t chunk_y,
        ChunkMaterialPosition a, ChunkMaterialPosition b, WorldMaterialPosition world_a,
        WorldMaterialPosition world_b, std::uint32_t word_a, std::uint32_t word_b) const;
    // Turns a non-empty tile into Empty and fills its empty open cells with random dirt
    // through the view; true when it broke the tile.
    bool break_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                    const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                    std::int64_t tile_y) const override;
    // Masks an unmasked, non-empty tile with all 64 cells standing; a Wood or Stone tile
    // also gets its 64 cells overwritten with the matching mask material. True when it
    // masked the tile.
    bool mask_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                   const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng, std::int64_t tile_x,
                   std::int64_t tile_y) const override;

private:
    // Runs rule(tiles) with the indexed views when tiles are those the hooks were built
    // for, which is always so during the tick.
    template <typename Rule>
    decltype(auto) with_tiles(const ChunkMap<UnsafeTileChunk>& tiles, Rule rule) const {
        if (&tiles == &tile_lookup_.map()) [[likely]] {
            return rule(tile_lookup_);
        }
        return rule(tiles);
    }

    // on_materials_swapped for any coordinates and fullness views: the two changes of the
    // swap as on_material_changed makes them, the tiles first, then the fullness cells.
    [[gnu::noinline]] void on_materials_swapped_anywhere(
        const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x, std::int32_t chunk_y,
        ChunkMaterialPosition a, ChunkMaterialPosition b, WorldMaterialPosition world_a,
        WorldMaterialPosition world_b, std::uint32_t word_a, std::uint32_t word_b) const {
        wear_masks_of_swap(tiles, world_a, world_b, word_a, word_b);
        const OptionalMaterial material_a = std::bit_cast<MaterialCell>(word_a).material();
        const OptionalMaterial material_b = std::bit_cast<MaterialCell>(word_b).material();
        update_fullness(chunk_x, chunk_y, a.x, a.y, MaterialChange::of(material_a, material_b));
        update_fullness(chunk_x, chunk_y, b.x, b.y, MaterialChange::of(material_b, material_a));
    }
    // The mask wear of the two changes of a swap, a then b. Out of line: few swaps move a
    // mask cell.
    [[gnu::noinline]] void wear_masks_of_swap(const ChunkMap<UnsafeTileChunk>& tiles,
                                              WorldMaterialPosition world_a,
                                              WorldMaterialPosition world_b, std::uint32_t word_a,
                                              std::uint32_t word_b) const {
        const OptionalMaterial material_a = std::bit_cast<MaterialCell>(word_a).material();
        const OptionalMaterial material_b = std::bit_cast<MaterialCell>(word_b).material();
        with_tiles(tiles, [&](const auto& views) {
            material_tile_rules::wear_mask(views, world_a.x, world_a.y,
                                           MaterialChange::of(material_a, material_b));
            material_tile_rules::wear_mask(views, world_b.x, world_b.y,
                                           MaterialChange::of(material_b, material_a));
        });
    }
    // What in a material a swap can change outside its two cells, one bit each: wearing a
    // mask, filling space, burning; nothing for none (tag 15). Two swapped materials of the
    // same class change no tile and no fullness cell.
    static constexpr unsigned SWAP_WEARS_MASK = 1;
    static unsigned swap_class(std::uint8_t tag) {
        constexpr std::uint64_t CLASSES = [] {
            std::uint64_t classes = 0;
            for (unsigned tag = 0; tag < 15; ++tag) {
                const bool mask = tag == static_cast<unsigned>(MaterialTag::MaskKeep) ||
                                  tag == static_cast<unsigned>(MaterialTag::FlammableMaskKeep);
                const unsigned bits = (mask ? SWAP_WEARS_MASK : 0) |
                                      ((engine::fullness_tags::FILLING >> tag) & 1) << 1 |
                                      ((engine::fullness_tags::BURNING >> tag) & 1) << 2;
                classes |= std::uint64_t{bits} << (4 * tag);
            }
            return classes;
        }();
        return static_cast<unsigned>(CLASSES >> (4 * (tag & 15u))) & 15u;
    }
    // The fullness coordinate of a chunk-local material coordinate.
    std::uint64_t fullness_position(std::uint64_t c) const {
        return fullness_shift_ >= 0 ? (4 * c) >> fullness_shift_
                                    : engine::to_fullness_position(c, fullness_scale_);
    }
    // Whether the fullness write of a cell could not stop the program: a chunk-local cell,
    // and fullness views that hold the fullness cell of every such cell. Only such writes
    // may be left out.
    bool fullness_write_is_safe(std::uint64_t cell_x, std::uint64_t cell_y) const {
        return fullness_views_hold_chunks_ && cell_x < MATERIAL_CHUNK_SIZE &&
               cell_y < MATERIAL_CHUNK_SIZE;
    }
    // Whether a change may leave out its fullness write: it changes nothing there.
    bool may_skip_fullness(std::uint64_t cell_x, std::uint64_t cell_y,
                           MaterialChange change) const {
        return fullness_write_is_safe(cell_x, cell_y) && !engine::changes_fullness(change);
    }
    // update_fullness, with the view found through the table.
    [[gnu::always_inline]] void update_fullness(std::int32_t chunk_x, std::int32_t chunk_y,
                                                std::uint64_t cell_x, std::uint64_t cell_y,
                                                MaterialChange change) const {
        if (may_skip_fullness(cell_x, cell_y, change)) {
            return;
        }
        if (const engine::UnsafeFullnessChunk* view =
                fullness_lookup_.lookup({chunk_x, chunk_y})) {
            view->on_material_change(fullness_position(cell_x), fullness_position(cell_y), change);
        }
    }

    ChunkMap<engine::UnsafeFullnessChunk> fullness_;
    ChunkLookup<engine::UnsafeFullnessChunk> fullness_lookup_;
    std::uint64_t fullness_scale_;
    // The shift that to_fullness_position does for a valid scale; -1 for a scale it stops
    // the program for.
    int fullness_shift_ = -1;
    bool fullness_views_hold_chunks_ = false;
    ChunkLookup<UnsafeTileChunk> tile_lookup_;
};

inline void TickTimeMaterialHooks::on_material_placed(const ChunkMap<UnsafeTileChunk>&,
                                                      std::int32_t, std::int32_t, std::uint64_t,
                                                      std::uint64_t, OptionalMaterial) const {}

inline void TickTimeMaterialHooks::on_material_changed(const ChunkMap<UnsafeTileChunk>& tiles,
                                                       std::int32_t chunk_x, std::int32_t chunk_y,
                                                       std::uint64_t cell_x, std::uint64_t cell_y,
                                                       std::int64_t world_x, std::int64_t world_y,
                                                       MaterialChange change) const {
    // Both writes go through raw views without a lock. The tile is the one over the changed
    // cell (its neighbours too, when it goes) and the fullness cell covers at most that
    // tile's 8 x 8 cells. A job changes cells at most 10 cells outside its 64 x 64 block, and
    // the blocks of one phase have a whole block between them, so the tiles and fullness
    // cells of two jobs of a phase are always several tiles apart.
    with_tiles(tiles, [&](const auto& views) {
        material_tile_rules::wear_mask(views, world_x, world_y, change);
    });
    update_fullness(chunk_x, chunk_y, cell_x, cell_y, change);
}

inline void TickTimeMaterialHooks::on_materials_swapped(
    const ChunkMap<UnsafeTileChunk>& tiles, std::int32_t chunk_x, std::int32_t chunk_y,
    ChunkMaterialPosition a, ChunkMaterialPosition b, WorldMaterialPosition world_a,
    WorldMaterialPosition world_b, std::uint32_t word_a, std::uint32_t word_b) const {
    // Coordinates below the chunk size, as a chunk's own swaps have, keep every fullness
    // write that may be left out or made without a bounds test in range.
    if (!fullness_views_hold_chunks_ ||
        (a.x | a.y | b.x | b.y) >= MATERIAL_CHUNK_SIZE) [[unlikely]] {
        on_materials_swapped_anywhere(tiles, chunk_x, chunk_y, a, b, world_a, world_b, word_a,
                                      word_b);
        return;
    }
    const std::uint8_t tag_a = MaterialCell::tag_of(word_a);
    const std::uint8_t tag_b = MaterialCell::tag_of(word_b);
    const unsigned differ = swap_class(tag_a) ^ swap_class(tag_b);
    if (differ == 0) [[likely]] {
        return;
    }
    if ((differ & SWAP_WEARS_MASK) != 0) [[unlikely]] {
        wear_masks_of_swap(tiles, world_a, world_b, word_a, word_b);
    }
    // Unlocked as in on_material_changed.
    const std::uint64_t a_x = (4 * a.x) >> fullness_shift_;
    const std::uint64_t a_y = (4 * a.y) >> fullness_shift_;
    const std::uint64_t b_x = (4 * b.x) >> fullness_shift_;
    const std::uint64_t b_y = (4 * b.y) >> fullness_shift_;
    if ((differ & ~SWAP_WEARS_MASK) == 0 || (a_x == b_x && a_y == b_y)) {
        return;
    }
    if (const engine::UnsafeFullnessChunk* view = fullness_lookup_.lookup({chunk_x, chunk_y})) {
        FullnessCell* const cells = view->cells.data();
        engine::apply_tag_change(cells[a_x + a_y * view->size], tag_a, tag_b);
        engine::apply_tag_change(cells[b_x + b_y * view->size], tag_b, tag_a);
    }
}

inline bool TickTimeMaterialHooks::is_open(const ChunkMap<UnsafeTileChunk>& tiles,
                                           std::int64_t world_x, std::int64_t world_y) const {
    return with_tiles(tiles, [&](const auto& views) {
        return material_tile_rules::is_open(views, world_x, world_y);
    });
}

inline std::uint8_t TickTimeMaterialHooks::tile_kind_at(const ChunkMap<UnsafeTileChunk>& tiles,
                                                        std::int64_t world_x,
                                                        std::int64_t world_y) const {
    return with_tiles(tiles, [&](const auto& views) {
        return material_tile_rules::tile_kind_at(views, world_x, world_y);
    });
}

}  // namespace quarnelis::engine
