#include "renderer_vulkan/chunk_render_utils.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using ::testing::ElementsAre;

struct Axis {
    std::int64_t offset;
    std::int64_t origin;
    std::int64_t end;
    std::uint64_t size;
};

struct SplitCase {
    double camera_x;
    double camera_y;
    Axis x;
    Axis y;
    std::vector<ChunkRect> rects;
};

TEST(SplitIntoChunkRectsTest, ViewsOfAnEightHundredBySixHundredWindow) {
    const std::vector<SplitCase> cases{
        {64.0, 64.0, {-64, 0, 30, 960}, {-64, 0, 23, 736}, {{-64, -64, 0, 0, 960, 736, {0, 0}}}},
        {0.0,
         0.0,
         {-64, -2, 28, 960},
         {-64, -2, 21, 736},
         {{-64, -64, 4032, 4032, 64, 64, {-1, -1}},
          {0, -64, 0, 4032, 896, 64, {0, -1}},
          {-64, 0, 4032, 0, 64, 672, {-1, 0}},
          {0, 0, 0, 0, 896, 672, {0, 0}}}},
        {100.5, 50.25, {-68, 1, 31, 960}, {-51, 0, 23, 736}, {{-68, -51, 32, 0, 960, 736, {0, 0}}}},
        // m = -74 rounds toward zero to B = -64, not down to -96.
        {-10.0,
         -10.0,
         {-54, -2, 27, 928},
         {-54, -2, 21, 736},
         {{-54, -54, 4032, 4032, 64, 64, {-1, -1}},
          {10, -54, 0, 4032, 864, 64, {0, -1}},
          {-54, 10, 4032, 0, 64, 672, {-1, 0}},
          {10, 10, 0, 0, 864, 672, {0, 0}}}},
        {63.5, 63.5, {-64, 0, 29, 928}, {-64, 0, 23, 736}, {{-64, -64, 0, 0, 928, 736, {0, 0}}}},
        // Across the next chunk border on x only.
        {3600.0,
         100.0,
         {-80, 110, 140, 960},
         {-68, 1, 24, 736},
         {{-80, -68, 3520, 32, 576, 736, {0, 0}}, {496, -68, 0, 32, 384, 736, {1, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera_x << ", " << c.camera_y);
        const RenderView view = split_into_chunk_rects(c.camera_x, c.camera_y, 800, 600, 2);
        EXPECT_EQ(view.pixel_offset.x, c.x.offset);
        EXPECT_EQ(view.pixel_offset.y, c.y.offset);
        EXPECT_EQ(view.tile_origin, (engine::WorldTilePosition{c.x.origin, c.y.origin}));
        EXPECT_EQ(view.tile_end, (engine::WorldTilePosition{c.x.end, c.y.end}));
        EXPECT_EQ(view.size_px.width, c.x.size);
        EXPECT_EQ(view.size_px.height, c.y.size);
        EXPECT_EQ(view.chunk_rects, c.rects);
    }
}

TEST(SplitIntoChunkRectsTest, CameraThatIsNotANumberGivesAnEmptyView) {
    for (const double camera :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const RenderView view = split_into_chunk_rects(camera, camera, 800, 600, 2);
        EXPECT_EQ(view.size_px.width, 0u);
        EXPECT_EQ(view.size_px.height, 0u);
        ASSERT_EQ(view.chunk_rects.size(), 1u);
        EXPECT_EQ(view.chunk_rects[0].width, 0u);
        EXPECT_EQ(view.chunk_rects[0].height, 0u);
    }
}

// For any finite camera and a window narrower than a chunk less the margins: the view is
// whole tiles, starts 33 to 95 pixels before the window and covers it, and its rectangles
// cover it exactly, each inside its chunk at the right place.
TEST(SplitIntoChunkRectsTest, RectanglesTileTheViewForRandomCameras) {
    std::mt19937_64 random(1251252);
    std::uniform_real_distribution<double> position(-3e6, 3e6);
    std::uniform_int_distribution<std::uint64_t> length(1, 4096 - 128 - 33);
    for (int i = 0; i < 20000; ++i) {
        double camera_x = position(random);
        double camera_y = position(random);
        if (i % 4 == 0) {  // whole pixels and chunk borders matter most
            camera_x = std::round(camera_x / 4096.0) * 4096.0 + static_cast<double>(i % 97) - 48;
            camera_y = std::round(camera_y);
        }
        const std::uint64_t width = length(random);
        const std::uint64_t height = length(random);
        SCOPED_TRACE(testing::Message() << "camera " << camera_x << ", " << camera_y << " size "
                                        << width << "x" << height);
        const RenderView view = split_into_chunk_rects(camera_x, camera_y, width, height, 2);

        ASSERT_EQ(view.size_px.width,
                  static_cast<std::uint64_t>(32 * (view.tile_end.x - view.tile_origin.x)));
        ASSERT_EQ(view.size_px.height,
                  static_cast<std::uint64_t>(32 * (view.tile_end.y - view.tile_origin.y)));
        for (const auto offset : {view.pixel_offset.x, view.pixel_offset.y}) {
            ASSERT_GE(offset, -95);
            ASSERT_LE(offset, -33);
        }
        ASSERT_GE(view.pixel_offset.x + static_cast<std::int64_t>(view.size_px.width),
                  static_cast<std::int64_t>(width) + 32);
        ASSERT_GE(view.pixel_offset.y + static_cast<std::int64_t>(view.size_px.height),
                  static_cast<std::int64_t>(height) + 32);

        ASSERT_GE(view.chunk_rects.size(), 1u);
        ASSERT_LE(view.chunk_rects.size(), 4u);
        std::uint64_t area = 0;
        for (const auto& rect : view.chunk_rects) {
            ASSERT_GT(rect.width, 0u);
            ASSERT_GT(rect.height, 0u);
            ASSERT_EQ(rect.width % 32, 0u);
            ASSERT_EQ(rect.height % 32, 0u);
            ASSERT_LE(rect.local_x + rect.width, 4096u);
            ASSERT_LE(rect.local_y + rect.height, 4096u);
            // The rectangle's corner is the same world tile by screen and by chunk.
            const std::int64_t tile_x =
                view.tile_origin.x + (rect.screen_x - view.pixel_offset.x) / 32;
            const std::int64_t tile_y =
                view.tile_origin.y + (rect.screen_y - view.pixel_offset.y) / 32;
            ASSERT_EQ(tile_x, std::int64_t{rect.chunk.x} * 128 +
                                  static_cast<std::int64_t>(rect.local_x / 32));
            ASSERT_EQ(tile_y, std::int64_t{rect.chunk.y} * 128 +
                                  static_cast<std::int64_t>(rect.local_y / 32));
            ASSERT_GE(rect.screen_x, view.pixel_offset.x);
            ASSERT_GE(rect.screen_y, view.pixel_offset.y);
            ASSERT_LE(rect.screen_x + static_cast<std::int64_t>(rect.width),
                      view.pixel_offset.x + static_cast<std::int64_t>(view.size_px.width));
            ASSERT_LE(rect.screen_y + static_cast<std::int64_t>(rect.height),
                      view.pixel_offset.y + static_cast<std::int64_t>(view.size_px.height));
            area += rect.width * rect.height;
        }
        // Inside the view and in distinct chunks, so equal areas mean an exact cover.
        ASSERT_EQ(area, view.size_px.width * view.size_px.height);
    }
}

Mat4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

TEST(Mat4MulTest, IdentityOnEitherSideKeepsTheMatrix) {
    Mat4 b;
    for (int i = 0; i < 16; ++i) {
        b[i] = 0.1f * static_cast<float>(i * i) - 3.0f;
    }
    EXPECT_EQ(mat4_mul(identity(), b), b);
    EXPECT_EQ(mat4_mul(b, identity()), b);
}

TEST(Mat4MulTest, TheRightFactorActsFirst) {
    // Translation after scale: (x, y) -> (s x + t, s y + t).
    const Mat4 m =
        mat4_mul(mat4_translation(-1.0f, -1.0f), mat4_scale(2.0f / 800.0f, 2.0f / 600.0f));
    const float x = 400.0f;
    const float y = 150.0f;
    EXPECT_EQ(m[0] * x + m[4] * y + m[12], 2.0f / 800.0f * x - 1.0f);
    EXPECT_EQ(m[1] * x + m[5] * y + m[13], 2.0f / 600.0f * y - 1.0f);
    EXPECT_THAT(m, ElementsAre(2.0f / 800.0f, 0, 0, 0, 0, 2.0f / 600.0f, 0, 0, 0, 0, 1, 0, -1.0f,
                               -1.0f, 0, 1));
}

TEST(Mat4MulTest, AddsTheFourProductsInOrderInSinglePrecision) {
    // Row 0 of a is (1e8, 1, -1e8, 1) across its columns; b's column 0 is all ones.
    // ((1e8 + 1) - 1e8) + 1 = 1 in floats; any other order or a fused step gives 0 or 2.
    Mat4 a{};
    a[0] = 1e8f;
    a[4] = 1.0f;
    a[8] = -1e8f;
    a[12] = 1.0f;
    Mat4 b{};
    b[0] = b[1] = b[2] = b[3] = 1.0f;
    EXPECT_EQ(mat4_mul(a, b)[0], 1.0f);
    // The same sums with products that round: 0.1 x 3 is rounded before it is added.
    Mat4 c{};
    c[0] = 0.1f;
    c[4] = 0.2f;
    c[8] = 0.3f;
    c[12] = 0.4f;
    Mat4 d{};
    d[0] = 3.0f;
    d[1] = 7.0f;
    d[2] = 11.0f;
    d[3] = 13.0f;
    const float expected = ((0.1f * 3.0f + 0.2f * 7.0f) + 0.3f * 11.0f) + 0.4f * 13.0f;
    EXPECT_EQ(mat4_mul(c, d)[0], expected);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
