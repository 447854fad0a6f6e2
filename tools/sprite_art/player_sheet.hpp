#pragma once

#include "sprite_art/image.hpp"

namespace quarnelis::sprite_art {

// The player sheet: PLAYER_COLUMNS x PLAYER_ROWS frames of PLAYER_FRAME_SIZE pixels.
inline constexpr int PLAYER_FRAME_SIZE = 128;
inline constexpr int PLAYER_COLUMNS = 10;
inline constexpr int PLAYER_ROWS = 6;
// The body box that collides with the world, in every frame: its size and its top-left
// corner. The feet stand on its bottom edge.
inline constexpr int PLAYER_BODY_WIDTH = 48;
inline constexpr int PLAYER_BODY_HEIGHT = 92;
inline constexpr int PLAYER_BODY_X = 40;
inline constexpr int PLAYER_BODY_Y = 34;

// Rows of the sheet and the frames that the game's animations show of them.
inline constexpr int IDLE_ROW = 0;        // frame 0 only
inline constexpr int WALK_ROW = 1;        // frames 0 to 9, a full stride cycle
inline constexpr int RISE_ROW = 2;        // frames 0 and 1
inline constexpr int START_FALL_ROW = 3;  // frames 0 to 3
inline constexpr int FALL_ROW = 4;        // frames 0 and 1
inline constexpr int WALK_FRAMES = 10;
inline constexpr int RISE_FRAMES = 2;
inline constexpr int START_FALL_FRAMES = 4;
inline constexpr int FALL_FRAMES = 2;

// A little person facing right: head, hair, shirt, trousers and shoes, outlined so that
// it reads on any background. Columns that no animation reaches repeat the row's first
// frame; the last row is empty.
Image draw_player_sheet();

}  // namespace quarnelis::sprite_art
