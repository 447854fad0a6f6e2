/*
 * Splits the tile-aligned view around a camera into one to four per-chunk pieces, and builds the
 * column-major matrices for drawing. split_axis works out each axis's start, size, chunks and the
 * part inside the first chunk. split_into_chunk_rects joins the two axes into screen offsets, tile
 * bounds and pieces, then stops the program if any piece is not whole tiles.
 */
#include "renderer_vulkan/chunk_render_utils.hpp"

#include "engine/fatal.hpp"
#include "engine/float_format.hpp"
#include "engine/saturating_cast.hpp"

#include <cmath>
#include <string>

namespace quarnelis::renderer_vulkan {

namespace {

constexpr double TILE_PX = 32.0;
// One chunk is 128 tiles of 32 pixels.
constexpr double CHUNK_PX = 4096.0;

// One axis of the view.
struct AxisSplit {
    double start;           // B: world pixel of the view's first tile
    double size;            // u
    std::int64_t offset;    // pixel_offset
    std::int32_t first;     // chunk of the first pixel
    std::int32_t last;      // chunk of the last pixel
    std::uint64_t local;    // start inside the first chunk
    std::uint64_t extent0;  // part of the view inside the first chunk
};

AxisSplit split_axis(double camera, std::uint64_t length, std::uint64_t margin) {
    const double wanted_start = camera - static_cast<double>(32 * margin);
    // fmod keeps the dividend's sign: this is the multiple of 32 toward zero.
    const double start = wanted_start - std::fmod(wanted_start, TILE_PX);
    const double wanted_end = static_cast<double>(length + 64 * margin) + wanted_start;
    // This rounds the end up past wanted_end, adding a whole tile when wanted_end is already a
    // multiple of 32. Camera 100, length 800, margin 2 give wanted_start 36, start 32, wanted_end
    // 964 and size 32 - 4 + 964 - 32 = 960.
    const double size = TILE_PX - std::fmod(wanted_end, TILE_PX) + wanted_end - start;

    AxisSplit axis{};
    axis.start = start;
    axis.size = size;
    // This is the shift from the wanted start to the tile start, minus the margin in pixels: -4 -
    // 64 = -68 in the example above.
    axis.offset = saturating_cast<std::int64_t>(std::trunc(start - wanted_start)) -
                  static_cast<std::int64_t>(32 * margin);
    // 0x1p-12 is 1/4096. The last chunk is the one holding the view's last pixel, start + size -
    // 1, which gives chunk 0 for 32 + 959 in the example.
    axis.first = saturating_cast<std::int32_t>(std::floor(start * 0x1p-12));
    axis.last = saturating_cast<std::int32_t>(std::floor((start + size - 1.0) * 0x1p-12));
    axis.local = saturating_cast<std::uint64_t>(start - CHUNK_PX * axis.first);
    if (axis.first == axis.last) {
        axis.extent0 = saturating_cast<std::uint64_t>(size);
    } else {
        // This spans from the first chunk's start to the last chunk's start, 4096 when last =
        // first + 1. Subtracting local leaves what the view covers of the first chunk.
        const auto chunk_span = static_cast<std::uint64_t>(4096 * std::int64_t{axis.last} -
                                                           4096 * std::int64_t{axis.first});
        axis.extent0 = chunk_span - axis.local;
    }
    return axis;
}

}  // namespace

RenderView split_into_chunk_rects(double camera_x, double camera_y, std::uint64_t width,
                                  std::uint64_t height, std::uint64_t margin) {
    const AxisSplit x = split_axis(camera_x, width, margin);
    const AxisSplit y = split_axis(camera_y, height, margin);

    RenderView view;
    view.pixel_offset = {x.offset, y.offset};
    // Both bounds divide by 32 (0.03125), so tile_end - tile_origin is size / 32 tiles.
    view.tile_origin = {saturating_cast<std::int64_t>(std::floor(x.start * 0.03125)),
                        saturating_cast<std::int64_t>(std::floor(y.start * 0.03125))};
    view.tile_end = {saturating_cast<std::int64_t>(std::floor((x.start + x.size) * 0.03125)),
                     saturating_cast<std::int64_t>(std::floor((y.start + y.size) * 0.03125))};
    view.size_px = {saturating_cast<std::uint64_t>(x.size), saturating_cast<std::uint64_t>(y.size)};

    const std::int64_t screen_x = view.pixel_offset.x;
    const std::int64_t screen_y = view.pixel_offset.y;
    // This is the screen corner of the pieces after the first chunk on that axis, extent0 pixels
    // past the view's offset. The unsigned addition wraps instead of overflowing.
    const auto screen_x1 =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(screen_x) + x.extent0);
    const auto screen_y1 =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(screen_y) + y.extent0);
    // This is what is left of the view past the first chunk. Only the pieces in the second chunk
    // of that axis use it.
    const std::uint64_t rest_x = view.size_px.width - x.extent0;
    const std::uint64_t rest_y = view.size_px.height - y.extent0;

    view.chunk_rects.push_back(
        {screen_x, screen_y, x.local, y.local, x.extent0, y.extent0, {x.first, y.first}});
    if (x.first != x.last) {
        view.chunk_rects.push_back(
            {screen_x1, screen_y, 0, y.local, rest_x, y.extent0, {x.last, y.first}});
    }
    if (y.first != y.last) {
        view.chunk_rects.push_back(
            {screen_x, screen_y1, x.local, 0, x.extent0, rest_y, {x.first, y.last}});
    }
    if (x.first != x.last && y.first != y.last) {
        view.chunk_rects.push_back({screen_x1, screen_y1, 0, 0, rest_x, rest_y, {x.last, y.last}});
    }

    bool whole_tiles = true;
    for (const auto& rect : view.chunk_rects) {
        whole_tiles = whole_tiles && (rect.width & 31) == 0 && (rect.height & 31) == 0;
    }
    if (!whole_tiles) {
        std::string sizes = "[";
        for (std::size_t i = 0; i < view.chunk_rects.size(); ++i) {
            const auto& rect = view.chunk_rects[i];
            // Each piece is listed as (height, width) in tiles, height first.
            sizes += (i == 0 ? "(" : ", (") +
                     format_float_field(static_cast<double>(rect.height) / 32.0) + ", " +
                     format_float_field(static_cast<double>(rect.width) / 32.0) + ")";
        }
        fatal("These should have no fractional parts: {}]", sizes);
    }
    return view;
}

// Element 4c + r of the result is the dot product of a's row r (elements r, 4 + r, 8 + r, 12 + r)
// with b's column c (elements 4c to 4c + 3).
Mat4 mat4_mul(const Mat4& a, const Mat4& b) {
    Mat4 result{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = a[row] * b[4 * column];
            sum = sum + a[4 + row] * b[4 * column + 1];
            sum = sum + a[8 + row] * b[4 * column + 2];
            sum = sum + a[12 + row] * b[4 * column + 3];
            result[4 * column + row] = sum;
        }
    }
    return result;
}

Mat4 mat4_translation(float x, float y) {
    // In column-major order the offset sits in the last column, at elements 12 and 13.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
}

Mat4 mat4_scale(float x, float y) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

}  // namespace quarnelis::renderer_vulkan
