#pragma once

#include "renderer_vulkan/editor_panel.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/text/text_renderer.hpp"

#include <memory>

namespace quarnelis::renderer_vulkan::text {

inline constexpr const char* FONT_FILE = "fonts/Roboto-Regular.ttf";
// The labels' pixel size and the hints'.
inline constexpr float LARGE_TEXT_SIZE = 64.0f;
inline constexpr float SMALL_TEXT_SIZE = 16.0f;

// Everything text on the screen needs: the large text renderer, which the renderer keeps,
// and the editor panel, whose hint texts alone hold the small one.
struct TextSetup {
    std::shared_ptr<TextRenderer> large_text;
    EditorPanel editor_panel;
};

// Loads FONT_FILE at both sizes (reading and rasterising it twice, with the font's lines on
// standard output each time), builds a renderer for each and the panel. A font file that
// cannot be loaded stops the program.
TextSetup setup_text(const LayerContext& context);

}  // namespace quarnelis::renderer_vulkan::text
