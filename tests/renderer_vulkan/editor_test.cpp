/*
 * Tests the Editor's selection state, independent of any rendering. It keeps a ring of materials,
 * a ring of blocks, a selected wall, a wall-mode flag and two labels. Each label has a text and a
 * change counter. labels_after applies member-function operations in order and records both label
 * texts after each one. The tests also check how anchored_position places PANEL_ELEMENTS: negative
 * coordinates measure from the window's right or bottom edge, and the others stay fixed.
 */
#include "renderer_vulkan/editor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnelis::renderer_vulkan {
namespace {

using engine::MaterialKind;
using engine::TileKind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using Operation = void (Editor::*)();

// The labels after each operation of a sequence, from a fresh panel.
std::vector<std::string> labels_after(const std::vector<Operation>& operations, Editor& editor) {
    // Holds one entry per operation, in the form "material label | block label".
    std::vector<std::string> labels;
    for (const Operation operation : operations) {
        (editor.*operation)();
        labels.push_back(editor.material_label().text + " | " + editor.block_label().text);
    }
    return labels;
}

// Starting state: Sand, Dirt, wall 1 and block mode.
TEST(EditorTest, FreshPanel) {
    const Editor editor;
    EXPECT_EQ(editor.material_label().text, "Material: Sand");
    EXPECT_EQ(editor.block_label().text, "Block: Dirt");
    EXPECT_EQ(editor.selected_material(), MaterialKind::Sand);
    EXPECT_EQ(editor.selected_block(), TileKind::Dirt);
    EXPECT_EQ(editor.selected_wall(), 1);
    EXPECT_FALSE(editor.wall_mode());
}

struct CycleCase {
    const char* name;
    std::vector<Operation> operations;
    std::vector<std::string> labels;  // after each operation
};

class EditorCycleTest : public ::testing::TestWithParam<CycleCase> {};

// Each sequence starts from a fresh editor, so its first label already reflects one operation.
TEST_P(EditorCycleTest, LabelsFollowTheSelection) {
    Editor editor;
    EXPECT_THAT(labels_after(GetParam().operations, editor),
                ElementsAreArray(GetParam().labels));
}

const Operation NEXT_MATERIAL = &Editor::next_material;
const Operation PREVIOUS_MATERIAL = &Editor::previous_material;
const Operation NEXT_BLOCK = &Editor::next_block;
const Operation PREVIOUS_BLOCK = &Editor::previous_block;
const Operation TOGGLE = &Editor::toggle_wall_mode;

// The material ring runs Sand, Dirt, Water, Stone, Methane, Acid, Fire, Smoke, so eight steps
// return to Sand. The block ring runs Dirt, Grass, Wood, Stone, Torch, so five steps return to
// Dirt. In wall mode the block keys do nothing, but the material keys still act.
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditorCycleTest,
    ::testing::Values(
        CycleCase{"NextMaterialCyclesBackToSand",
                  std::vector<Operation>(8, NEXT_MATERIAL),
                  {"Material: Dirt | Block: Dirt", "Material: Water | Block: Dirt",
                   "Material: Stone | Block: Dirt", "Material: Methane | Block: Dirt",
                   "Material: Acid | Block: Dirt", "Material: Fire | Block: Dirt",
                   "Material: Smoke | Block: Dirt", "Material: Sand | Block: Dirt"}},
        CycleCase{"PreviousMaterialRunsBackwards",
                  {PREVIOUS_MATERIAL, PREVIOUS_MATERIAL, NEXT_MATERIAL},
                  {"Material: Smoke | Block: Dirt", "Material: Fire | Block: Dirt",
                   "Material: Smoke | Block: Dirt"}},
        CycleCase{"NextBlockCyclesBackToDirt",
                  std::vector<Operation>(5, NEXT_BLOCK),
                  {"Material: Sand | Block: Grass", "Material: Sand | Block: Wood",
                   "Material: Sand | Block: Stone", "Material: Sand | Block: Torch",
                   "Material: Sand | Block: Dirt"}},
        CycleCase{"PreviousBlockStartsWithTorch",
                  {PREVIOUS_BLOCK},
                  {"Material: Sand | Block: Torch"}},
        CycleCase{"WallModeShowsTheWallAndBackTheBlock",
                  {NEXT_BLOCK, NEXT_BLOCK, NEXT_BLOCK, TOGGLE, TOGGLE},
                  {"Material: Sand | Block: Grass", "Material: Sand | Block: Wood",
                   "Material: Sand | Block: Stone", "Material: Sand | Wall: Dirt",
                   "Material: Sand | Block: Stone"}},
        CycleCase{"BlockKeysDoNothingInWallMode",
                  {TOGGLE, NEXT_BLOCK, PREVIOUS_BLOCK, NEXT_MATERIAL, TOGGLE},
                  {"Material: Sand | Wall: Dirt", "Material: Sand | Wall: Dirt",
                   "Material: Sand | Wall: Dirt", "Material: Dirt | Wall: Dirt",
                   "Material: Dirt | Block: Dirt"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorTest, CyclingKeepsTheRings) {
    Editor editor;
    for (int i = 0; i < 8; ++i) {
        editor.next_material();
    }
    // After the selection returns to Sand, the ring holds the other seven kinds, starting just
    // after the selected one.
    EXPECT_THAT(editor.material_ring(),
                ElementsAre(MaterialKind::Dirt, MaterialKind::Water, MaterialKind::Stone,
                            MaterialKind::Methane, MaterialKind::Acid, MaterialKind::Fire,
                            MaterialKind::Smoke));

    Editor backwards;
    backwards.previous_material();
    // One step back from Sand wraps to Smoke, and the ring then starts at Sand, the kind after
    // Smoke.
    EXPECT_EQ(backwards.selected_material(), MaterialKind::Smoke);
    EXPECT_THAT(backwards.material_ring(),
                ElementsAre(MaterialKind::Sand, MaterialKind::Dirt, MaterialKind::Water,
                            MaterialKind::Stone, MaterialKind::Methane, MaterialKind::Acid,
                            MaterialKind::Fire));

    Editor blocks;
    blocks.next_block();
    blocks.next_block();
    blocks.next_block();
    blocks.toggle_wall_mode();
    blocks.next_block();
    blocks.previous_block();
    blocks.toggle_wall_mode();
    // The two block steps taken in wall mode changed nothing, so the block is still Stone after
    // three steps. The ring starts at Torch, which follows Stone, and the wall stays 1.
    EXPECT_EQ(blocks.selected_block(), TileKind::Stone);
    EXPECT_EQ(blocks.selected_wall(), 1);
    EXPECT_THAT(blocks.block_ring(),
                ElementsAre(TileKind::Torch, TileKind::Dirt, TileKind::Grass, TileKind::Wood));
}

// The drawing half reshapes a label when its count moved, so the count must move exactly
// when the text changes.
TEST(EditorTest, ChangeCountsMoveOnlyWithTheText) {
    Editor editor;
    const std::uint32_t material = editor.material_label().changes;
    const std::uint32_t block = editor.block_label().changes;

    // Selecting the values already shown leaves both counters as they are, and so does the wall
    // key with no other wall to reach. Only the toggle changes the block label, from "Block: Dirt"
    // to "Wall: Dirt".
    editor.select_material(MaterialKind::Sand);
    editor.select_wall(1);     // not shown in block mode
    editor.toggle_wall_mode();
    editor.next_block();       // no other wall to cycle to
    EXPECT_EQ(editor.material_label().changes, material);
    EXPECT_EQ(editor.block_label().changes, block + 1);

    // Wall 0 changes the shown text, so the block counter reaches +2. The material step moves only
    // the material counter.
    editor.select_wall(0);
    EXPECT_EQ(editor.block_label().text, "Wall: Empty");
    editor.next_material();
    EXPECT_EQ(editor.material_label().changes, material + 1);
    EXPECT_EQ(editor.block_label().changes, block + 2);
}

TEST(EditorTest, SelectingTheHiddenSelectionKeepsTheLabelOnTheMode) {
    Editor editor;
    editor.toggle_wall_mode();
    // The block changes while it is hidden, so the label keeps its wall text until the mode is
    // toggled back.
    editor.select_block(TileKind::Torch);
    EXPECT_EQ(editor.block_label().text, "Wall: Dirt");
    editor.toggle_wall_mode();
    EXPECT_EQ(editor.block_label().text, "Block: Torch");
}

TEST(EditorTest, NegativeCoordinatesFollowTheWindowEdges) {
    // Entries 4 and 5 of the table; the two asserts guard the indices.
    const PanelElement& hint = PANEL_ELEMENTS[4];
    const PanelElement& icon = PANEL_ELEMENTS[5];
    ASSERT_EQ(hint.content, "Place Material");
    ASSERT_EQ(icon.content, "Mouse_Left_Key_Dark.png");
    // Both stay at fixed distances from the right and bottom edges. The hint is 800 - 640 = 160
    // and 600 - 424 = 176 from them, and the icon 224 and 192, in both window sizes.
    EXPECT_EQ(anchored_position(hint.position, 800, 600), (ScreenPosition{640, 424}));
    EXPECT_EQ(anchored_position(icon.position, 800, 600), (ScreenPosition{576, 408}));
    EXPECT_EQ(anchored_position(hint.position, 1024, 768), (ScreenPosition{864, 592}));
    EXPECT_EQ(anchored_position(icon.position, 1024, 768), (ScreenPosition{800, 576}));

    // Entries with no negative coordinate land in the same place whatever the window size.
    for (const PanelElement& element : PANEL_ELEMENTS) {
        if (element.position.x >= 0 && element.position.y >= 0) {
            EXPECT_EQ(anchored_position(element.position, 800, 600),
                      anchored_position(element.position, 1920, 1080))
                << element.content;
        }
    }
}

}  // namespace
}  // namespace quarnelis::renderer_vulkan
