#pragma once

#include "engine/material_chunks/material_kind.hpp"
#include "engine/tile.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quarnelis::renderer_vulkan {

// A pixel position on the panel. A negative x counts from the window's right edge, a
// negative y from its bottom edge.
struct PanelPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Where a panel position lies in a window of the given size, in pixels from its top-left
// corner.
struct ScreenPosition {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr bool operator==(ScreenPosition, ScreenPosition) = default;
};

constexpr ScreenPosition anchored_position(PanelPosition position, float width, float height) {
    const auto x = static_cast<float>(position.x);
    const auto y = static_cast<float>(position.y);
    return {position.x < 0 ? x + width : x, position.y < 0 ? y + height : y};
}

// One of the panel's hints: a text drawn with the small font, or a key or mouse icon.
struct PanelElement {
    enum class Kind : std::uint8_t { Text, Icon };

    Kind kind;
    std::string_view content;  // the text, or the icon's file name in ICON_FOLDER
    PanelPosition position;    // of a text's baseline start, of an icon's top-left corner
};

// The labels' baseline starts; they are drawn with the large font.
inline constexpr PanelPosition MATERIAL_LABEL_POSITION{0, 64};
inline constexpr PanelPosition BLOCK_LABEL_POSITION{0, 192};

inline constexpr std::string_view ICON_FOLDER = "sprites/buttons/keyboard-and-mouse/Dark/";
inline constexpr float ICON_SCALE = 0.5f;

// The hints in drawing order.
inline constexpr std::array<PanelElement, 14> PANEL_ELEMENTS = {{
    {PanelElement::Kind::Text, "Previous", {0, 128}},
    {PanelElement::Kind::Text, "Next", {128, 128}},
    {PanelElement::Kind::Icon, "1_Key_Dark.png", {0, 64}},
    {PanelElement::Kind::Icon, "2_Key_Dark.png", {128, 64}},
    {PanelElement::Kind::Text, "Place Material", {-160, -176}},
    {PanelElement::Kind::Icon, "Mouse_Left_Key_Dark.png", {-224, -192}},
    {PanelElement::Kind::Text, "Previous", {0, 256}},
    {PanelElement::Kind::Text, "Next", {128, 256}},
    {PanelElement::Kind::Icon, "9_Key_Dark.png", {0, 192}},
    {PanelElement::Kind::Icon, "0_Key_Dark.png", {128, 192}},
    {PanelElement::Kind::Text, "Remove Block/Wall", {-160, -112}},
    {PanelElement::Kind::Icon, "Mouse_Middle_Key_Dark.png", {-224, -128}},
    {PanelElement::Kind::Text, "Place Block/Wall", {-160, -48}},
    {PanelElement::Kind::Icon, "Mouse_Right_Key_Dark.png", {-224, -64}},
}};

// The names the labels use.
std::string_view material_kind_name(engine::MaterialKind kind);
std::string_view tile_kind_name(engine::TileKind kind);
std::string_view wall_name(std::uint8_t wall_id);

// A label's text. The count goes up whenever the text changes, so that a drawer that
// remembers the count it shaped reshapes only when the text changed.
struct EditorLabel {
    std::string text;
    std::uint32_t changes = 0;
};

// The editor panel's state: which material the left mouse button pours, which block or
// wall the right button places, whether the block keys and buttons act on walls, and the
// rings through which the selection keys cycle. Each ring holds the selectable entries
// other than the selected one; cycling takes an entry from one end and puts the old
// selection at the other.
class Editor {
public:
    enum class Step : std::uint8_t { Next, Previous };

    // Sand, the Dirt block and the dirt wall selected; block mode.
    Editor();

    void select_material(engine::MaterialKind kind);
    void select_block(engine::TileKind block);
    void select_wall(std::uint8_t wall_id);
    void toggle_wall_mode();

    void next_material();
    void previous_material();
    // In wall mode these cycle the walls, of which there is only one: nothing happens.
    void next_block();
    void previous_block();

    engine::MaterialKind selected_material() const { return selected_material_; }
    engine::TileKind selected_block() const { return selected_block_; }
    std::uint8_t selected_wall() const { return selected_wall_; }
    bool wall_mode() const { return wall_mode_; }

    const std::deque<engine::MaterialKind>& material_ring() const { return material_ring_; }
    const std::deque<engine::TileKind>& block_ring() const { return block_ring_; }

    // "Material: <kind>".
    const EditorLabel& material_label() const { return material_label_; }
    // "Block: <block>" in block mode, "Wall: <wall>" in wall mode.
    const EditorLabel& block_label() const { return block_label_; }

private:
    void cycle_block(Step step);
    void show_block_selection();

    std::deque<engine::MaterialKind> material_ring_;
    std::deque<engine::TileKind> block_ring_;
    std::deque<std::uint8_t> wall_ring_;
    EditorLabel material_label_;
    EditorLabel block_label_;
    engine::MaterialKind selected_material_ = engine::MaterialKind::Sand;
    engine::TileKind selected_block_ = engine::TileKind::Dirt;
    std::uint8_t selected_wall_ = 1;
    bool wall_mode_ = false;
};

}  // namespace quarnelis::renderer_vulkan
