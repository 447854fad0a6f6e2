/*
 * Tests the MaterialCell word and the MaterialRecord read from it. A cell is four bytes: the tag,
 * two payload bytes and the state. A state of 2 means empty whatever the other bytes hold, and
 * record and material return nullopt for such a cell.
 */
#include "engine/material_chunks/material_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace quarnelis::engine {
namespace {

// Copies the cell's bytes in memory order; this relies on the cell being exactly four bytes.
std::array<std::uint8_t, 4> bytes_of(MaterialCell cell) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &cell, sizeof(cell));
    return bytes;
}

TEST(MaterialRecordTest, PrintsFieldForm) {
    EXPECT_EQ(fmt::format("{}", MaterialRecord{{MaterialTag::Sand1}, UpdateState::NotUpdatedYet}),
              "MaterialRecord { mat: Sand1, state: NotUpdatedYet }");
    EXPECT_EQ(
        fmt::format("{}", MaterialRecord{Material::smoke({0}, 60), UpdateState::AlreadyUpdated}),
        "MaterialRecord { mat: Smoke(Gas { direction: 0 }, 60), state: AlreadyUpdated }");
}

TEST(MaterialRecordTest, CellWordIsTagPayloadsAndState) {
    const MaterialCell fire =
        MaterialCell::of(Material::fire({100, 40}), UpdateState::AlreadyUpdated);
    // The state byte 1 here is AlreadyUpdated; the empty cell is all zero except for its state of
    // 2.
    EXPECT_EQ(bytes_of(fire), (std::array<std::uint8_t, 4>{10, 100, 40, 1}));
    EXPECT_EQ(bytes_of(MaterialCell::empty()), (std::array<std::uint8_t, 4>{0, 0, 0, 2}));
    EXPECT_EQ(fire.record(),
              (MaterialRecord{Material::fire({100, 40}), UpdateState::AlreadyUpdated}));
    EXPECT_EQ(fire.material(), Material::fire({100, 40}));
}

TEST(MaterialRecordTest, StateTwoIsEmptyWhateverTheOtherBytes) {
    MaterialCell cell =
        MaterialCell::of(Material::water({Direction::Right}), UpdateState::NotUpdatedYet);
    EXPECT_FALSE(cell.is_empty());
    // Only the state byte changes, yet the water payload no longer reads back.
    cell.state = MaterialCell::EMPTY_STATE;
    EXPECT_TRUE(cell.is_empty());
    EXPECT_EQ(cell.record(), std::nullopt);
    EXPECT_EQ(cell.material(), std::nullopt);
    EXPECT_EQ(cell.material().tag(), OptionalMaterial::NONE_TAG);
    // Every tag reads back as itself from a full cell.
    for (std::uint8_t tag = 0; tag < 15; ++tag) {
        // Payload 3, 4 and state 1 make each cell full.
        const MaterialCell full{{static_cast<MaterialTag>(tag), 3, 4}, 1};
        EXPECT_EQ(full.material().tag(), tag);
        EXPECT_EQ(*full.material(), (Material{static_cast<MaterialTag>(tag), 3, 4}));
    }
}

}  // namespace
}  // namespace quarnelis::engine
