/*
 * Names materials, tiles and walls, and keeps the editor's two label texts in step with its
 * selections. The selection keys step through deques that hold each selectable entry except the
 * current one, so cycling swaps the selected value with the entry at one end. Each setter ends by
 * rewriting a label through set_text, which raises the label's change count only when the text
 * really differs. The block label depends on the wall mode, so wall selections and mode toggles
 * rewrite it too.
 */
#include "renderer_vulkan/editor.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace quarnelis::renderer_vulkan {

using engine::MaterialKind;
using engine::TileKind;

namespace {

// Indexed by the enum's underlying value, so the order must follow the enum's declaration order.
constexpr std::array<std::string_view, 11> MATERIAL_KIND_NAMES = {
    "Sand", "Dirt", "Water", "Stone", "Methane", "Smoke",
    "FireSpark", "Acid", "Fire", "FlammableMaskKeep", "MaskKeep",
};

constexpr std::array<std::string_view, 6> TILE_KIND_NAMES = {"Empty", "Dirt",  "Grass",
                                                             "Wood",  "Stone", "Torch"};

// Indexed by wall id: the default selected_wall_ of 1 reads "Dirt".
constexpr std::array<std::string_view, 2> WALL_NAMES = {"Empty", "Dirt"};

// Values outside a table come only from a cast; they show as "?".
template <std::size_t N>
std::string_view name_in(const std::array<std::string_view, N>& names, std::size_t index) {
    return index < N ? names[index] : "?";
}

void set_text(EditorLabel& label, std::string text) {
    // Comparing first keeps the count unchanged when a selection is set to what it already is.
    if (label.text != text) {
        label.text = std::move(text);
        ++label.changes;
    }
}

// Takes the entry at one end of a ring and puts the old selection at the other: at the
// back when stepping to the next entry, at the front when stepping back.
template <typename T>
T cycle(std::deque<T>& ring, T selected, Editor::Step step) {
    // Example: with the ring Dirt, Water, Stone, Methane, Acid, Fire, Smoke and Sand selected,
    // Next appends Sand and returns Dirt. Previous from Dirt then prepends Dirt and returns Sand,
    // which restores the ring.
    if (step == Editor::Step::Next) {
        ring.push_back(selected);
        const T next = ring.front();
        ring.pop_front();
        return next;
    }
    ring.push_front(selected);
    const T previous = ring.back();
    ring.pop_back();
    return previous;
}

}  // namespace

std::string_view material_kind_name(MaterialKind kind) {
    return name_in(MATERIAL_KIND_NAMES, static_cast<std::size_t>(kind));
}

std::string_view tile_kind_name(TileKind kind) {
    return name_in(TILE_KIND_NAMES, static_cast<std::size_t>(kind));
}

std::string_view wall_name(std::uint8_t wall_id) { return name_in(WALL_NAMES, wall_id); }

// The rings leave out the default selections, Sand and the Dirt block; wall_ring_ starts empty.
Editor::Editor()
    : material_ring_{MaterialKind::Dirt,    MaterialKind::Water, MaterialKind::Stone,
                     MaterialKind::Methane, MaterialKind::Acid,  MaterialKind::Fire,
                     MaterialKind::Smoke},
      block_ring_{TileKind::Grass, TileKind::Wood, TileKind::Stone, TileKind::Torch} {
    // Gives both labels their first text, so each change count starts at 1.
    select_material(selected_material_);
    show_block_selection();
}

void Editor::select_material(MaterialKind kind) {
    selected_material_ = kind;
    set_text(material_label_, fmt::format("Material: {}", material_kind_name(kind)));
}

void Editor::select_block(TileKind block) {
    selected_block_ = block;
    show_block_selection();
}

void Editor::select_wall(std::uint8_t wall_id) {
    selected_wall_ = wall_id;
    show_block_selection();
}

void Editor::toggle_wall_mode() {
    wall_mode_ = !wall_mode_;
    show_block_selection();
}

void Editor::next_material() {
    select_material(cycle(material_ring_, selected_material_, Step::Next));
}

void Editor::previous_material() {
    select_material(cycle(material_ring_, selected_material_, Step::Previous));
}

void Editor::next_block() { cycle_block(Step::Next); }

void Editor::previous_block() { cycle_block(Step::Previous); }

// With no walls to step to, the wall selection and its label are left as they are.
void Editor::cycle_block(Step step) {
    if (!wall_mode_) {
        select_block(cycle(block_ring_, selected_block_, step));
    } else if (!wall_ring_.empty()) {
        select_wall(cycle(wall_ring_, selected_wall_, step));
    }
}

// The block label always shows the selection of the current mode, whichever selection
// just changed.
void Editor::show_block_selection() {
    set_text(block_label_, wall_mode_
                               ? fmt::format("Wall: {}", wall_name(selected_wall_))
                               : fmt::format("Block: {}", tile_kind_name(selected_block_)));
}

}  // namespace quarnelis::renderer_vulkan
