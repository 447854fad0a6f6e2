/*
 * Tests the frame logic of VulkanRenderer without a GPU. A fake back end records each call as a
 * text line and answers from scripted queues, so each test checks the order of steps, the
 * window_resized and recreate_swapchain flags, the printed and logged text, and the timing
 * counters. An ordinary frame runs acquire, prepare, mask, record and submit. A pending resize or
 * swapchain request runs recreate first, and a resize also re-records every image. Empty queues
 * answer with success, so a test scripts only the outcomes it needs.
 */
#include "renderer_vulkan/vulkan_renderer.hpp"

#include "engine/fatal.hpp"
#include "renderer_vulkan/frame_backend.hpp"
#include "renderer_vulkan/layers/world_maps.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Acquisition = FrameBackend::Acquisition;
using Recreation = FrameBackend::Recreation;
using Submission = FrameBackend::Submission;

// The preparation for the fixture's camera, whose view starts at tile (0, 0).
const std::string PREPARE = "prepare tile 0,0 player 10,20";

// Work that is finished at once, so every future the fake hands back already reports signalled and
// has nothing to clean up.
class FakeWork final : public FrameFuture::Work {
public:
    bool is_signalled() override { return true; }
    void cleanup_finished() override {}
};

// Records the calls the frame makes and answers with scripted outcomes.
class FakeBackend final : public FrameBackend {
public:
    SDL_Window* window() const override { return nullptr; }
    WindowSize window_size() const override { return size; }
    // Layers are not faked, so any frame path that reaches them ends the program instead of
    // returning a reference to nothing.
    RenderLayers& layers() override { fatal("The fake back end has no layers"); }

    // Logs the requested size and answers with the next scripted recreation; when the queue is
    // empty it returns a default-built one, which the resize tests treat as success. A Done result
    // changes the image count, which the layout printout then shows.
    Recreation recreate_swapchain(WindowSize new_size) override {
        calls.push_back("recreate " + std::to_string(new_size.width) + "x" +
                        std::to_string(new_size.height));
        const auto result = next(recreations, Recreation{});
        if (result.status == Recreation::Status::Done) {
            images = images_after_recreation;
        }
        return result;
    }
    void record_all_command_buffers(float width, float height) override {
        calls.push_back("record all " + size_text(width, height));
    }
    std::vector<bool> image_layouts_initialised() const override {
        // One false per image, and each becomes a "[i]: false" line, so after a recreation to
        // three images there are three lines.
        return std::vector<bool>(images, false);
    }
    Acquisition acquire_next_image() override {
        calls.push_back("acquire");
        // Unscripted acquisitions succeed with image 1, which is why the expected calls read
        // "record 1" and "submit 1".
        return next(
            acquisitions,
            Acquisition{.status = Acquisition::Status::Success, .image_index = 1, .error = {}});
    }
    void prepare(const RenderView& view, const WorldMaps& world, float player_x,
                 float player_y) override {
        calls.push_back("prepare tile " + std::to_string(view.tile_origin.x) + "," +
                        std::to_string(view.tile_origin.y) + " player " +
                        std::to_string(static_cast<int>(player_x)) + "," +
                        std::to_string(static_cast<int>(player_y)));
        // Keeps the addresses of the maps it received, so a test can confirm the renderer passed
        // on the fixture's own maps.
        prepared_tiles = &world.tiles;
        prepared_materials = &world.materials;
    }
    void run_mask_pass(float width, float height) override {
        calls.push_back("mask " + size_text(width, height));
    }
    void record_main_pass(std::uint32_t image_index, float width, float height) override {
        calls.push_back("record " + std::to_string(image_index) + " " + size_text(width, height));
    }
    Submission submit_and_present(std::uint32_t image_index) override {
        calls.push_back("submit " + std::to_string(image_index));
        // Only a Flushed submission gets a future, backed by FakeWork; OutOfDate and Failed
        // results carry none.
        auto result = next(submissions, Submission{});
        if (result.status == Submission::Status::Flushed) {
            result.future.emplace(std::make_unique<FakeWork>());
        }
        return result;
    }

