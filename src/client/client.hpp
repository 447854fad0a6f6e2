#pragma once

#include "client/client_settings.hpp"
#include "client/fullness_listener.hpp"
#include "engine/core.hpp"
#include "engine/listener_registry.hpp"
#include "engine/player.hpp"
#include "engine/shared_cell.hpp"
#include "engine/world_material_position.hpp"
#include "renderer_vulkan/controls.hpp"
#include "renderer_vulkan/vulkan_renderer.hpp"

#include <cstdint>
#include <optional>

namespace quarnelis::client {

// Every long-lived object of the program, built in a fixed order, and the main loop that
// drives them.
class Client {
public:
    // Opens the window, builds the engine and, with generate_world, the 25 chunks around
    // the origin (chunks -1..3 on both axes) with their material and fullness chunks; prints
    // the start-up timings; places the player and the camera at the spawn tile.
    explicit Client(ClientSettings settings);

    // The main loop: one engine tick per iteration, at most 120 per second, with a frame
    // whenever one is due and the previous one has finished. Runs until an event batch
    // holds a quit event or Escape, or until `limit` ticks are done; with a limit it
    // returns the ticks per second of the run. Before each tick the controls apply the
    // input to the player and the world, unless `disable_controls`: then the events still
    // reach the controls, but nothing acts on them.
    std::optional<double> run(std::optional<std::uint64_t> limit, bool disable_controls);

    // Built first: the window and the GPU come before the world.
    renderer_vulkan::VulkanRenderer renderer;
    SharedCell<engine::ListenerRegistry> registry;
    engine::Engine engine;
    engine::Player player;
    // The world pixel at the window's top-left corner.
    engine::WorldPosition camera;
    renderer_vulkan::Controls controls;
    SharedCell<FullnessMap> fullness;
    ClientSettings settings;

private:
    void generate_world(std::int32_t first_chunk, std::int32_t last_chunk);
    void print_start_up_samples() const;
};

}  // namespace quarnelis::client
