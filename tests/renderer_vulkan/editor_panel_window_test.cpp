#include "renderer_vulkan/editor_panel.hpp"

#include "renderer_vulkan/gpu/png_image.hpp"
#include "renderer_vulkan/offscreen_target.hpp"
#include "renderer_vulkan/text/setup_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using testing::OffscreenTarget;
using testing::Pixels;
using testing::Rgba;

// The icons are 100 x 100 and drawn at half size.
constexpr std::uint32_t ICON_SIDE = 50;

// A target as large as the larger window; a frame of a smaller window is drawn into its
// top-left corner, as the window's own frame would be.
class EditorPanelWindowTest : public ::testing::Test {
protected:
    EditorPanelWindowTest() : target(1024, 768), setup(text::setup_text(target.layer_context())) {}

    Pixels draw_panel(float width, float height) {
        return target.draw_main([&](const DrawContext& draw) {
            setup.editor_panel.draw(DrawContext{draw.memory_allocator, width, height, draw.builder});
        });
    }

    // One text alone, drawn as the reference for where the panel's texts must be.
    Pixels draw_text(const text::TextRenderer& renderer, const std::string& content,
                     ScreenPosition at) {
        const text::ShapedText shaped = renderer.shape_text(target.gpu.memory, content);
        return target.draw_main(
            [&](const DrawContext& draw) { renderer.draw_text(draw, shaped, at.x, at.y); });
    }

    const text::TextRenderer& small_text() const {
        return *std::get<TextElement>(setup.editor_panel.elements().front()).renderer;
    }

    OffscreenTarget target;
    text::TextSetup setup;
};

// Where the panel is the icon file's picture at half size: an opaque texel as it is, a
// transparent one showing the cleared target. A pixel's centre falls on the corner of four
// texels, of which the sampler may take any; pixels next to partly transparent texels are
// not compared.
void expect_icon_at(const Pixels& pixels, const std::string& file, ScreenPosition corner) {
    const auto icon = gpu::load_png(std::string(ICON_FOLDER) + file, 1u << 16);
    ASSERT_EQ(icon.width, 2 * ICON_SIDE);
    const auto texel = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t first = (std::size_t{y} * icon.width + x) * 4;
        const auto channel = [&](std::size_t c) {
            return std::to_integer<std::uint8_t>(icon.pixels[first + c]);
        };
        return Rgba{channel(0), channel(1), channel(2), channel(3)};
    };
    int mismatches = 0;
    int compared = 0;
    for (std::uint32_t y = 0; y < ICON_SIDE; ++y) {
        for (std::uint32_t x = 0; x < ICON_SIDE; ++x) {
            std::vector<Rgba> candidates;
            for (const std::uint32_t tx : {2 * x, std::min(2 * x + 1, icon.width - 1)}) {
                for (const std::uint32_t ty : {2 * y, std::min(2 * y + 1, icon.height - 1)}) {
                    const Rgba t = texel(tx, ty);
                    candidates.push_back(t.a == 255 ? t : t.a == 0 ? OffscreenTarget::CLEARED
                                                                   : Rgba{});
                }
            }
            if (std::ranges::find(candidates, Rgba{}) != candidates.end()) {
                continue;
            }
            ++compared;
            const auto px = static_cast<std::uint32_t>(corner.x) + x;
            const auto py = static_cast<std::uint32_t>(corner.y) + y;
            if (std::ranges::find(candidates, pixels.at(px, py)) == candidates.end() &&
                ++mismatches <= 3) {
                ADD_FAILURE() << file << " at (" << corner.x << ", " << corner.y << "): pixel ("
                              << px << ", " << py << ") is "
                              << ::testing::PrintToString(pixels.at(px, py));
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << file;
    EXPECT_GT(compared, static_cast<int>(ICON_SIDE * ICON_SIDE / 2)) << file;
}

// The pixels of a box, from two frames, are the same.
void expect_same_box(const Pixels& actual, const Pixels& expected, std::uint32_t left,
                     std::uint32_t top, std::uint32_t right, std::uint32_t bottom,
                     const std::string& what) {
    int differences = 0;
    bool anything_drawn = false;
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = left; x < right; ++x) {
            differences += actual.at(x, y) != expected.at(x, y) ? 1 : 0;
            anything_drawn = anything_drawn || expected.at(x, y) != OffscreenTarget::CLEARED;
        }
    }
    EXPECT_EQ(differences, 0) << what;
    EXPECT_TRUE(anything_drawn) << what << ": the reference draws nothing in its box";
}

