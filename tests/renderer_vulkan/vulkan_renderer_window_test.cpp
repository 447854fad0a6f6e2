/*
 * Runs the real renderer in a window on a display. It starts the renderer, presents 20 frames and
 * reads back the screen's centre pixel. It then resizes the window to 640 by 480, presents 20 more
 * frames and shuts down, and finally checks the log, the printed output, the sizes and the pixel.
 * Loop acts like the main loop: it turns SDL size-change events into window_resized and keeps at
 * most one frame in flight. Standard output is captured separately around construction and around
 * the frames.
 */
#include "renderer_vulkan/vulkan_renderer.hpp"

#include "renderer_vulkan/gpu/png_image.hpp"
#include "renderer_vulkan/layers/background_layer.hpp"
#include "renderer_vulkan/layers/world_maps.hpp"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace quarnelis::renderer_vulkan {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// Drives the renderer as the main loop does: events first, then a frame when the last one
// has finished.
class Loop {
public:
    explicit Loop(VulkanRenderer& renderer) : renderer(renderer) {}

    // Drains every pending event; only a size change matters, and setting window_resized makes the
    // next render recreate the swapchain.
    void pump_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                renderer.window_resized = true;
            }
        }
    }

    // Returns whether a frame was submitted.
    bool frame() {
        pump_events();
        // While the previous frame is unfinished, it returns false without rendering, so no more
        // than one frame is ever outstanding.
        if (previous && !previous->is_signalled()) {
            return false;
        }
        auto result = renderer.render(world, 100.0f, 100.0f, engine::WorldPosition{64.0, 64.0});
        // The old future is cleaned up after the new render, once it is known to be signalled.
        if (previous) {
            previous->cleanup_finished();
        }
        previous = std::move(result);
        return previous.has_value();
    }

    // Submits `count` frames, or as many as it can within a generous time (slow machines).
    int frames(int count) {
        // The deadline bounds the whole loop, so a stuck renderer fails on the frame count instead
        // of hanging. A failed attempt sleeps 2 ms rather than spinning.
        const auto deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
        int submitted = 0;
        while (submitted < count && std::chrono::steady_clock::now() < deadline) {
            if (frame()) {
                ++submitted;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return submitted;
    }

    static constexpr std::chrono::seconds TIME_LIMIT{30};

    // Waits for the last frame before the screen is read or the renderer destroyed, then drops its
    // future.
    void finish() {
        while (previous && !previous->is_signalled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        previous.reset();
    }

private:
    VulkanRenderer& renderer;
    std::optional<FrameFuture> previous;
    engine::ChunkMap<engine::TileChunk> tiles{engine::tile_chunk_key};
    engine::ChunkMap<engine::WallChunk> walls{engine::tile_chunk_key};
    engine::FullnessMap fullness{engine::tile_chunk_key};
    engine::ChunkMap<engine::MaterialChunk> materials{engine::material_chunk_key};
    const WorldMaps world{tiles, walls, fullness, materials};
};

std::pair<int, int> window_size(const VulkanRenderer& renderer) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(renderer.window(), &width, &height);
    return {width, height};
}

// The background's texel that covers window pixel (x, y), as "r,g,b".
std::string background_texel(int x, int y) {
    // The index takes row y / scale times the picture width, plus column x / scale, times four
    // bytes per RGBA texel, plus the channel. With a scale of 2, pixel (640, 360) maps to texel
    // (320, 180).
    const auto picture = gpu::load_png(BackgroundLayer::TEXTURE_FILE, 1u << 16);
    const auto texel = [&](int channel) {
        const auto scale = static_cast<int>(BackgroundLayer::PIXELS_PER_TEXEL);
        const std::size_t index =
            (static_cast<std::size_t>(y / scale) * picture.width + x / scale) * 4 + channel;
        return std::to_string(static_cast<int>(picture.pixels.at(index)));
    };
    return texel(0) + "," + texel(1) + "," + texel(2);
}

// The screen's pixel at (x, y) as "r,g,b", read with ImageMagick from the X server.
std::string screen_pixel(int x, int y) {
    // Needs ImageMagick's import and an X server. Standard error is merged into the pipe, so a
    // failure comes back as the returned text.
    const std::string command = "import -window root -crop 1x1+" + std::to_string(x) + "+" +
                                std::to_string(y) + " -depth 8 txt:- 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "popen failed";
    }
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    pclose(pipe);
    // "0,0: (89,89,89)  #595959  srgb(89,89,89)"
    std::smatch match;
    // Takes the three numbers after "0,0: (". Without a match it returns the raw output, so the
    // failed expectation shows what the tool printed.
    if (std::regex_search(output, match, std::regex(R"(0,0: \((\d+),(\d+),(\d+))"))) {
        return match[1].str() + "," + match[2].str() + "," + match[3].str();
    }
    return output;
}

