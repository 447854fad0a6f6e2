#include "renderer_vulkan/controls.hpp"

#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/material_tile_rules.hpp"
#include "engine/print_line.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace quarnelis::renderer_vulkan {

using engine::ChunkPosition;
using engine::MaterialCell;
using engine::MaterialChunk;
using engine::material_tile_rules::CELLS_PER_TILE;
using engine::material_tile_rules::is_mask_material;
using engine::WorldMaterialPosition;
using engine::WorldPosition;
using engine::WorldTilePosition;

namespace {

template <typename Code>
struct Binding {
    Code code;
    Action action;
};

constexpr std::array<Binding<SDL_Keycode>, 9> KEY_BINDINGS = {{
    {SDLK_a, Action::MoveLeft},
    {SDLK_d, Action::MoveRight},
    {SDLK_s, Action::MoveDown},
    {SDLK_SPACE, Action::Jump},
    {SDLK_1, Action::PreviousMaterial},
    {SDLK_2, Action::NextMaterial},
    {SDLK_9, Action::PreviousBlock},
    {SDLK_0, Action::NextBlock},
    {SDLK_MINUS, Action::ToggleWallMode},
}};

constexpr std::array<Binding<std::uint8_t>, 3> BUTTON_BINDINGS = {{
    {SDL_BUTTON_LEFT, Action::PlaceMaterial},
    {SDL_BUTTON_RIGHT, Action::PlaceBlock},
    {SDL_BUTTON_MIDDLE, Action::RemoveBlock},
}};

template <typename Code, std::size_t N>
std::optional<Action> bound_action(const std::array<Binding<Code>, N>& bindings, Code code) {
    for (const Binding<Code>& binding : bindings) {
        if (binding.code == code) {
            return binding.action;
        }
    }
    return std::nullopt;
}

// The brush is a square of pixels whose top-left corner is the cursor.
constexpr std::int64_t BRUSH_PIXELS = 32;
constexpr auto CHUNK_CELLS = static_cast<std::int64_t>(engine::MATERIAL_CHUNK_SIZE);

// The world cells and tiles that some chunk position can hold. The chunk maps' key functions
// cut a chunk coordinate to 32 bits, which would bring a position beyond these back onto a
// chunk near the origin.
constexpr std::int64_t FIRST_CHUNK = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t LAST_CHUNK = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t FIRST_CELL = FIRST_CHUNK * CHUNK_CELLS;
constexpr std::int64_t LAST_CELL = LAST_CHUNK * CHUNK_CELLS + CHUNK_CELLS - 1;
constexpr std::int64_t FIRST_TILE = FIRST_CHUNK * engine::TILE_CHUNK_SIZE;
constexpr std::int64_t LAST_TILE =
    LAST_CHUNK * engine::TILE_CHUNK_SIZE + engine::TILE_CHUNK_SIZE - 1;

constexpr bool in_chunk_range(WorldTilePosition tile) {
    return tile.x >= FIRST_TILE && tile.x <= LAST_TILE && tile.y >= FIRST_TILE &&
           tile.y <= LAST_TILE;
}

// Empties the cells of a tile (only its mask cells, with masks_only) through the
// persistent hooks, rows outer. A tile without a material chunk is left alone.
void remove_tile_cells(engine::MaterialUpdater& updater, WorldTilePosition tile,
                       bool masks_only) {
    const WorldMaterialPosition first{tile.x * CELLS_PER_TILE, tile.y * CELLS_PER_TILE};
    MaterialChunk* chunk = updater.chunks.get(first.x, first.y);
    if (chunk == nullptr) {
        return;
    }
    const engine::ChunkMaterialPosition local =
        engine::world_to_chunk_material_position(first, chunk->origin);
    for (std::uint64_t y = local.y; y < local.y + CELLS_PER_TILE; ++y) {
        for (std::uint64_t x = local.x; x < local.x + CELLS_PER_TILE; ++x) {
            const MaterialCell cell = chunk->cells[x + y * engine::MATERIAL_CHUNK_SIZE];
            if (!masks_only || is_mask_material(cell.material())) {
                chunk->remove_material(*updater.hooks, x, y);
            }
        }
    }
}

}  // namespace

