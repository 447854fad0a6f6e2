#include "renderer_vulkan/lightmap_screen.hpp"

#include "engine/fatal.hpp"
#include "engine/worker_pool.hpp"

#include <algorithm>

namespace quarnelis::renderer_vulkan {

namespace {

using engine::FullnessCell;
using engine::TileKind;

constexpr LightRgb SKY_LIGHT{255, 255, 255};
constexpr LightRgb TORCH_LIGHT{255, 219, 143};
constexpr LightRgb NO_LIGHT{0, 0, 0};

// A light cell's falloff factor is 1 + loss / s. The open-air loss is the double that
// 0.9 - 1.0 gives (-0.09999999999999998), not -0.1.
constexpr double OPEN_LOSS = 0.9 - 1.0;
constexpr double SOLID_LOSS = -0.4;

// Material cells per tile.
constexpr std::uint64_t TILE_MATERIAL_CELLS = 64;

constexpr std::uint32_t OPAQUE_ALPHA = 0xFF000000u;

// A fullness light sum is a signed 32-bit total that broken bookkeeping can drive below
// zero: it adds 0 to 255 to the base, saturating at 255.
std::uint8_t add_light(std::uint8_t base, std::int32_t sum) {
    return static_cast<std::uint8_t>(
        std::min<std::int32_t>(255, base + std::clamp<std::int32_t>(sum, 0, 255)));
}

// The light that travels on from a cell: its own value where that is brighter than the
// light carried to it, else the carried light.
double brighter(double carried, std::uint8_t own) {
    const double value = own;
    return value > carried ? value : carried;
}

// Writes the own light of a light cell and gives its kind, from its tile, its wall and
// its fullness cell; c is the number of material cells in a light cell.
LightCell classify(engine::Tile tile, engine::Wall wall, const FullnessCell& fullness,
                   std::uint64_t c, LightRgb& light) {
    const TileKind kind = tile.tile_type.kind;
    const bool more_than_half_full = fullness.count > c / 2;
    // A masked tile has turned into material; only its fullness can cover it.
    const bool covered = (kind != TileKind::Empty && !tile.masked.is_masked()) ||
                         wall.wall_id != 0 || more_than_half_full;
    LightRgb base = NO_LIGHT;
    LightCell cell;
    if (!covered) {
        base = SKY_LIGHT;
    } else if (kind == TileKind::Empty) {
        if (more_than_half_full) {
            cell = {LightCell::Kind::Partial,
                    static_cast<double>(fullness.count) / static_cast<double>(c)};
        }
    } else if (kind == TileKind::Torch) {
        base = TORCH_LIGHT;
    } else {
        cell.kind = LightCell::Kind::Solid;
    }
    for (std::size_t channel = 0; channel < 3; ++channel) {
        light[channel] = add_light(base[channel], fullness.light[channel]);
    }
    return cell;
}

}  // namespace

LightmapScreen::LightmapScreen(std::uint64_t tiles_across, std::uint64_t tiles_down,
                               std::uint8_t quality, std::int64_t origin_x, std::int64_t origin_y)
    : origin{origin_x, origin_y}, quality(quality) {
    if (quality >= LIGHT_SCALES.size()) {
        fatal("light map quality must be 0, 1 or 2, not {}", quality);
    }
    width = (tiles_across + 2 * LIGHT_MARGIN_TILES) * scale();
    height = (tiles_down + 2 * LIGHT_MARGIN_TILES) * scale();
    light.assign(width * height, NO_LIGHT);
    cells.assign(width * height, LightCell{});
}

void LightmapScreen::compute(const engine::ChunkMap<engine::TileChunk>& tiles,
                             const engine::ChunkMap<engine::WallChunk>& walls,
                             const engine::FullnessMap& fullness) {
    scan_counter.start();
    scan(tiles, walls, fullness);
    scan_counter.stop();
    prop1_counter.start();
    propagate();
    prop1_counter.stop();
    prop2_counter.start();
    propagate();
    prop2_counter.stop();
}

void LightmapScreen::scan(const engine::ChunkMap<engine::TileChunk>& tiles,
                          const engine::ChunkMap<engine::WallChunk>& walls,
                          const engine::FullnessMap& fullness) {
    look_up_chunks(tiles, walls, fullness);
    // Each job writes only its own row of light and cells; the chunks it reads do not
    // change while the jobs run.
    engine::for_each_parallel(height, [this](std::size_t j) { build_light_input(j); });
}

void LightmapScreen::propagate() {
    // A row job reads and writes only its own row of light, a column job only its own
    // column (neighbouring columns share cache lines, never bytes), and cells is only read;
    // the column step starts after every row job is done.
    engine::for_each_parallel(height, [this](std::size_t j) { propagate_row(j); });
    engine::for_each_parallel(width, [this](std::size_t i) { propagate_column(i); });
}

void LightmapScreen::propagate_row(std::size_t j) {
    const std::size_t first = j * width;
    const std::size_t last = first + width - 1;
    scan_line(first, last, 1, scale());
    scan_line(last, first, -1, scale());
}

void LightmapScreen::propagate_column(std::size_t i) {
    const std::size_t last = i + (height - 1) * width;
    const auto step = static_cast<std::ptrdiff_t>(width);
    scan_line(i, last, step, scale());
    scan_line(last, i, -step, scale());
}

void LightmapScreen::scan_line(std::size_t first, std::size_t last, std::ptrdiff_t step,
                               std::uint64_t s) {
    const double open = 1.0 + OPEN_LOSS / static_cast<double>(s);
    const double solid = 1.0 + SOLID_LOSS / static_cast<double>(s);
    const std::ptrdiff_t count =
        (static_cast<std::ptrdiff_t>(last) - static_cast<std::ptrdiff_t>(first)) / step + 1;

    // The light carried along the line, per channel: a cell's value becomes the larger of
    // its own value and the floor of the carried light, and the carried light restarts at
    // the cell's value where that is brighter, then fades by the cell's kind. The carried
    // light starts at a byte and fades by factors of at most 1, so it stays within 0..255
    // and its floor is its truncation; and since a cell's value is a whole number, it
    // exceeds that floor exactly when it exceeds the carried light itself. A channel that
    // has faded below 1 carries 0, so it changes nothing until a brighter cell restarts
    // it, and no flag needs to mark it as done. The falloff and the carried light are
    // chosen without branches: kinds and restarts change at any cell.
    constexpr std::size_t PARTIAL = static_cast<std::size_t>(LightCell::Kind::Partial);
    // Indexed by kind; the Partial entries are set per cell, and the fourth only keeps a
    // masked index within the table.
    double red_green_falloffs[4] = {open, solid, 0.0, open};
    double blue_falloffs[4] = {open, solid, 0.0, open};
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    // Local pointers: the byte stores below may alias anything, which would otherwise make
    // the compiler reload the vectors' data pointers for every cell.
    LightRgb* const values = light.data();
    const LightCell* const kinds = cells.data();
    auto index = static_cast<std::ptrdiff_t>(first);
    for (std::ptrdiff_t n = 0; n < count; ++n, index += step) {
        LightRgb& value = values[index];
        const LightCell cell = kinds[index];
        const auto kind = static_cast<std::size_t>(cell.kind) & 3;
        const bool partial = cell.kind == LightCell::Kind::Partial;
        if (partial & !(cell.ratio >= 0.0 && cell.ratio <= 1.0)) [[unlikely]] {
            fatal(cell.ratio >= 0.0 ? "assertion failed: fullness <= 1.0"
                                    : "assertion failed: fullness >= 0.0");
        }
        red_green_falloffs[PARTIAL] = 0.98 - 0.1 * cell.ratio;
        blue_falloffs[PARTIAL] = 1.0 - 0.1 * cell.ratio;
        const double red_green_falloff = red_green_falloffs[kind];
        const double blue_falloff = blue_falloffs[kind];
        const std::uint8_t own_red = value[0];
        const std::uint8_t own_green = value[1];
        const std::uint8_t own_blue = value[2];
        const std::uint8_t lit_red = std::max(own_red, static_cast<std::uint8_t>(red));
        const std::uint8_t lit_green = std::max(own_green, static_cast<std::uint8_t>(green));
        const std::uint8_t lit_blue = std::max(own_blue, static_cast<std::uint8_t>(blue));
        // Stored only when it changed: the jobs of a column step sweep neighbouring
        // columns, which share cache lines, and a store to every cell would make their
        // cores fight over each line.
        if (((lit_red ^ own_red) | (lit_green ^ own_green) | (lit_blue ^ own_blue)) != 0) {
            value = {lit_red, lit_green, lit_blue};
        }
        red = brighter(red, own_red) * red_green_falloff;
        green = brighter(green, own_green) * red_green_falloff;
        blue = brighter(blue, own_blue) * blue_falloff;
    }
}

void LightmapScreen::copy_inner(std::span<std::uint32_t> texels) const {
    const std::uint64_t columns = inner_width();
    const std::uint64_t rows = inner_height();
    if (texels.size() != columns * rows) {
        fatal("The light texels hold {} texels, the inner light map {} x {}", texels.size(),
              columns, rows);
    }
    const std::uint64_t margin = margin_cells();
    // Each job writes only its own row of texels and reads only light.
    engine::for_each_parallel(rows, [&](std::size_t row) {
        const LightRgb* source = light.data() + (margin + row) * width + margin;
        std::uint32_t* target = texels.data() + row * columns;
        for (std::uint64_t column = 0; column < columns; ++column) {
            const LightRgb rgb = source[column];
            target[column] = OPAQUE_ALPHA | std::uint32_t{rgb[0]} | std::uint32_t{rgb[1]} << 8 |
                             std::uint32_t{rgb[2]} << 16;
        }
    });
}

void LightmapScreen::look_up_chunks(const engine::ChunkMap<engine::TileChunk>& tiles,
                                    const engine::ChunkMap<engine::WallChunk>& walls,
                                    const engine::FullnessMap& fullness) {
    const std::uint64_t s = scale();
    const auto last_tile_x = origin.x + static_cast<std::int64_t>(width / s) - 1;
    const auto last_tile_y = origin.y + static_cast<std::int64_t>(height / s) - 1;
    first_chunk_ = engine::tile_chunk_key(origin.x, origin.y);
    const engine::ChunkPosition last_chunk = engine::tile_chunk_key(last_tile_x, last_tile_y);
    chunk_columns_ = static_cast<std::size_t>(last_chunk.x - first_chunk_.x) + 1;
    chunk_rows_ = static_cast<std::size_t>(last_chunk.y - first_chunk_.y) + 1;
    chunks_.assign(chunk_columns_ * chunk_rows_, ChunkCells{});

    const std::uint64_t fullness_size = engine::TILE_CHUNK_SIZE * s;
    for (std::size_t row = 0; row < chunk_rows_; ++row) {
        for (std::size_t column = 0; column < chunk_columns_; ++column) {
            const engine::ChunkPosition key{first_chunk_.x + static_cast<std::int32_t>(column),
                                            first_chunk_.y + static_cast<std::int32_t>(row)};
            const engine::TileChunk* tile_chunk = tiles.lookup(key);
            const engine::WallChunk* wall_chunk = walls.lookup(key);
            const engine::FullnessChunk* fullness_chunk = fullness.lookup(key);
            if (tile_chunk == nullptr || wall_chunk == nullptr || fullness_chunk == nullptr) {
                continue;
            }
            if (tile_chunk->tiles.size() != engine::TILE_CHUNK_CELLS ||
                wall_chunk->walls.size() != engine::TILE_CHUNK_CELLS ||
                fullness_chunk->size != fullness_size ||
                fullness_chunk->cells.size() != fullness_size * fullness_size) {
                fatal("The light map of quality {} cannot read the chunks at {}: {} tiles, {} "
                      "walls, {} fullness cells of size {}",
                      quality, key, tile_chunk->tiles.size(), wall_chunk->walls.size(),
                      fullness_chunk->cells.size(), fullness_chunk->size);
            }
            chunks_[column + row * chunk_columns_] = {
                tile_chunk->tiles.data(), wall_chunk->walls.data(), fullness_chunk->cells.data()};
        }
    }
}

void LightmapScreen::build_light_input(std::size_t j) {
    const std::uint64_t s = scale();
    const std::uint64_t c = TILE_MATERIAL_CELLS / (s * s);
    const std::uint64_t tiles_across = width / s;
    const std::uint64_t fullness_size = engine::TILE_CHUNK_SIZE * s;

    const std::int64_t tile_y = origin.y + static_cast<std::int64_t>(light_position(j, s));
    const engine::ChunkPosition row_chunk = engine::tile_chunk_key(origin.x, tile_y);
    const auto local_y = static_cast<std::uint64_t>(tile_y - row_chunk.y * engine::TILE_CHUNK_SIZE);
    const std::uint64_t fullness_y = local_y * s + j % s;
    const ChunkCells* chunk_row =
        chunks_.data() + static_cast<std::size_t>(row_chunk.y - first_chunk_.y) * chunk_columns_;
    LightRgb* light_row = light.data() + j * width;
    LightCell* cell_row = cells.data() + j * width;

    // One segment per chunk that the row crosses; t counts tiles from the origin.
    std::uint64_t t = 0;
    while (t < tiles_across) {
        const std::int64_t tile_x = origin.x + static_cast<std::int64_t>(t);
        const std::int32_t chunk_x = engine::tile_chunk_key(tile_x, tile_y).x;
        const auto first_local_x =
            static_cast<std::uint64_t>(tile_x - chunk_x * engine::TILE_CHUNK_SIZE);
        const std::uint64_t segment_end = std::min(
            tiles_across, t + static_cast<std::uint64_t>(engine::TILE_CHUNK_SIZE) - first_local_x);
        const ChunkCells& chunk = chunk_row[chunk_x - first_chunk_.x];
        if (chunk.tiles == nullptr) {
            // Beyond the world: open sky, so that nothing from an earlier frame stays.
            std::fill(light_row + t * s, light_row + segment_end * s, SKY_LIGHT);
            std::fill(cell_row + t * s, cell_row + segment_end * s, LightCell{});
            t = segment_end;
            continue;
        }
        const engine::Tile* tile_row = chunk.tiles + engine::TILE_CHUNK_SIZE * local_y;
        const engine::Wall* wall_row = chunk.walls + engine::TILE_CHUNK_SIZE * local_y;
        const FullnessCell* fullness_row = chunk.fullness + fullness_y * fullness_size;
        for (std::uint64_t local_x = first_local_x; t < segment_end; ++t, ++local_x) {
            const engine::Tile tile = tile_row[local_x];
            const engine::Wall wall = wall_row[local_x];
            for (std::uint64_t sub = 0; sub < s; ++sub) {
                const std::uint64_t i = t * s + sub;
                const LightCell cell =
                    classify(tile, wall, fullness_row[local_x * s + sub], c, light_row[i]);
                // Written only when it changed, which is rare from frame to frame: every
                // propagation job reads the kinds, and an unchanged cache line stays in
                // each worker's cache.
                if (cell_row[i] != cell) {
                    cell_row[i] = cell;
                }
            }
        }
    }
}

}  // namespace quarnelis::renderer_vulkan
