#include "sprite_art/key_icons.hpp"

#include "sprite_art/shapes.hpp"

#include <algorithm>

namespace quarnelis::sprite_art {

namespace {

constexpr Rgba ICON_OUTLINE = rgb(0x0e1013);
constexpr Rgba KEY_SIDE = rgb(0x1d2026);
constexpr Rgba KEY_TOP_HIGH = rgb(0x474d57);
constexpr Rgba KEY_TOP_LOW = rgb(0x343941);
constexpr Rgba KEY_RIM = rgb(0x5d646f);
constexpr Rgba LABEL = rgb(0xe8ebf0);
// The label's size in pixels per em.
constexpr int LABEL_SIZE = 50;

// Fills the shape's pixels (those the mask has opaque) with a vertical gradient.
void fill_gradient(Image& image, const Image& mask, Rgba top, Rgba bottom, float from, float to) {
    for (int y = 0; y < image.height(); ++y) {
        const float t = std::clamp((static_cast<float>(y) - from) / (to - from), 0.0f, 1.0f);
        const Rgba color = mix(top, bottom, t);
        for (int x = 0; x < image.width(); ++x) {
            if (mask.at(x, y).a > 0) {
                image.blend(x, y, with_alpha(color, mask.at(x, y).a));
            }
        }
    }
}

}  // namespace

Image draw_key_icon(const FontFace& font, char32_t label) {
    // The cap's body (its sides show below the top face), then the top face.
    Image body(ICON_SIZE, ICON_SIZE);
    fill_rounded_rect(body, 6.0f, 5.0f, 94.0f, 95.0f, 15.0f, KEY_SIDE);
    Image icon = outlined(outlined(body, ICON_OUTLINE), ICON_OUTLINE);
    Image face(ICON_SIZE, ICON_SIZE);
    fill_rounded_rect(face, 11.0f, 8.0f, 89.0f, 83.0f, 11.0f, KEY_RIM);
    icon.blend_image(face, 0, 0);
    Image inner(ICON_SIZE, ICON_SIZE);
    fill_rounded_rect(inner, 12.0f, 10.0f, 88.0f, 82.0f, 10.0f, KEY_TOP_HIGH);
    fill_gradient(icon, inner, KEY_TOP_HIGH, KEY_TOP_LOW, 10.0f, 82.0f);
    // The label, centred on the top face by its ink.
    const Image glyph = font.glyph(label, LABEL_SIZE, LABEL);
    icon.blend_image(glyph, 50 - glyph.width() / 2, 46 - glyph.height() / 2);
    return icon;
}

namespace {

constexpr Rgba MOUSE_HIGH = rgb(0x3d424b);
constexpr Rgba MOUSE_LOW = rgb(0x262a30);
constexpr Rgba MOUSE_SEAM = rgb(0x111317);
constexpr Rgba WHEEL = rgb(0x191c21);
constexpr Rgba WHEEL_RIDGE = rgb(0x2f333a);
constexpr Rgba LIT_HIGH = rgb(0xf4f6f9);
constexpr Rgba LIT_LOW = rgb(0xc9d0da);

// The mouse's outline and the row where the buttons end, in icon pixels.
constexpr float MOUSE_LEFT = 22.0f;
constexpr float MOUSE_RIGHT = 78.0f;
constexpr float MOUSE_TOP = 8.0f;
constexpr float MOUSE_BOTTOM = 95.0f;
constexpr float MOUSE_ROUND = 27.0f;
constexpr int BUTTONS_END = 46;
constexpr int MIDDLE = 50;

}  // namespace

Image draw_mouse_icon(MouseButton lit) {
    Image body(ICON_SIZE, ICON_SIZE);
    fill_rounded_rect(body, MOUSE_LEFT, MOUSE_TOP, MOUSE_RIGHT, MOUSE_BOTTOM, MOUSE_ROUND,
                      MOUSE_LOW);
    Image icon = outlined(outlined(body, ICON_OUTLINE), ICON_OUTLINE);
    // The cable, leaving the top.
    fill_capsule(icon, {50.0f, 0.0f}, {50.0f, 6.0f}, 1.6f, ICON_OUTLINE);
    fill_gradient(icon, body, MOUSE_HIGH, MOUSE_LOW, MOUSE_TOP, MOUSE_BOTTOM);
    // A lit button: its half of the mouse above the buttons' seam.
    if (lit != MouseButton::Middle) {
        Image button(ICON_SIZE, ICON_SIZE);
        for (int y = 0; y < BUTTONS_END; ++y) {
            for (int x = 0; x < ICON_SIZE; ++x) {
                if (body.at(x, y).a > 0 && ((lit == MouseButton::Left) == (x < MIDDLE))) {
                    button.set(x, y, body.at(x, y));
                }
            }
        }
        fill_gradient(icon, button, LIT_HIGH, LIT_LOW, MOUSE_TOP, static_cast<float>(BUTTONS_END));
    }
    // The seams between the buttons and the palm, and between the two buttons.
    for (int x = 0; x < ICON_SIZE; ++x) {
        for (int y = BUTTONS_END; y < BUTTONS_END + 2; ++y) {
            if (body.at(x, y).a > 0) {
                icon.set(x, y, MOUSE_SEAM);
            }
        }
    }
    icon.fill_rect(MIDDLE - 1, static_cast<int>(MOUSE_TOP), 2,
                   BUTTONS_END - static_cast<int>(MOUSE_TOP), MOUSE_SEAM);
    // The wheel, in its slot between the buttons; lit, it glows around its slot.
    const bool wheel_lit = lit == MouseButton::Middle;
    if (wheel_lit) {
        fill_rounded_rect(icon, 40.0f, 11.0f, 60.0f, 42.0f, 9.0f, with_alpha(LIT_LOW, 200));
    }
    fill_rounded_rect(icon, 44.0f, 15.0f, 56.0f, 38.0f, 5.0f, MOUSE_SEAM);
    fill_rounded_rect(icon, 46.0f, 17.0f, 54.0f, 36.0f, 4.0f, wheel_lit ? LIT_HIGH : WHEEL);
    for (int y = 20; y < 35; y += 3) {
        icon.fill_rect(47, y, 6, 1, wheel_lit ? LIT_LOW : WHEEL_RIDGE);
    }
    return icon;
}

}  // namespace quarnelis::sprite_art
