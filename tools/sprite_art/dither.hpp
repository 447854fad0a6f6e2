#pragma once

namespace quarnelis::sprite_art {

// The threshold of pixel (x, y) in a 4 x 4 ordered (Bayer) dither, in (0, 1): a value v
// in [0, 1] shows the upper colour where v > threshold, so about v of the pixels do.
constexpr float bayer_threshold(int x, int y) {
    constexpr int MATRIX[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(MATRIX[y & 3][x & 3]) + 0.5f) / 16.0f;
}

// A level in 0..levels-1 for a value in [0, levels - 1]: solid bands with a dithered seam
// `seam` levels wide between neighbouring bands, the way pixel art shades a gradient.
constexpr int banded_level(float value, int levels, float seam, int x, int y) {
    if (value <= 0.0f) {
        return 0;
    }
    if (value >= static_cast<float>(levels - 1)) {
        return levels - 1;
    }
    const int low = static_cast<int>(value);
    const float fraction = value - static_cast<float>(low);
    float ramp = (fraction - 0.5f) / seam + 0.5f;
    ramp = ramp < 0.0f ? 0.0f : (ramp > 1.0f ? 1.0f : ramp);
    return ramp > bayer_threshold(x, y) ? low + 1 : low;
}

}  // namespace quarnelis::sprite_art
