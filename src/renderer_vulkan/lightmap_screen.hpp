#pragma once

#include "engine/chunk_map.hpp"
#include "engine/fullness.hpp"
#include "engine/perf.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/world_tile_position.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quarnelis::renderer_vulkan {

// Light cells per tile side, indexed by quality (0, 1, 2). A light cell covers the same
// area as one fullness cell of the same quality.
inline constexpr std::array<std::uint64_t, 3> LIGHT_SCALES{1, 2, 4};

// Tiles of margin on every side of the shown area, so that light from that far outside the
// view still reaches it.
inline constexpr std::uint64_t LIGHT_MARGIN_TILES = 10;

// The tile offset of a light-cell coordinate: light cell `cell` lies in the tile `cell /
// scale` tiles from the map's origin.
constexpr std::uint64_t light_position(std::uint64_t cell, std::uint64_t scale) {
    return cell / scale;
}

// How light passes through one light cell.
struct LightCell {
    enum class Kind : std::uint64_t {
        Open = 0,     // the open-air falloff
        Solid = 1,    // the solid falloff
        Partial = 2,  // filled in part with material: fades by `ratio`, green and red faster
    };

    Kind kind = Kind::Open;
    double ratio = 0.0;  // Partial only: fullness count / material cells of the light cell

    friend constexpr bool operator==(const LightCell&, const LightCell&) = default;
};

// Red, green, blue.
using LightRgb = std::array<std::uint8_t, 3>;

// The light of the world area around the view, one RGB value per light cell, computed on
// the processor once per frame: sunlight where nothing covers a cell, torches, the glow of
// burning material, then spread by two propagations of four sweeps each, fading by the
// kind of every cell that the light leaves.
//
// The map is (tiles across + 20) x s by (tiles down + 20) x s cells (s = 1, 2 or 4 by
// quality); cell (i, j) lies in world tile (origin.x + i / s, origin.y + j / s) at index
// i + j width.
class LightmapScreen {
public:
    // All black and Open. A quality other than 0, 1 or 2 stops the program.
    LightmapScreen(std::uint64_t tiles_across, std::uint64_t tiles_down, std::uint8_t quality,
                   std::int64_t origin_x, std::int64_t origin_y);

    // Recomputes every cell for the current origin from the world's tiles, walls and
    // fullness grids (which must be of this map's quality), timed by "scan", "prop1" and
    // "prop2". Cells over chunks that a map does not hold are open sky.
    void compute(const engine::ChunkMap<engine::TileChunk>& tiles,
                 const engine::ChunkMap<engine::WallChunk>& walls, const engine::FullnessMap& fullness);

    // The first step of compute: every cell's own light and kind, rows in parallel.
    void scan(const engine::ChunkMap<engine::TileChunk>& tiles,
              const engine::ChunkMap<engine::WallChunk>& walls, const engine::FullnessMap& fullness);
    // One propagation: every row swept both ways, then every column; each step in parallel.
    void propagate();

    // Row j left to right, then right to left.
    void propagate_row(std::size_t j);
    // Column i downward, then upward.
    void propagate_column(std::size_t i);
    // One sweep over the cells first, first + step, ..., last (step +1, -1, +width or
    // -width) with the scale s: each cell becomes the larger of its own value and the light
    // carried to it, which fades by the kind of each cell it leaves. A Partial ratio outside
    // 0..1 stops the program.
    void scan_line(std::size_t first, std::size_t last, std::ptrdiff_t step, std::uint64_t s);

    // The shown area without the margins: (width - 20 s) x (height - 20 s) cells.
    std::uint64_t inner_width() const { return width - 2 * margin_cells(); }
    std::uint64_t inner_height() const { return height - 2 * margin_cells(); }
    // Writes the inner area row by row into texels of 32 bits, red in the lowest byte, then
    // green, blue and alpha 255. A span of another size than inner_width() x inner_height()
    // stops the program.
    void copy_inner(std::span<std::uint32_t> texels) const;

    std::uint64_t scale() const { return LIGHT_SCALES[quality]; }

    std::vector<LightRgb> light;
    std::vector<LightCell> cells;
    std::uint64_t width;
    std::uint64_t height;
    engine::WorldTilePosition origin;
    engine::PerfCounter scan_counter{"scan"};
    engine::PerfCounter prop1_counter{"prop1"};
    engine::PerfCounter prop2_counter{"prop2"};
    std::uint8_t quality;

private:
    // The cells of the chunks under one chunk position; null where a map holds none.
    struct ChunkCells {
        const engine::Tile* tiles = nullptr;
        const engine::Wall* walls = nullptr;
        const engine::FullnessCell* fullness = nullptr;
    };

    std::uint64_t margin_cells() const { return LIGHT_MARGIN_TILES * scale(); }

    void look_up_chunks(const engine::ChunkMap<engine::TileChunk>& tiles,
                        const engine::ChunkMap<engine::WallChunk>& walls,
                        const engine::FullnessMap& fullness);
    // Row j's own light and kinds, from the chunks that look_up_chunks found.
    void build_light_input(std::size_t j);

    // The chunks under the map, found once per scan: chunk_columns_ x chunk_rows_ of them
    // from first_chunk_, row by row.
    std::vector<ChunkCells> chunks_;
    engine::ChunkPosition first_chunk_;
    std::size_t chunk_columns_ = 0;
    std::size_t chunk_rows_ = 0;
};

}  // namespace quarnelis::renderer_vulkan
