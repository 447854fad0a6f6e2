/*
 * Runs the tile operations over the raw per-tick views, writing through a const map because
 * UnsafeSlice hands out writable cells. The difference from the tile-map forms is the cell check:
 * an index beyond a view stops the program here, where the tile map returns null.
 */
#include "engine/unsafe_tile_chunk.hpp"

#include "engine/autotile.hpp"

namespace quarnelis::engine {

Tile* tile_at(const ChunkMap<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y) {
    const UnsafeTileChunk* view = views.get(x, y);
    if (view == nullptr) {
        return nullptr;
    }
    const auto [lx, ly] = world_to_chunk_tile_position({x, y}, view->origin);
    // at() stops the program when a view's origin does not cover (x, y).
    return &view->tiles.at(lx + static_cast<std::uint64_t>(TILE_CHUNK_SIZE) * ly);
}

bool set_tile(const ChunkMap<UnsafeTileChunk>& views, TileKind kind, std::int64_t x,
              std::int64_t y) {
    return autotile::set_tile(views, kind, x, y);
}

bool set_tile(const ChunkLookup<UnsafeTileChunk>& views, TileKind kind, std::int64_t x,
              std::int64_t y) {
    return autotile::set_tile(views, kind, x, y);
}

void update_tile_style(const ChunkMap<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y) {
    autotile::update_tile_style(views, x, y);
}

void set_full_mask(const ChunkMap<UnsafeTileChunk>& views, std::int64_t x, std::int64_t y) {
    if (Tile* tile = tile_at(views, x, y)) {
        // Amount(64) means all 64 mask cells of the tile are standing.
        tile->masked = Masked::amount(64);
    }
}

}  // namespace quarnelis::engine
