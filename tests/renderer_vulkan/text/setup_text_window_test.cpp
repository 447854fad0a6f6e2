/*
 * Checks setup_text on a 64 x 64 offscreen target. The material and block labels share the
 * 64-pixel renderer held by the setup. The panel's elements match PANEL_ELEMENTS one for one:
 * icons are sprites at ICON_SCALE, and every other element is a text at 16 pixels placed at its
 * table position.
 */
#include "renderer_vulkan/text/setup_text.hpp"

#include "renderer_vulkan/offscreen_target.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace quarnelis::renderer_vulkan::text {
namespace {

// The labels share the large renderer with the setup; the small one is held by the hint
// texts alone, so it goes with the panel. The elements follow the panel's table.
TEST(SetupTextWindowTest, LabelsUseTheLargeFontAndOnlyTheHintsHoldTheSmallOne) {
    testing::OffscreenTarget target(64, 64);
    const TextSetup setup = setup_text(target.layer_context());
    const EditorPanel& panel = setup.editor_panel;
    EXPECT_EQ(setup.large_text->font().size, 64.0f);
    EXPECT_EQ(panel.material_label().renderer, setup.large_text);
    EXPECT_EQ(panel.block_label().renderer, setup.large_text);

    ASSERT_EQ(panel.elements().size(), PANEL_ELEMENTS.size());
    std::shared_ptr<TextRenderer> small;
    long hints = 0;
    for (std::size_t i = 0; i < PANEL_ELEMENTS.size(); ++i) {
        const PanelElement& expected = PANEL_ELEMENTS[i];
        const UiElement& element = panel.elements()[i];
        SCOPED_TRACE(expected.content);
        if (expected.kind == PanelElement::Kind::Icon) {
            const Sprite& icon = std::get<Sprite>(element);
            EXPECT_EQ(icon.x, expected.position.x);
            EXPECT_EQ(icon.y, expected.position.y);
            EXPECT_EQ(icon.scale.x, ICON_SCALE);
            EXPECT_EQ(icon.scale.y, ICON_SCALE);
            continue;
        }
        const TextElement& hint = std::get<TextElement>(element);
        EXPECT_EQ(hint.position.x, expected.position.x);
        EXPECT_EQ(hint.position.y, expected.position.y);
        EXPECT_EQ(hint.renderer->font().size, 16.0f);
        // Each hint is shaped to one glyph for each character of its content.
        EXPECT_EQ(hint.text.glyphs.size(), expected.content.size());
        small = hint.renderer;
        ++hints;
    }
    EXPECT_EQ(hints, 7);
    // small is the last hint's renderer. A count of hints + 1 = 8 holds only if all 7 hints share
    // that one renderer and nothing else but this local copy owns it, not even the setup.
    EXPECT_EQ(small.use_count(), hints + 1);
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
