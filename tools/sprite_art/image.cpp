/*
 * Holds a picture as one flat vector of pixels, row by row, where pixel (x, y) sits at index y *
 * width + x. at() is the checked access and stops the program through fatal on a miss. set and
 * blend instead skip pixels outside the picture. The rectangle and image copies all go through set
 * or blend, so they clip the same way. over composes two straight-alpha colours for blend.
 */
#include "sprite_art/image.hpp"

#include "engine/fatal.hpp"

#include <algorithm>
#include <cstddef>

namespace quarnelis::sprite_art {

Image::Image(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        fatal("An image needs a positive size, got {} x {}", width, height);
    }
    // The product is taken in size_t so that large sizes do not overflow int.
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

Rgba Image::at(int x, int y) const {
    if (!contains(x, y)) {
        fatal("Pixel ({}, {}) lies outside a {} x {} image", x, y, width_, height_);
    }
    // For example, (3, 2) in a 10-wide image is index 23.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

Rgba& Image::at(int x, int y) {
    if (!contains(x, y)) {
        fatal("Pixel ({}, {}) lies outside a {} x {} image", x, y, width_, height_);
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Image::set(int x, int y, Rgba color) {
    if (contains(x, y)) {
        at(x, y) = color;
    }
}

void Image::blend(int x, int y, Rgba color) {
    if (contains(x, y)) {
        Rgba& pixel = at(x, y);
        pixel = over(color, pixel);
    }
}

// A zero or negative width or height draws nothing.
void Image::fill_rect(int x, int y, int width, int height, Rgba color) {
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            set(px, py, color);
        }
    }
}

void Image::blend_rect(int x, int y, int width, int height, Rgba color) {
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            blend(px, py, color);
        }
    }
}

// Transparent source pixels replace the destination too. blend_image keeps the destination under
// them, because over returns the bottom when the top's alpha is 0.
void Image::paste(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy) {
        for (int sx = 0; sx < source.width(); ++sx) {
            set(x + sx, y + sy, source.at(sx, sy));
        }
    }
}

void Image::blend_image(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy) {
        for (int sx = 0; sx < source.width(); ++sx) {
            blend(x + sx, y + sy, source.at(sx, sy));
        }
    }
}

// Parts of the region outside this picture stay as the new image's starting pixels. A non-positive
// size stops the program in the Image constructor.
Image Image::crop(int x, int y, int width, int height) const {
    Image part(width, height);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            if (contains(x + px, y + py)) {
                part.at(px, py) = at(x + px, y + py);
            }
        }
    }
    return part;
}

Image Image::mirrored() const {
    Image result(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Column x moves to width - 1 - x, so in a 4-wide image 0 goes to 3 and 3 to 0.
            result.at(width_ - 1 - x, y) = at(x, y);
        }
    }
    return result;
}

Rgba over(Rgba top, Rgba bottom) {
    // An opaque top hides the bottom, and a transparent bottom adds nothing, so top comes back
    // unchanged in both cases.
    if (top.a == 255 || bottom.a == 0) {
        return top;
    }
    if (top.a == 0) {
        return bottom;
    }
    const float ta = static_cast<float>(top.a) / 255.0f;
    const float ba = static_cast<float>(bottom.a) / 255.0f;
    // Colours are weighted by their alpha and divided by out_a to stay straight rather than
    // premultiplied. A top of r 200 at alpha 128 over an opaque r 0 gives out_a 1 and r about 100.
    const float out_a = ta + ba * (1.0f - ta);
    const auto channel = [&](std::uint8_t t, std::uint8_t b) {
        return to_channel((static_cast<float>(t) * ta + static_cast<float>(b) * ba * (1.0f - ta)) /
                          out_a);
    };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b),
            to_channel(out_a * 255.0f)};
}

}  // namespace quarnelis::sprite_art
