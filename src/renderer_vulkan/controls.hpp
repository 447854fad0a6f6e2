#pragma once

#include "engine/chunk_map.hpp"
#include "engine/material_updater.hpp"
#include "engine/player.hpp"
#include "engine/shared_cell.hpp"
#include "engine/tile_chunk.hpp"
#include "engine/wall_chunk.hpp"
#include "engine/world_material_position.hpp"
#include "renderer_vulkan/editor.hpp"

#include <SDL_events.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace quarnelis::renderer_vulkan {

// What the keys and mouse buttons stand for.
enum class Action : std::uint8_t {
    MoveLeft,
    MoveRight,
    MoveDown,
    Jump,
    PlaceMaterial,
    PlaceBlock,
    RemoveBlock,
    PreviousMaterial,
    NextMaterial,
    PreviousBlock,
    NextBlock,
    ToggleWallMode,
};

inline constexpr std::size_t ACTION_COUNT = 12;

// The world the controls edit: the engine's tile and wall maps and its material updater,
// whose persistent hooks carry every edited cell to the tiles and the listeners.
struct WorldHandles {
    const SharedCell<engine::ChunkMap<engine::TileChunk>>& tiles;
    const SharedCell<engine::ChunkMap<engine::WallChunk>>& walls;
    engine::MaterialUpdater& updater;
};

// Turns input events into held actions and, once per tick, the held actions into the
// player's input and edits of the world: the left button pours the selected material under
// the cursor, the right places the selected block or wall, the middle removes one, and the
// number and minus keys change the editor's selection.
class Controls {
public:
    // Sets or clears the held flag of a bound key or mouse button; follows the cursor.
    void handle_event(const SDL_Event& event);

    // One tick of input, on the main thread between engine ticks. The camera is the world
    // pixel of the window's top-left corner. Holds no borrow of a map while an edit runs
    // through the hooks, which borrow the tile map themselves. A press released before
    // the tick does not act; a one-shot key acts once per key-down event.
    void update(const WorldHandles& world, Editor& editor, engine::WorldPosition camera,
                engine::Player& player);

    bool is_held(Action action) const { return held_[static_cast<std::size_t>(action)]; }

private:
    engine::WorldPosition cursor_in_world(engine::WorldPosition camera, std::int64_t dx,
                                          std::int64_t dy) const;
    void pour_material(engine::MaterialUpdater& updater, engine::MaterialKind kind,
                       engine::WorldPosition camera) const;
    // True when the action was held; clears it.
    bool take(Action action);

    // In window pixels, from the last mouse motion.
    std::int64_t mouse_x_ = 0;
    std::int64_t mouse_y_ = 0;
    std::array<bool, ACTION_COUNT> held_{};
};

}  // namespace quarnelis::renderer_vulkan
