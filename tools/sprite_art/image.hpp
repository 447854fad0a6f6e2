#pragma once

#include "sprite_art/rgba.hpp"

#include <cstdint>
#include <vector>

namespace quarnelis::sprite_art {

// A picture of RGBA pixels, row by row from the top; every pixel starts transparent.
// Drawing outside the picture is clipped, so shapes may overhang its edges.
class Image {
public:
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // The pixel at (x, y), which must lie inside the picture.
    Rgba at(int x, int y) const;
    Rgba& at(int x, int y);

    // Replaces the pixel; outside the picture nothing happens.
    void set(int x, int y, Rgba color);
    // Lays the colour over the pixel by its alpha (the "over" rule for straight alpha).
    void blend(int x, int y, Rgba color);

    void fill_rect(int x, int y, int width, int height, Rgba color);
    void blend_rect(int x, int y, int width, int height, Rgba color);
    // Copies the whole of source with its top-left corner at (x, y), replacing pixels.
    void paste(const Image& source, int x, int y);
    // Lays the whole of source over this picture with its top-left corner at (x, y).
    void blend_image(const Image& source, int x, int y);

    // The part of the picture from (x, y) of the given size.
    Image crop(int x, int y, int width, int height) const;
    // The picture mirrored left to right.
    Image mirrored() const;

    const std::vector<Rgba>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// The "over" rule for straight alpha: top laid over bottom.
Rgba over(Rgba top, Rgba bottom);

}  // namespace quarnelis::sprite_art
