// Composes scenes from the game's art the way the game draws them, to look at by eye:
// the background at five pixels per texel, then walls (64 x 64 frames centred on their
// tiles, later cells over earlier ones), torches, the player, the other tiles.
//   preview-sprites FOLDER
// writes surface.png and caves.png (the start world around the spawn point and below it)
// and shapes.png (a hand-made map with every kind of edge).

#include "engine/chunk_map.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/world_gen.hpp"
#include "sprite_art/mountain_background.hpp"
#include "sprite_art/player_sheet.hpp"
#include "sprite_art/png_file.hpp"
#include "sprite_art/tile_shape.hpp"
#include "sprite_art/tile_strips.hpp"
#include "sprite_art/torch_strip.hpp"
#include "sprite_art/wall_strip.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

using namespace quarnelis::engine;
using namespace quarnelis::sprite_art;

constexpr std::uint64_t WORLD_SEED = 1251252;
constexpr int BACKGROUND_SCALE = 5;

struct Art {
    Image background = draw_mountain_background();
    // By tile kind 1 to 5.
    std::array<Image, 5> tiles = {draw_dirt_strip(), draw_grass_strip(), draw_wood_strip(),
                                  draw_stone_strip(), draw_torch_strip()};
    Image walls = draw_dirt_wall_strip();
    Image player = draw_player_sheet();
};

struct World {
    ChunkMap<TileChunk> tiles{tile_chunk_key};
    ChunkMap<WallChunk> walls{tile_chunk_key};
};

void blend_frame(Image& scene, const Image& strip, int column, int size, int x, int y) {
    scene.blend_image(strip.crop(column * size, 0, size, strip.height()), x, y);
}

// The view from world tile (x0, y0), width x height tiles; a player body with its top-left
// corner at world pixel (player_x, player_y) unless player_x is negative.
Image render(const Art& art, World& world, std::int64_t x0, std::int64_t y0, int width, int height,
             std::int64_t player_x = -1, std::int64_t player_y = 0) {
    Image scene(width * TILE_SIZE, height * TILE_SIZE);
    for (int y = 0; y < scene.height(); ++y) {
        for (int x = 0; x < scene.width(); ++x) {
            scene.set(x, y,
                      art.background.at(x / BACKGROUND_SCALE % BACKGROUND_WIDTH,
                                        y / BACKGROUND_SCALE % BACKGROUND_HEIGHT));
        }
    }
    // One cell more on every side, for the margins of walls just outside the view.
    for (int j = -1; j <= height; ++j) {
        for (int i = -1; i <= width; ++i) {
            const Wall* wall = wall_at(world.walls, x0 + i, y0 + j);
            if (wall != nullptr && wall->wall_id != 0) {
                blend_frame(scene, art.walls, wall->style, WALL_FRAME_SIZE,
                            i * TILE_SIZE - WALL_MARGIN, j * TILE_SIZE - WALL_MARGIN);
            }
        }
    }
    const auto draw_tiles = [&](bool torches) {
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                const Tile* tile = tile_at(world.tiles, x0 + i, y0 + j);
                if (tile == nullptr || tile->tile_type.kind == TileKind::Empty ||
                    (tile->tile_type.kind == TileKind::Torch) != torches) {
                    continue;
                }
                const auto kind = static_cast<std::size_t>(tile->tile_type.kind);
                blend_frame(scene, art.tiles[kind - 1], tile->style, TILE_SIZE, i * TILE_SIZE,
                            j * TILE_SIZE);
            }
        }
    };
    draw_tiles(true);
    if (player_x >= 0) {
        scene.blend_image(art.player.crop(0, 0, PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE),
                          static_cast<int>(player_x - x0 * TILE_SIZE) - PLAYER_BODY_X,
                          static_cast<int>(player_y - y0 * TILE_SIZE) - PLAYER_BODY_Y);
    }
    draw_tiles(false);
    return scene;
}

