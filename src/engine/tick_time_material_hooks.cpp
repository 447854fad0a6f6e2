#include "engine/tick_time_material_hooks.hpp"

#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/material_tile_rules.hpp"
#include "engine/unsafe_tile_chunk.hpp"

#include <bit>
#include <utility>

namespace quarnelis::engine {

namespace {

using material_tile_rules::CELLS_PER_TILE;

// Writes one material per cell of a tile, rows outer, through the job's view; next() gives
// each cell's material. A tile lies wholly inside one chunk, the view's.
template <typename Next>
void fill_tile(const TickTimeMaterialHooks& hooks, const ChunkMap<UnsafeTileChunk>& tiles,
               DirtyGrid& grid, const UnsafeMaterialChunk& chunk, std::int64_t tile_x,
               std::int64_t tile_y, bool keep_occupied, Next next) {
    const ChunkMaterialPosition first = world_to_chunk_material_position(
        {CELLS_PER_TILE * tile_x, CELLS_PER_TILE * tile_y}, chunk.origin);
    for (std::uint64_t y = first.y; y < first.y + CELLS_PER_TILE; ++y) {
        for (std::uint64_t x = first.x; x < first.x + CELLS_PER_TILE; ++x) {
            chunk.place_material(hooks, tiles, grid, x, y, next(), keep_occupied);
        }
    }
}

}  // namespace

TickTimeMaterialHooks::TickTimeMaterialHooks(
    ChunkMap<engine::UnsafeFullnessChunk> fullness, std::uint64_t fullness_scale,
    const ChunkMap<UnsafeTileChunk>& tiles)
    : fullness_(std::move(fullness)),
      fullness_lookup_(fullness_),
      fullness_scale_(fullness_scale),
      tile_lookup_(tiles) {
    const std::uint64_t scale = fullness_scale;
    if (scale == 0 || (scale & (scale - 1)) != 0 || scale > 32) {
        return;
    }
    fullness_shift_ = 5 - std::countr_zero(scale);
    // Every chunk-local cell's fullness cell lies in a view of size s when its coordinates
    // stay below s and s x s cells are there.
    const std::uint64_t last = (4 * (MATERIAL_CHUNK_SIZE - 1)) >> fullness_shift_;
    fullness_views_hold_chunks_ = true;
    for (auto [position, view] : fullness_) {
        if (last >= view.size || view.cells.size() / view.size < view.size) {
            fullness_views_hold_chunks_ = false;
        }
    }
}

const UnsafeTileChunk* TickTimeMaterialHooks::tile_view_over(
    const ChunkMap<UnsafeTileChunk>& tiles, ChunkPosition position,
    WorldMaterialPosition material_origin) const {
    if (&tiles != &tile_lookup_.map()) {
        return nullptr;
    }
    // With this origin, a cell at chunk-local (x, y) lies under tile (x / 8, y / 8) of the
    // view, which is the tile tile_at finds for it.
    const UnsafeTileChunk* view = tile_lookup_.lookup(position);
    const WorldTilePosition first{material_origin.x / CELLS_PER_TILE,
                                  material_origin.y / CELLS_PER_TILE};
    return view != nullptr && view->origin == first ? view : nullptr;
}

bool TickTimeMaterialHooks::break_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                       const UnsafeMaterialChunk& chunk, ChaCha12Rng& rng,
                                       std::int64_t tile_x, std::int64_t tile_y) const {
    const Tile* tile = tile_at(tiles, tile_x, tile_y);
    if (tile == nullptr || tile->tile_type.kind == TileKind::Empty) {
        return false;
    }
    // The tile lies over or beside a cell of the calling job, so no other job of the phase
    // comes near it or the neighbours that restyling rewrites (see on_material_changed).
    set_tile(tiles, TileKind::Empty, tile_x, tile_y);
    fill_tile(*this, tiles, grid, chunk, tile_x, tile_y, true,
              [&rng] { return random_material(MaterialKind::Dirt, rng); });
    return true;
}

bool TickTimeMaterialHooks::mask_tile(const ChunkMap<UnsafeTileChunk>& tiles, DirtyGrid& grid,
                                      const UnsafeMaterialChunk& chunk, ChaCha12Rng&,
                                      std::int64_t tile_x, std::int64_t tile_y) const {
    const Tile* tile = tile_at(tiles, tile_x, tile_y);
    if (tile == nullptr || tile->masked.is_masked() || tile->tile_type.kind == TileKind::Empty) {
        return false;
    }
    const TileKind kind = tile->tile_type.kind;
    // Unlocked like break_tile: the tile belongs to the calling job for this phase.
    set_full_mask(tiles, tile_x, tile_y);
    const std::optional<Material> mask = material_tile_rules::mask_material(kind);
    if (!mask) {
        return true;
    }
    fill_tile(*this, tiles, grid, chunk, tile_x, tile_y, false, [&mask] { return *mask; });
    return true;
}

}  // namespace quarnelis::engine
