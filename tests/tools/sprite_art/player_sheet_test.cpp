/*
 * Checks the generated player sheet, 10 columns by 6 rows of PLAYER_FRAME_SIZE frames, each cut
 * out with crop and measured by its opaque bounding box. In every frame an animation shows, the
 * whole figure sits clear of the edges, centred over the body box, with its feet on a fixed row
 * when standing. Walk frames all differ. Columns past a row's frame count copy its first frame.
 * The last row is empty.
 */
#include "sprite_art/player_sheet.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quarnelis::sprite_art {
namespace {

// The bounds start inverted, with left and top at the frame size and right and bottom at -1, so
// the first opaque pixel sets all four. Right stays -1 only when no pixel is opaque, which empty
// reports.
struct Bounds {
    int left = PLAYER_FRAME_SIZE;
    int top = PLAYER_FRAME_SIZE;
    int right = -1;  // last opaque column
    int bottom = -1;
    bool empty() const { return right < 0; }
};

Image frame_at(const Image& sheet, int row, int column) {
    return sheet.crop(column * PLAYER_FRAME_SIZE, row * PLAYER_FRAME_SIZE, PLAYER_FRAME_SIZE,
                      PLAYER_FRAME_SIZE);
}

// Grows the box over every pixel with nonzero alpha, so even faint antialiased pixels count as
// part of the figure.
Bounds opaque_bounds(const Image& frame) {
    Bounds b;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.at(x, y).a > 0) {
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                     std::max(b.bottom, y)};
            }
        }
    }
    return b;
}

// The frames that the player layer's animations show: the row and how many of its
// columns, and whether the figure stands on the ground in them.
struct ShownRow {
    int row;
    int frames;
    bool standing;
};
// Row 1 is the 10-frame walk. Rows 2 to 4 are marked as not standing, so their lowest pixel may
// sit above the feet row but never below it.
constexpr ShownRow SHOWN[] = {
    {0, 1, true}, {1, 10, true}, {2, 2, false}, {3, 4, false}, {4, 2, false}};

TEST(PlayerSheetTest, ShownFramesHoldTheWholeFigureOverItsBodyBox) {
    const Image sheet = draw_player_sheet();
    ASSERT_EQ(sheet.width(), 10 * 128);
    ASSERT_EQ(sheet.height(), 6 * 128);
    constexpr int body_left = 40;
    constexpr int body_right = 40 + 48;
    // A body box starting at y 34 and 92 tall ends on row 34 + 92 - 1 = 125, the row standing feet
    // must reach.
    constexpr int feet_row = 34 + 92 - 1;
    for (const ShownRow& shown : SHOWN) {
        for (int column = 0; column < shown.frames; ++column) {
            SCOPED_TRACE("row " + std::to_string(shown.row) + ", column " + std::to_string(column));
            const Bounds b = opaque_bounds(frame_at(sheet, shown.row, column));
            ASSERT_FALSE(b.empty());
            // Nothing cut off at the frame's edges.
            EXPECT_GT(b.left, 0);
            EXPECT_GT(b.top, 0);
            EXPECT_LT(b.right, PLAYER_FRAME_SIZE - 1);
            EXPECT_LT(b.bottom, PLAYER_FRAME_SIZE - 1);
            // Centred over the body box, and standing on its bottom edge on the ground.
            const int middle = (b.left + b.right) / 2;
            EXPECT_GT(middle, body_left + 12);
            EXPECT_LT(middle, body_right - 12);
            if (shown.standing) {
                EXPECT_EQ(b.bottom, feet_row);
            } else {
                EXPECT_LE(b.bottom, feet_row);
            }
        }
    }
}

TEST(PlayerSheetTest, TheWalkMovesInEveryFrame) {
    const Image sheet = draw_player_sheet();
    for (int column = 0; column < 10; ++column) {
        // Wrapping to column 0 also compares frame 9 with frame 0, so the looping walk has no
        // repeated frame at its seam.
        const int next = (column + 1) % 10;
        EXPECT_NE(frame_at(sheet, 1, column).pixels(), frame_at(sheet, 1, next).pixels())
            << "walk frames " << column << " and " << next;
    }
    // The first walk frame must also differ from the standing frame in row 0.
    EXPECT_NE(frame_at(sheet, 1, 0).pixels(), frame_at(sheet, 0, 0).pixels());
}

TEST(PlayerSheetTest, UnreachedColumnsRepeatTheFirstFrameAndTheLastRowIsEmpty) {
    const Image sheet = draw_player_sheet();
    for (const ShownRow& shown : SHOWN) {
        for (int column = shown.frames; column < 10; ++column) {
            EXPECT_EQ(frame_at(sheet, shown.row, column).pixels(),
                      frame_at(sheet, shown.row, 0).pixels())
                << "row " << shown.row << ", column " << column;
        }
    }
    for (int column = 0; column < 10; ++column) {
        EXPECT_TRUE(opaque_bounds(frame_at(sheet, 5, column)).empty()) << "column " << column;
    }
}

}  // namespace
}  // namespace quarnelis::sprite_art