    // The defaults of 800x600 with two images give the sizes in the expected call strings and the
    // two "[i]: false" lines, unless a test changes them.
    WindowSize size{800, 600};
    std::size_t images = 2;
    std::size_t images_after_recreation = 2;
    std::deque<Recreation> recreations;
    std::deque<Acquisition> acquisitions;
    std::deque<Submission> submissions;
    std::vector<std::string> calls;
    const engine::ChunkMap<engine::TileChunk>* prepared_tiles = nullptr;
    const engine::ChunkMap<engine::MaterialChunk>* prepared_materials = nullptr;

private:
    // Pops the front of a script queue, or returns the fallback when the queue is empty, so each
    // call consumes exactly one scripted outcome.
    template <typename T>
    static T next(std::deque<T>& queue, T fallback) {
        if (queue.empty()) {
            return fallback;
        }
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
    // Truncates to whole pixels so that sizes read as "800x600".
    static std::string size_text(float width, float height) {
        return std::to_string(static_cast<int>(width)) + "x" +
               std::to_string(static_cast<int>(height));
    }
};

class VulkanRendererTest : public ::testing::Test {
protected:
    // The fixture keeps a raw pointer to the fake while the renderer owns it; the pointer stays
    // valid as long as renderer exists. It also swaps the default logger for one that writes only
    // the bare message into log, so tests can compare logged text exactly. The destructor restores
    // the previous logger.
    VulkanRendererTest() {
        auto owned = std::make_unique<FakeBackend>();
        backend = owned.get();
        renderer = std::make_unique<VulkanRenderer>(std::move(owned));
        previous_logger = spdlog::default_logger();
        auto logger = std::make_shared<spdlog::logger>(
            "test", std::make_shared<spdlog::sinks::ostream_sink_st>(log));
        logger->set_pattern("%v");
        spdlog::set_default_logger(logger);
    }
    ~VulkanRendererTest() override { spdlog::set_default_logger(previous_logger); }

    // The camera puts the view's first tile at the world's origin.
    std::optional<FrameFuture> render() {
        // The player position of (10, 20) is what appears as "player 10,20" in PREPARE.
        return renderer->render(world, 10.0f, 20.0f, engine::WorldPosition{64.0, 64.0});
    }

    // The frame's standard-output lines.
    std::string render_printing(std::optional<FrameFuture>* frame = nullptr) {
        ::testing::internal::CaptureStdout();
        auto result = render();
        const auto printed = ::testing::internal::GetCapturedStdout();
        if (frame != nullptr) {
            *frame = std::move(result);
        }
        return printed;
    }

    // Sample counts for obtain image, update framebuffer and buffer execution, in that order. One
    // ordinary frame adds one to each, and the report every 120 frames empties them.
    std::vector<std::size_t> sample_counts() const {
        return {renderer->obtain_image_counter.samples.size(),
                renderer->update_framebuffer_counter.samples.size(),
                renderer->buffer_execution_counter.samples.size()};
    }

