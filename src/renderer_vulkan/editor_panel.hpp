#pragma once

#include "renderer_vulkan/editor.hpp"
#include "renderer_vulkan/layer_context.hpp"
#include "renderer_vulkan/layers/draw_context.hpp"
#include "renderer_vulkan/sprite.hpp"
#include "renderer_vulkan/text/text_renderer.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace quarnelis::renderer_vulkan {

// A text of the panel at a panel position (its baseline start), drawn by the renderer it
// was shaped with.
struct TextElement {
    std::shared_ptr<text::TextRenderer> renderer;
    text::ShapedText text;
    PanelPosition position;

    TextElement(std::shared_ptr<text::TextRenderer> renderer, gpu::MemoryAllocator& memory,
                std::string_view content, PanelPosition position);

    void draw(const DrawContext& draw) const;
};

// A hint of the panel: a text or an icon.
using UiElement = std::variant<TextElement, Sprite>;

// The editor panel on the screen: the labels naming the selected material and block (or
// wall) in the large font, and the hints of PANEL_ELEMENTS, drawn on top of the lit picture
// at positions anchored to the window's edges, so that the bottom-right ones follow the
// edges when the window changes size. It owns the editor's state, which the controls change
// between frames; a label is shaped again only when its text changed.
class EditorPanel {
public:
    // Loads the icons (a missing file stops the program with "Could not load texture file "
    // and its path) and shapes the labels with `large` and the hint texts with `small`.
    EditorPanel(const LayerContext& context, std::shared_ptr<text::TextRenderer> large,
                std::shared_ptr<text::TextRenderer> small);

    // The labels, then the hints in list order. Labels whose text changed since the last
    // draw are shaped first.
    void draw(const DrawContext& draw);

    const TextElement& material_label() const { return material_label_.element; }
    const TextElement& block_label() const { return block_label_.element; }
    const std::vector<UiElement>& elements() const { return elements_; }

    // Built before the labels, which are shaped from its texts.
    Editor editor;

private:
    // A label element with the change count of the editor's text that it was shaped from.
    struct Label {
        TextElement element;
        std::uint32_t shaped_changes;
    };

    static void follow(Label& label, const EditorLabel& text, gpu::MemoryAllocator& memory);

    Label material_label_;
    Label block_label_;
    std::vector<UiElement> elements_;
};

}  // namespace quarnelis::renderer_vulkan
