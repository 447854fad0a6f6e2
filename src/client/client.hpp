#pragma once

#include "client/client_settings.hpp"
#include "engine/world_material_position.hpp"
#include "renderer_vulkan/vulkan_renderer.hpp"

#include <cstdint>
#include <optional>

namespace quarnelis::client {

// Every long-lived object of the program, built in a fixed order, and the main loop that
// drives them.
class Client {
public:
    explicit Client(ClientSettings settings);

    // The main loop: one engine tick per iteration, at most 120 per second, with a frame
    // whenever one is due and the previous one has finished. Runs until an event batch
    // holds a quit event or Escape, or until `limit` ticks are done; with a limit it
    // returns the ticks per second of the run.
    std::optional<double> run(std::optional<std::uint64_t> limit);

    renderer_vulkan::VulkanRenderer renderer;
    // The world pixel at the window's top-left corner.
    engine::WorldPosition camera;
    ClientSettings settings;
};

}  // namespace quarnelis::client
