/*
 * Builds two text renderers from one font file at two sizes. The large renderer is shared between
 * the panel and the returned setup. The small one is moved into the panel alone.
 */
#include "renderer_vulkan/text/setup_text.hpp"

#include "renderer_vulkan/text/text_loader.hpp"

namespace quarnelis::renderer_vulkan::text {

TextSetup setup_text(const LayerContext& context) {
    Font large_font = load_font(FONT_FILE, LARGE_TEXT_SIZE);
    Font small_font = load_font(FONT_FILE, SMALL_TEXT_SIZE);
    auto large = std::make_shared<TextRenderer>(context, std::move(large_font));
    auto small = std::make_shared<TextRenderer>(context, std::move(small_font));
    EditorPanel panel(context, large, std::move(small));
    return TextSetup{std::move(large), std::move(panel)};
}

}  // namespace quarnelis::renderer_vulkan::text
