/*
 * Checks the square ICON_SIZE icons. The mouse icon lights only the chosen button's region and
 * leaves the palm below free of light pixels. A key icon shows light label ink inside the cap and
 * none near its top and bottom rims.
 */
#include "sprite_art/key_icons.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quarnelis::sprite_art {
namespace {

const std::filesystem::path FONT =
    std::filesystem::path(QUARNELIS_SOURCE_DIR) / "fonts" / "Roboto-Regular.ttf";

// Light means fully opaque with every channel above 180, so dark fill and partly transparent edge
// pixels never count.
bool is_light(Rgba c) { return c.a == 255 && c.r > 180 && c.g > 180 && c.b > 180; }

// Counts light pixels in the half-open rectangle from (x0, y0) up to but not including (x1, y1).
int light_pixels(const Image& icon, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += is_light(icon.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST(KeyIconsTest, TheLitButtonIsTheOnlyLightPart) {
    // Regions of the icon: the left button, the wheel between the buttons, the right
    // button, and the palm below them.
    struct Case {
        MouseButton lit;
        bool left, wheel, right;
    };
    const Case cases[] = {{MouseButton::Left, true, false, false},
                          {MouseButton::Middle, false, true, false},
                          {MouseButton::Right, false, false, true}};
    for (const Case& c : cases) {
        const Image icon = draw_mouse_icon(c.lit);
        ASSERT_EQ(icon.width(), ICON_SIZE);
        ASSERT_EQ(icon.height(), ICON_SIZE);
        SCOPED_TRACE("button " + std::to_string(static_cast<int>(c.lit)));
        // A region counts as lit only above a pixel count: 200 for the 40 × 46 button areas and 50
        // for the 8 × 19 wheel strip, so a few light pixels in an unlit region do not flip the
        // result.
        EXPECT_EQ(light_pixels(icon, 0, 0, 40, 46) > 200, c.left);
        EXPECT_EQ(light_pixels(icon, 46, 17, 54, 36) > 50, c.wheel);
        EXPECT_EQ(light_pixels(icon, 60, 0, 100, 46) > 200, c.right);
        EXPECT_EQ(light_pixels(icon, 0, 50, 100, 100), 0);
    }
}

TEST(KeyIconsTest, EachKeyShowsItsOwnLabelInLightInk) {
    const FontFace font(FONT);
    const Image one = draw_key_icon(font, U'1');
    const Image zero = draw_key_icon(font, U'0');
    ASSERT_EQ(one.width(), ICON_SIZE);
    ASSERT_EQ(one.height(), ICON_SIZE);
    // Ink in the middle of the cap, none at its rim.
    EXPECT_GT(light_pixels(one, 30, 20, 70, 75), 40);
    EXPECT_EQ(light_pixels(one, 0, 0, 100, 12), 0);
    EXPECT_EQ(light_pixels(one, 0, 85, 100, 100), 0);
    // Different pixels for "1" and "0" show that the label follows the character passed, not a
    // fixed drawing.
    EXPECT_NE(one.pixels(), zero.pixels());
}

}  // namespace
}  // namespace quarnelis::sprite_art