void Controls::handle_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const auto action = bound_action(KEY_BINDINGS, event.key.keysym.sym)) {
            held_[static_cast<std::size_t>(*action)] = event.type == SDL_KEYDOWN;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const auto action = bound_action(BUTTON_BINDINGS, event.button.button)) {
            held_[static_cast<std::size_t>(*action)] = event.type == SDL_MOUSEBUTTONDOWN;
        }
        break;
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        break;
    default:
        break;
    }
}

void Controls::update(const WorldHandles& world, Editor& editor, WorldPosition camera,
                      engine::Player& player) {
    player.left = is_held(Action::MoveLeft);
    player.right = is_held(Action::MoveRight);
    player.jump = is_held(Action::Jump);
    player.down = is_held(Action::MoveDown);

    if (is_held(Action::PlaceMaterial)) {
        pour_material(world.updater, editor.selected_material(), camera);
    }

    const WorldTilePosition tile = cursor_in_world(camera, 0, 0).to_tile_position();
    // Each map is borrowed only for its own write: the cell removals below go through the
    // hooks, which borrow the tile map themselves.
    if (is_held(Action::PlaceBlock) && in_chunk_range(tile)) {
        if (editor.wall_mode()) {
            engine::set_wall(*world.walls.borrow_mut(), editor.selected_wall(), tile.x, tile.y);
        } else {
            engine::set_tile(*world.tiles.borrow_mut(), editor.selected_block(), tile.x, tile.y);
            // Also when the tile was already of the selected kind: its mask cells go, and
            // each wears the masked tile down.
            remove_tile_cells(world.updater, tile, true);
        }
    }
    if (is_held(Action::RemoveBlock) && in_chunk_range(tile)) {
        const bool removed =
            editor.wall_mode()
                ? engine::set_wall(*world.walls.borrow_mut(), 0, tile.x, tile.y)
                : engine::set_tile(*world.tiles.borrow_mut(), engine::TileKind::Empty, tile.x,
                                   tile.y);
        if (removed) {
            remove_tile_cells(world.updater, tile, false);
        }
    }

    if (take(Action::PreviousBlock)) {
        editor.previous_block();
    }
    if (take(Action::NextBlock)) {
        editor.next_block();
        print_line("Selected block: {}", tile_kind_name(editor.selected_block()));
    }
    if (take(Action::PreviousMaterial)) {
        editor.previous_material();
    }
    if (take(Action::NextMaterial)) {
        editor.next_material();
    }
    if (take(Action::ToggleWallMode)) {
        editor.toggle_wall_mode();
    }
}

WorldPosition Controls::cursor_in_world(WorldPosition camera, std::int64_t dx,
                                        std::int64_t dy) const {
    return {static_cast<double>(mouse_x_ + dx) + camera.x,
            static_cast<double>(mouse_y_ + dy) + camera.y};
}

// One material is drawn per tick, whether or not a cell takes it, and goes into every
// empty open cell under the brush: 8 x 8 cells, 9 x 9 when the brush is not aligned with
// the cells. Cells that hold material, or that the tile over them closes, keep what they
// hold.
void Controls::pour_material(engine::MaterialUpdater& updater, engine::MaterialKind kind,
                             WorldPosition camera) const {
    const engine::Material material = engine::random_material(kind, updater.rng);
    const WorldMaterialPosition first = cursor_in_world(camera, 0, 0).to_material_position();
    const WorldMaterialPosition last =
        cursor_in_world(camera, BRUSH_PIXELS - 1, BRUSH_PIXELS - 1).to_material_position();
    std::optional<ChunkPosition> looked_up;
    MaterialChunk* chunk = nullptr;
    for (std::int64_t y = std::max(first.y, FIRST_CELL); y <= std::min(last.y, LAST_CELL); ++y) {
        for (std::int64_t x = std::max(first.x, FIRST_CELL); x <= std::min(last.x, LAST_CELL);
             ++x) {
            // The hooks leave the material map alone, so the chunk stays where it is.
            const ChunkPosition key = engine::material_chunk_key(x, y);
            if (looked_up != key) {
                looked_up = key;
                chunk = updater.chunks.lookup(key);
            }
            if (chunk == nullptr) {
                continue;
            }
            const engine::ChunkMaterialPosition local =
                engine::world_to_chunk_material_position({x, y}, chunk->origin);
            chunk->set_material(*updater.hooks, material, local.x, local.y, true);
        }
    }
}

bool Controls::take(Action action) {
    const bool held = is_held(action);
    held_[static_cast<std::size_t>(action)] = false;
    return held;
}

}  // namespace quarnelis::renderer_vulkan
