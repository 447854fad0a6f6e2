#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace quarnelis::sprite_art {

// One 8-bit RGBA pixel with straight (not premultiplied) alpha, as the PNG files store it.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend constexpr bool operator==(Rgba, Rgba) = default;
};

inline constexpr Rgba TRANSPARENT{0, 0, 0, 0};

// An opaque colour from 0xRRGGBB.
constexpr Rgba rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), 255};
}

// A channel value in 0..255, rounded to the nearest integer and clamped.
constexpr std::uint8_t to_channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

// The colour t of the way from a to b (channel by channel, alpha included).
constexpr Rgba mix(Rgba a, Rgba b, float t) {
    const auto channel = [t](std::uint8_t from, std::uint8_t to) {
        return to_channel(static_cast<float>(from) +
                          (static_cast<float>(to) - static_cast<float>(from)) * t);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

// The colour brightened (factor above 1) or darkened (below 1); alpha is kept.
constexpr Rgba shade(Rgba c, float factor) {
    return {to_channel(static_cast<float>(c.r) * factor),
            to_channel(static_cast<float>(c.g) * factor),
            to_channel(static_cast<float>(c.b) * factor), c.a};
}

constexpr Rgba with_alpha(Rgba c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

// Prints rgba(r, g, b, a), for messages about a pixel.
inline std::ostream& operator<<(std::ostream& out, Rgba c) {
    return out << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a}
               << ")";
}

}  // namespace quarnelis::sprite_art