// A hand-made map. Tiles: x ground (dirt, or grass where world generation would grow it),
// w wood, s stone, T a torch, < and > torches leaning on a wall to their left and right.
// Walls: #.
constexpr std::array<std::string_view, 14> SHAPE_TILES = {
    "..................................................",
    "..................................................",
    "...x.....xxx.........www.......sss.......s........",
    ".........xxx.........w.w......ssss................",
    "..xxx....xxx.........www.......s.s.......ww.......",
    "..xxx.................w..........ss...............",
    "....................www.....s.........T...........",
    "....xxxx.........s<...>w....s.....................",
    "xxxxxxxxxxxx.........www......xx....T....x........",
    "xxxxxxxxxxxxxx....xxxxxx....xxxxxx.....xxxx..x.xxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxx.....xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxx.....xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
};
constexpr std::array<std::string_view, 14> SHAPE_WALLS = {
    "..................................................",
    "..................########..........#####.........",
    "..................#......#..........#...#.........",
    "..................#.####.#..........#.#.#.........",
    "..................#.#..#.#..........#####.........",
    "..................#.####.#...........#............",
    "..................########..........###...........",
    "..................................................",
    "..................................................",
    "..............##########..........................",
    ".............############.........................",
    "............##############........................",
    "............##############........................",
    "............##############........................",
};

World shapes_world() {
    World world;
    world.tiles.insert({0, 0}, TileChunk({0, 0}));
    world.walls.insert({0, 0}, WallChunk({0, 0}));
    // Offset from the chunk's edge, so that every tile has neighbours in the chunk.
    constexpr int OFFSET = 4;
    for (int x = 0; x < static_cast<int>(SHAPE_TILES[0].size()); ++x) {
        for (int y = 0; y < static_cast<int>(SHAPE_TILES.size()); ++y) {
            const std::int64_t wx = x + OFFSET;
            const std::int64_t wy = y + OFFSET;
            if (SHAPE_WALLS[y][x] == '#') {
                set_wall(world.walls, 1, wx, wy);
            }
            switch (SHAPE_TILES[y][x]) {
                case 'x': {
                    // As world generation grows grass, column by column from the top.
                    const bool open_above =
                        tile_at(world.tiles, wx, wy - 1)->tile_type.kind == TileKind::Empty;
                    const bool grass = open_above || grass_corner_rule(world.tiles, wx, wy);
                    set_tile(world.tiles, grass ? TileKind::Grass : TileKind::Dirt, wx, wy);
                    if (grass &&
                        tile_at(world.tiles, wx - 1, wy)->tile_type.kind == TileKind::Dirt &&
                        grass_corner_rule(world.tiles, wx - 1, wy)) {
                        set_tile(world.tiles, TileKind::Grass, wx - 1, wy);
                    }
                    break;
                }
                case 'w':
                    set_tile(world.tiles, TileKind::Wood, wx, wy);
                    break;
                case 's':
                    set_tile(world.tiles, TileKind::Stone, wx, wy);
                    break;
                case 'T':
                case '<':
                case '>': {
                    set_tile(world.tiles, TileKind::Torch, wx, wy);
                    const auto attachment =
                        SHAPE_TILES[y][x] == 'T'
                            ? TorchAttachment::Alone
                            : (SHAPE_TILES[y][x] == '<' ? TorchAttachment::AttachedLeft
                                                        : TorchAttachment::AttachedRight);
                    tile_at(world.tiles, wx, wy)
                        ->set_type(TileKind::Torch, static_cast<std::uint8_t>(attachment));
                    break;
                }
                default:
                    break;
            }
        }
    }
    return world;
}

World start_world() {
    World world;
    const WorldGen world_gen(WORLD_SEED);
    for (std::int32_t x = -1; x <= 1; ++x) {
        for (std::int32_t y = -1; y <= 1; ++y) {
            world_gen.generate_chunk(world.tiles, world.walls, x, y);
        }
    }
    return world;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: preview-sprites FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const Art art;

    World shapes = shapes_world();
    write_file(folder / "shapes.png", encode_png(render(art, shapes, 0, 0, 58, 22)));

    World world = start_world();
    constexpr std::int64_t SPAWN_X = 47;
    std::int64_t ground = -128;
    while (tile_at(world.tiles, SPAWN_X, ground)->tile_type.kind == TileKind::Empty) {
        ++ground;
    }
    write_file(folder / "surface.png",
               encode_png(render(art, world, SPAWN_X - 30, ground - 14, 60, 34, SPAWN_X * TILE_SIZE,
                                 ground * TILE_SIZE - PLAYER_BODY_HEIGHT)));
    write_file(folder / "caves.png", encode_png(render(art, world, 0, 30, 60, 34)));
    return 0;
}
