#include "renderer_vulkan/controls.hpp"

#include "engine/core.hpp"
#include "engine/listener_registry.hpp"
#include "engine/material_chunks/material_chunk.hpp"

#include <benchmark/benchmark.h>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::ChunkPosition;

// The engine with one chunk (0, 0) of each kind; its listener lists stay empty.
struct World {
    World() : engine(SharedCell<engine::ListenerRegistry>::make(), 1251252) {
        engine.tiles.borrow_mut()->insert({0, 0}, engine::TileChunk({0, 0}));
        engine.walls.borrow_mut()->insert({0, 0}, engine::WallChunk({0, 0}));
        engine.updater.chunks.insert({0, 0}, engine::MaterialChunk({0, 0}));
    }

    WorldHandles handles() { return {engine.tiles, engine.walls, engine.updater}; }

    engine::Engine engine;
};

SDL_Event event_of(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event left_button_down() {
    SDL_Event event = event_of(SDL_MOUSEBUTTONDOWN);
    event.button.button = SDL_BUTTON_LEFT;
    return event;
}

SDL_Event motion(Sint32 x, Sint32 y) {
    SDL_Event event = event_of(SDL_MOUSEMOTION);
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// The brush held still: after the first tick every cell under it is occupied, the common
// case while the button is held.
void BM_BrushOverFilledCells(benchmark::State& state) {
    World world;
    Editor editor;
    Controls controls;
    engine::Player player;
    controls.handle_event(motion(100, 100));
    controls.handle_event(left_button_down());
    controls.update(world.handles(), editor, {}, player);
    for (auto _ : state) {
        controls.update(world.handles(), editor, {}, player);
    }
}
BENCHMARK(BM_BrushOverFilledCells);

// The brush dragged onto fresh cells every tick: 64 cells written through the hooks.
void BM_BrushOverEmptyCells(benchmark::State& state) {
    constexpr Sint32 SQUARES = 4096 / 32;  // brush squares per chunk side
    World world;
    Editor editor;
    Controls controls;
    engine::Player player;
    controls.handle_event(left_button_down());
    Sint32 square = 0;
    for (auto _ : state) {
        if (square == SQUARES * SQUARES) {
            state.PauseTiming();
            world.engine.updater.chunks.take({0, 0});
            world.engine.updater.chunks.insert({0, 0}, engine::MaterialChunk({0, 0}));
            square = 0;
            state.ResumeTiming();
        }
        controls.handle_event(motion(square % SQUARES * 32, square / SQUARES * 32));
        ++square;
        controls.update(world.handles(), editor, {}, player);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_BrushOverEmptyCells);

}  // namespace
}  // namespace quarnelis::renderer_vulkan