// The hints and icons in the bottom-right corner keep their distance to the window's edges:
// "Place Material" starts its baseline at (640, 424) and the left-mouse icon's corner is at
// (576, 408) in an 800 x 600 window, at (864, 592) and (800, 576) in a 1024 x 768 one, drawn
// by the same panel. The key icons stay where they are.
TEST_F(EditorPanelWindowTest, BottomRightElementsFollowTheWindowsEdges) {
    struct Case {
        float width;
        float height;
        ScreenPosition hint;
        ScreenPosition mouse_icon;
    };
    for (const Case& c : {Case{800, 600, {640, 424}, {576, 408}},
                          Case{1024, 768, {864, 592}, {800, 576}}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const Pixels panel = draw_panel(c.width, c.height);
        expect_icon_at(panel, "Mouse_Left_Key_Dark.png", c.mouse_icon);
        expect_icon_at(panel, "Mouse_Right_Key_Dark.png", {c.mouse_icon.x, c.mouse_icon.y + 128});
        expect_icon_at(panel, "1_Key_Dark.png", {0, 64});
        expect_icon_at(panel, "9_Key_Dark.png", {0, 192});

        // The hint's line, right of its icon and above the middle-mouse icon.
        const Pixels hint = draw_text(small_text(), "Place Material", c.hint);
        const auto x = static_cast<std::uint32_t>(c.hint.x);
        const auto y = static_cast<std::uint32_t>(c.hint.y);
        expect_same_box(panel, hint, x - 10, y - 20, static_cast<std::uint32_t>(c.width), y + 8,
                        "Place Material");
    }
}

// The labels show the editor's selection; a label is shaped again only when its text changed.
TEST_F(EditorPanelWindowTest, LabelsFollowTheSelection) {
    EditorPanel& panel = setup.editor_panel;
    // Held, so that a new buffer cannot take an old one's address.
    const auto material_glyphs = panel.material_label().text.vertices;
    const auto block_glyphs = panel.block_label().text.vertices;
    draw_panel(800, 600);
    EXPECT_EQ(panel.material_label().text.vertices, material_glyphs);
    EXPECT_EQ(panel.block_label().text.vertices, block_glyphs);

    struct Case {
        void (*change)(Editor&);
        std::string material;
        std::string block;
    };
    const std::vector<Case> cases{
        {[](Editor&) {}, "Material: Sand", "Block: Dirt"},
        {[](Editor& editor) { editor.next_material(); }, "Material: Dirt", "Block: Dirt"},
        {[](Editor& editor) { editor.toggle_wall_mode(); }, "Material: Dirt", "Wall: Dirt"},
        {[](Editor& editor) { editor.previous_block(); }, "Material: Dirt", "Wall: Dirt"},
        {[](Editor& editor) {
             editor.toggle_wall_mode();
             editor.previous_block();
         },
         "Material: Dirt", "Block: Torch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material + ", " + c.block);
        c.change(panel.editor);
        const Pixels pixels = draw_panel(800, 600);
        // The labels' rows above their baselines hold nothing else of the panel.
        const Pixels material = draw_text(*setup.large_text, c.material, {0, 64});
        expect_same_box(pixels, material, 0, 0, 800, 64, c.material);
        const Pixels block = draw_text(*setup.large_text, c.block, {0, 192});
        expect_same_box(pixels, block, 0, 132, 800, 192, c.block);
    }
    EXPECT_NE(panel.material_label().text.vertices, material_glyphs);
    EXPECT_NE(panel.block_label().text.vertices, block_glyphs);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