class VulkanRendererWindowTest : public ::testing::Test {
protected:
    VulkanRendererWindowTest() {
        previous_logger = spdlog::default_logger();
        auto logger = std::make_shared<spdlog::logger>(
            "test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    ~VulkanRendererWindowTest() override { spdlog::set_default_logger(previous_logger); }

    std::ostringstream log;
    std::shared_ptr<spdlog::logger> previous_logger;
};

TEST_F(VulkanRendererWindowTest, StartsPresentsSurvivesResizesAndShutsDown) {
    ::testing::internal::CaptureStdout();
    std::string construction_output;
    std::string screenshot;
    std::pair<int, int> full_size;
    std::pair<int, int> resized;
    int first_frames = 0;
    int later_frames = 0;
    {
        // The renderer lives inside this block, so its shutdown runs before the second capture
        // ends, and any shutdown output is included.
        VulkanRenderer renderer(1);
        construction_output = ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        Loop loop(renderer);
        full_size = window_size(renderer);

        first_frames = loop.frames(20);
        loop.finish();
        screenshot = screen_pixel(full_size.first / 2, full_size.second / 2);

        // Leaves fullscreen before asking for 640 by 480. The loop below keeps rendering, which
        // pumps events, until the window reports that size or the time runs out.
        SDL_SetWindowFullscreen(renderer.window(), 0);
        SDL_SetWindowSize(renderer.window(), 640, 480);
        const auto deadline = std::chrono::steady_clock::now() + Loop::TIME_LIMIT;
        while (window_size(renderer) != std::pair{640, 480} &&
               std::chrono::steady_clock::now() < deadline) {
            loop.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        resized = window_size(renderer);
        later_frames = loop.frames(20);
        loop.finish();
    }
    const std::string frame_output = ::testing::internal::GetCapturedStdout();
    // Passed on, so that the test's runner sees any message of the validation layer.
    std::cout << construction_output << frame_output << std::flush;

    const std::string log_text = log.str();
    EXPECT_THAT(log_text, HasSubstr("Layers available:\n"));
    // The device must be a CPU-type device, as the test display provides.
    EXPECT_THAT(log_text, ContainsRegex("\nUsing device: [^\n]+ \\(type: Cpu\\)\n"));
    EXPECT_THAT(log_text, ContainsRegex("\nSurface Capabilities: SurfaceCapabilities \\{ "
                                        "min_image_count: [0-9]+, "));
    EXPECT_THAT(log_text, ContainsRegex("\nSupported Formats: \\[\\(B8G8R8A8Srgb, "
                                        "SrgbNonlinear\\)"));
    // The font's lines for each of its two sizes, then the swapchain images.
    EXPECT_THAT(construction_output,
                MatchesRegex("(regular\n(\\[[A-Za-z]+\\] [^\n]*\n)+"
                             "([Heol ] Placement \\{[^\n]*\n){5}){2}"
                             "(\\[[0-9]\\]: false\n)+"));
    // The default two swapchain images both start with uninitialised layouts.
    EXPECT_THAT(construction_output, HasSubstr("[0]: false\n[1]: false\n"));

    // The desktop-fullscreen window takes the screen.
    EXPECT_EQ(full_size, (std::pair{1280, 720}));
    EXPECT_EQ(first_frames, 20);
    // The background covers the screen; sampled from an sRGB texture and written to an sRGB
    // image, its texels reach the screen unchanged.
    EXPECT_EQ(screenshot, background_texel(full_size.first / 2, full_size.second / 2));

    EXPECT_EQ(resized, (std::pair{640, 480}));
    EXPECT_EQ(later_frames, 20);
    EXPECT_THAT(log_text, HasSubstr("Resolution is now: [640, 480]\n"));
    // The resize prints 640 / 32 = 20 and 480 / 32 = 15, and the following lines list the images'
    // layouts.
    EXPECT_THAT(frame_output, HasSubstr("20, 15\nResized to: 20, 15\n[0]: false\n"));
    // The test fails if any captured output contains "Validation".
    EXPECT_THAT(construction_output + frame_output, Not(HasSubstr("Validation")));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
