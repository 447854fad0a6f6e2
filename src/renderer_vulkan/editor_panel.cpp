/*
 * Draws the editor panel from the editor's state. The hints are built once from PANEL_ELEMENTS,
 * and two label elements are shaped from the editor's texts. Each draw reshapes a label only when
 * the editor's change count differs from the one it was shaped at, then draws the labels and the
 * hints. Text positions are anchored against the window size at each draw.
 */
#include "renderer_vulkan/editor_panel.hpp"

#include <string>

namespace quarnelis::renderer_vulkan {

namespace {

// All texts share the small renderer. Icons load from ICON_FOLDER plus the file name, keep the
// list's coordinates and are scaled by ICON_SCALE.
std::vector<UiElement> make_elements(const LayerContext& context,
                                     const std::shared_ptr<text::TextRenderer>& small) {
    std::vector<UiElement> elements;
    elements.reserve(PANEL_ELEMENTS.size());
    for (const PanelElement& element : PANEL_ELEMENTS) {
        if (element.kind == PanelElement::Kind::Text) {
            elements.emplace_back(std::in_place_type<TextElement>, small,
                                  context.memory_allocator, element.content, element.position);
            continue;
        }
        auto& icon = std::get<Sprite>(elements.emplace_back(
            std::in_place_type<Sprite>, context, std::string(ICON_FOLDER).append(element.content)));
        icon.x = element.position.x;
        icon.y = element.position.y;
        icon.scale = {ICON_SCALE, ICON_SCALE};
    }
    return elements;
}

}  // namespace

// The renderer member is initialised first. Shaping reads it through this-> because the parameter
// of that name has already been moved from.
TextElement::TextElement(std::shared_ptr<text::TextRenderer> renderer,
                         gpu::MemoryAllocator& memory, std::string_view content,
                         PanelPosition position)
    : renderer(std::move(renderer)),
      text(this->renderer->shape_text(memory, content)),
      position(position) {}

void TextElement::draw(const DrawContext& draw) const {
    // Example: the hint at {-160, -176} in a 1280 by 720 window lands at (1120, 544).
    const ScreenPosition at = anchored_position(position, draw.width, draw.height);
    renderer->draw_text(draw, text, at.x, at.y);
}

// Each label starts with the editor's current change count, so the first draw does not shape it
// again.
EditorPanel::EditorPanel(const LayerContext& context, std::shared_ptr<text::TextRenderer> large,
                         std::shared_ptr<text::TextRenderer> small)
    : material_label_{{large, context.memory_allocator, editor.material_label().text,
                       MATERIAL_LABEL_POSITION},
                      editor.material_label().changes},
      block_label_{{large, context.memory_allocator, editor.block_label().text,
                    BLOCK_LABEL_POSITION},
                   editor.block_label().changes},
      elements_(make_elements(context, small)) {}

void EditorPanel::follow(Label& label, const EditorLabel& text, gpu::MemoryAllocator& memory) {
    if (label.shaped_changes != text.changes) {
        label.element.text = label.element.renderer->shape_text(memory, text.text);
        label.shaped_changes = text.changes;
    }
}

void EditorPanel::draw(const DrawContext& draw) {
    follow(material_label_, editor.material_label(), draw.memory_allocator);
    follow(block_label_, editor.block_label(), draw.memory_allocator);
    material_label_.element.draw(draw);
    block_label_.element.draw(draw);
    for (const UiElement& element : elements_) {
        std::visit([&](const auto& drawn) { drawn.draw(draw); }, element);
    }
}

}  // namespace quarnelis::renderer_vulkan