    // The maps stay empty; the tests only check that the renderer hands these same objects to
    // prepare.
    engine::ChunkMap<engine::TileChunk> tiles{engine::tile_chunk_key};
    engine::ChunkMap<engine::WallChunk> walls{engine::tile_chunk_key};
    engine::FullnessMap fullness{engine::tile_chunk_key};
    engine::ChunkMap<engine::MaterialChunk> materials{engine::material_chunk_key};
    // Declared after the four maps, so those maps are already constructed when world is built from
    // them.
    const WorldMaps world{tiles, walls, fullness, materials};
    FakeBackend* backend;
    std::unique_ptr<VulkanRenderer> renderer;
    std::ostringstream log;
    std::shared_ptr<spdlog::logger> previous_logger;
};

TEST_F(VulkanRendererTest, FrameAcquiresPreparesMasksRecordsAndSubmitsTheAcquiredImage) {
    std::optional<FrameFuture> frame;
    // An ordinary frame prints nothing and logs nothing.
    EXPECT_EQ(render_printing(&frame), "");

    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(frame->is_signalled());
    EXPECT_THAT(backend->calls,
                ElementsAre("acquire", PREPARE, "mask 800x600", "record 1 800x600", "submit 1"));
    EXPECT_EQ(backend->prepared_tiles, &tiles);
    EXPECT_EQ(backend->prepared_materials, &materials);
    EXPECT_THAT(sample_counts(), ElementsAre(1u, 1u, 1u));
    EXPECT_FALSE(renderer->recreate_swapchain);
    EXPECT_FALSE(renderer->window_resized);
    EXPECT_EQ(log.str(), "");
}

TEST_F(VulkanRendererTest, LayersPrepareForTheCamerasViewAndThePlayersPlace) {
    // Tiles start at -2 with the margin of two tiles before the window.
    EXPECT_TRUE(renderer->render(world, 3.0f, -7.0f, {-10.0, 74.0}).has_value());
    // The prepare call is the second one, after acquire; the player's coordinates are truncated to
    // whole numbers, so -7.0 reads -7.
    EXPECT_EQ(backend->calls.at(1), "prepare tile -2,0 player 3,-7");
}

// A zero width or height makes the renderer return before any back-end call and leaves both flags
// set, so the pending work waits for a window with area.
TEST_F(VulkanRendererTest, WindowWithoutAreaYieldsNoFrameAndChangesNothing) {
    for (const WindowSize size : {WindowSize{0, 600}, WindowSize{800, 0}, WindowSize{0, 0}}) {
        backend->size = size;
        renderer->window_resized = true;
        renderer->recreate_swapchain = true;

        std::optional<FrameFuture> frame;
        EXPECT_EQ(render_printing(&frame), "");
        EXPECT_FALSE(frame.has_value());
        EXPECT_THAT(backend->calls, IsEmpty());
        EXPECT_TRUE(renderer->window_resized);
        EXPECT_TRUE(renderer->recreate_swapchain);
    }
    // Skipped frames add no timing samples.
    EXPECT_THAT(sample_counts(), ElementsAre(0u, 0u, 0u));

    // Once the window has area again and no flag is set, the frame renders normally.
    backend->size = {1920, 1080};
    renderer->window_resized = false;
    renderer->recreate_swapchain = false;
    EXPECT_TRUE(render().has_value());
}

TEST_F(VulkanRendererTest, ResizeRecreatesAtTheNewSizeAndRerecordsEveryImage) {
    backend->size = {1920, 1080};
    backend->images_after_recreation = 3;
    renderer->window_resized = true;

    std::optional<FrameFuture> frame;
    // Each printed number is the size divided by 32 and rounded up: 1920 / 32 = 60 and 1080 / 32 =
    // 33.75, which gives 34. The three layout lines match the three images after recreation.
    EXPECT_EQ(render_printing(&frame),
              "60, 34\nResized to: 60, 34\n[0]: false\n[1]: false\n[2]: false\n");

    EXPECT_TRUE(frame.has_value());
    EXPECT_THAT(backend->calls,
                ElementsAre("recreate 1920x1080", "record all 1920x1080", "acquire", PREPARE,
                            "mask 1920x1080", "record 1 1920x1080", "submit 1"));
    // The new resolution goes to the log, not to standard output.
    EXPECT_EQ(log.str(), "Resolution is now: [1920, 1080]\n");
    EXPECT_FALSE(renderer->window_resized);
    EXPECT_FALSE(renderer->recreate_swapchain);
}

// When the swapchain itself asks for recreation, the renderer skips the "Resized to" line and
// "record all". The 801x31 size shows the rounding up: 801 / 32 gives 26 and 31 / 32 gives 1.
TEST_F(VulkanRendererTest, RecreationAskedForByTheSwapchainDoesNotRerecord) {
    backend->size = {801, 31};
    renderer->recreate_swapchain = true;

    EXPECT_EQ(render_printing(), "26, 1\n[0]: false\n[1]: false\n");
    EXPECT_THAT(backend->calls, ElementsAre("recreate 801x31", "acquire", PREPARE, "mask 801x31",
                                            "record 1 801x31", "submit 1"));
    EXPECT_FALSE(renderer->recreate_swapchain);
}

// A refused extent yields no frame and leaves window_resized set, so the next render retries the
// recreation.
TEST_F(VulkanRendererTest, RefusedExtentYieldsNoFrameAndRetriesThePendingResize) {
    renderer->window_resized = true;
    backend->recreations.push_back({.status = Recreation::Status::ExtentRefused, .error = {}});

    std::optional<FrameFuture> frame;
    EXPECT_EQ(render_printing(&frame), "");
    EXPECT_FALSE(frame.has_value());
    EXPECT_THAT(backend->calls, ElementsAre("recreate 800x600"));
    EXPECT_TRUE(renderer->window_resized);
    EXPECT_FALSE(renderer->recreate_swapchain);
    EXPECT_EQ(log.str(), "");

    backend->calls.clear();
    // The queue is now empty, so recreation succeeds at 800x600, which prints 25, 19 from 800 / 32
    // and 600 / 32 rounded up.
    EXPECT_EQ(render_printing(&frame), "25, 19\nResized to: 25, 19\n[0]: false\n[1]: false\n");
    EXPECT_TRUE(frame.has_value());
    EXPECT_FALSE(renderer->window_resized);
}

// A refused extent also clears recreate_swapchain, so with no resize pending the next frame does
// not recreate at all.
TEST_F(VulkanRendererTest, RefusedExtentOfASwapchainRecreationIsNotRetriedAlone) {
    renderer->recreate_swapchain = true;
    backend->recreations.push_back({.status = Recreation::Status::ExtentRefused, .error = {}});
    EXPECT_FALSE(render().has_value());

    backend->calls.clear();
    EXPECT_TRUE(render().has_value());
    EXPECT_THAT(backend->calls,
                ElementsAre("acquire", PREPARE, "mask 800x600", "record 1 800x600", "submit 1"));
}

// An OutOfDate acquisition sets recreate_swapchain and returns before prepare, so no counter gets
// a sample, and the next frame starts with a recreation.
TEST_F(VulkanRendererTest, OutOfDateAcquisitionSkipsTheFrameWithoutAnImageSample) {
    backend->acquisitions.push_back(
        {.status = Acquisition::Status::OutOfDate, .image_index = 0, .error = {}});

    EXPECT_FALSE(render().has_value());
    EXPECT_THAT(backend->calls, ElementsAre("acquire"));
    EXPECT_TRUE(renderer->recreate_swapchain);
    EXPECT_THAT(sample_counts(), ElementsAre(0u, 0u, 0u));

    backend->calls.clear();
    EXPECT_EQ(render_printing(), "25, 19\n[0]: false\n[1]: false\n");
    EXPECT_EQ(backend->calls.front(), "recreate 800x600");
    EXPECT_FALSE(renderer->recreate_swapchain);
}

// A suboptimal image is still used, so record and submit take its index 0, and recreate_swapchain
// is set for the next frame.
TEST_F(VulkanRendererTest, SuboptimalAcquisitionFinishesTheFrameAndRecreatesNext) {
    backend->acquisitions.push_back(
        {.status = Acquisition::Status::Suboptimal, .image_index = 0, .error = {}});

    EXPECT_TRUE(render().has_value());
    EXPECT_THAT(backend->calls,
                ElementsAre("acquire", PREPARE, "mask 800x600", "record 0 800x600", "submit 0"));
    EXPECT_TRUE(renderer->recreate_swapchain);

    backend->calls.clear();
    EXPECT_TRUE(render().has_value());
    EXPECT_EQ(backend->calls.front(), "recreate 800x600");
}

// The samples are taken before the present's result is known, so each counter still gains one even
// though recreation is requested.
TEST_F(VulkanRendererTest, OutOfDatePresentYieldsNoFrameAndAsksForRecreation) {
    backend->submissions.push_back(
        {.status = Submission::Status::OutOfDate, .future = {}, .error = {}});

    EXPECT_EQ(render_printing(), "");
    EXPECT_TRUE(renderer->recreate_swapchain);
    EXPECT_THAT(sample_counts(), ElementsAre(1u, 1u, 1u));
}

// A failed flush prints the error name on standard output and does not request recreation, and the
// next frame proceeds normally.
TEST_F(VulkanRendererTest, FailedFlushPrintsItsNameAndTheNextFrameRenders) {
    backend->submissions.push_back(
        {.status = Submission::Status::Failed, .future = {}, .error = "DeviceLost"});

    std::optional<FrameFuture> frame;
    EXPECT_EQ(render_printing(&frame), "Failed to flush future: DeviceLost\n");
    EXPECT_FALSE(frame.has_value());
    EXPECT_FALSE(renderer->recreate_swapchain);
    EXPECT_EQ(renderer->buffer_execution_counter.samples.size(), 1u);

    EXPECT_TRUE(render().has_value());
}

TEST_F(VulkanRendererTest, FailedRecreationStops) {
    renderer->window_resized = true;
    backend->recreations.push_back({.status = Recreation::Status::Failed, .error = "SurfaceLost"});
    // A failed recreation ends the process with exit code 101, and the error text is the whole of
    // standard error.
    EXPECT_EXIT(render(), ::testing::ExitedWithCode(101),
                "^Failed to recreate swapchain: SurfaceLost\n$");
}

TEST(VulkanRendererDeathTest, QualityBeyondTwoStopsBeforeAWindowOpens) {
    // Quality is checked on construction, so 3 ends the process before a window opens.
    EXPECT_EXIT(VulkanRenderer(3), ::testing::ExitedWithCode(101),
                "^quality is 0, 1 or 2, not 3\n$");
}

TEST_F(VulkanRendererTest, FailedAcquisitionStops) {
    backend->acquisitions.push_back(
        {.status = Acquisition::Status::Failed, .image_index = 0, .error = "Timeout"});
    EXPECT_EXIT(render(), ::testing::ExitedWithCode(101),
                "^Failed to acquire next image: Timeout\n$");
}

// 119 frames leave the log empty; the 120th frame writes the three averages and clears every
// counter's samples.
TEST_F(VulkanRendererTest, CountersReportEvery120Frames) {
    for (int i = 0; i < 119; ++i) {
        ASSERT_TRUE(render().has_value());
    }
    EXPECT_EQ(log.str(), "");
    EXPECT_TRUE(render().has_value());
    const auto text = log.str();
    EXPECT_THAT(text, ::testing::StartsWith("Avg Obtain Image: "));
    EXPECT_THAT(text, ::testing::HasSubstr("\nAvg Update Framebuffer: "));
    EXPECT_THAT(text, ::testing::HasSubstr("\nAvg Buffer Execution: "));
    EXPECT_THAT(sample_counts(), ElementsAre(0u, 0u, 0u));
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
