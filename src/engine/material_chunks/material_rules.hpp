#pragma once

#include "engine/material_chunks/material.hpp"
#include "engine/material_chunks/material_update_context.hpp"
#include "engine/world_material_position.hpp"

#include <cstdint>
#include <optional>

namespace quarnelis::engine {

// The material rules: what each material does in one tick. A rule works only through the
// context, keeps no state between calls (what it remembers lives in the payload bytes it
// writes back) and writes only cells within 2 cells of its own, plus, through the tile
// hooks, the 8 x 8 cells of a tile next to it. Its own cell (x, y) is chunk-local in the
// context's chunk; other cells are world cells. "Free" below means not is_blocked: empty,
// inside a chunk and open according to the tile over it.
//
// Every run of a moving material leaves its cell marked (by a write, mark_updated or
// mark_dirty) so that its block stays active, except the removals (burnt-out fire,
// vanished smoke, used-up acid) and a straight powder fall whose two-cell target is closed.
// The draws from the context's generator are part of the behaviour: a job's sequence of
// draws depends only on the cells it visits, in the order each rule lists them.

// Runs the rule of the material in the context's cell (x, y) for the given tick (the
// engine's tick counter): run_rule below with the cell's material; an empty cell is
// ignored. The rules exist for MaterialUpdateContext (any hooks) and for the engine's own
// TickTimeMaterialHooks.
template <typename Hooks>
void update_cell(BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y,
                 std::uint32_t tick);

// Sand and dirt: put out a fire below, fall (straight down, or two cells at once onto
// material), sink through water and acid, or slide diagonally down.
template <typename Hooks>
void update_powder(BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y);

// Where a liquid goes: its new flow direction and target cell (its own cell when it stays
// with its direction possibly reversed), or nothing when it is boxed in. A slow liquid
// moves sideways only on every third tick and never spreads two cells. below_tag is the tag
// of the cell below as the caller has just read it.
struct LiquidTarget {
    Direction direction;
    WorldMaterialPosition target;
};
template <typename Hooks>
std::optional<LiquidTarget> flow_liquid(Direction direction,
                                        BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                                        std::uint64_t y, bool slow, std::uint32_t tick,
                                        std::uint8_t below_tag);

template <typename Hooks>
void update_water(Direction direction, BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                  std::uint64_t y, std::uint32_t tick);

// Acid flows slowly and now and then dissolves what lies beneath it, using itself up:
// the cell below is emptied and the tile there masked (wood, stone) or broken.
template <typename Hooks>
void update_acid(Direction direction, BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                 std::uint64_t y, std::uint32_t tick);

// Where a gas goes: up (rise cells, or diagonally in its direction once in 48 ticks per
// column), straight up, or sideways; when boxed in, its direction steps toward 0 and
// reverses if the other side is free. Nothing when it cannot even reverse.
struct GasTarget {
    std::int8_t direction;
    WorldMaterialPosition target;
};
template <typename Hooks>
std::optional<GasTarget> gas_target(std::int8_t direction,
                                    BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                                    std::uint64_t y, std::uint32_t tick, std::int64_t rise);

template <typename Hooks>
void update_methane(std::int8_t direction, BasicMaterialUpdateContext<Hooks>& context,
                    std::uint64_t x, std::uint64_t y, std::uint32_t tick);

// A spark loses one life every third tick and turns into smoke at 1; it sets its
// neighbours alight and drifts up fast.
template <typename Hooks>
void update_fire_spark(std::int8_t direction, std::uint8_t life,
                       BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y,
                       std::uint32_t tick);

// Smoke thins every third tick and vanishes at density 1; above density 85 it is hot: it
// sets its neighbours alight and rises two cells at a time.
template <typename Hooks>
void update_smoke(std::int8_t direction, std::uint8_t density,
                  BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y,
                  std::uint32_t tick);

// Fire burns down by one each tick and goes out at 1; while its life is below spread_at
// it sets its neighbours alight and now and then throws a spark or smoke upward.
template <typename Hooks>
void update_fire(std::uint8_t life_left, std::uint8_t spread_at,
                 BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y);

// Sets methane and flammable mask cells next to the world cell on fire and turns wooden
// tiles next to it into burnable mask material.
template <typename Hooks>
void ignite_neighbours(BasicMaterialUpdateContext<Hooks>& context, WorldMaterialPosition cell);

// Runs the rule of material, which stands in the context's cell (x, y), for the given tick.
// The scan calls this for every cell that holds a material with state NotUpdatedYet (the
// state is the scan's to test), with the material it has read. Stone, MaskKeep and
// FlammableMaskKeep have no rule and are left as they are, unmarked. Inline: this is the
// innermost dispatch of the update, and the scan has the cell in hand.
template <typename Hooks>
inline void run_rule(BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                     std::uint64_t y, std::uint32_t tick, Material material) {
    switch (material.tag) {
    case MaterialTag::Sand1:
    case MaterialTag::Sand2:
    case MaterialTag::Sand3:
    case MaterialTag::Dirt1:
    case MaterialTag::Dirt2:
    case MaterialTag::Dirt3:
        update_powder(context, x, y);
        return;
    case MaterialTag::Water:
        // Any non-zero direction byte flows right.
        update_water(material.payload1 != 0 ? Direction::Right : Direction::Left, context, x, y,
                     tick);
        return;
    case MaterialTag::Stone:
    case MaterialTag::MaskKeep:
    case MaterialTag::FlammableMaskKeep:
        return;
    case MaterialTag::Methane:
        update_methane(material.as_gas().direction, context, x, y, tick);
        return;
    case MaterialTag::Acid:
        update_acid(material.payload1 != 0 ? Direction::Right : Direction::Left, context, x, y,
                    tick);
        return;
    case MaterialTag::Fire:
        update_fire(material.payload1, material.payload2, context, x, y);
        return;
    case MaterialTag::FireSpark:
        update_fire_spark(material.as_gas().direction, material.payload2, context, x, y, tick);
        return;
    case MaterialTag::Smoke:
        update_smoke(material.as_gas().direction, material.payload2, context, x, y, tick);
        return;
    }
}

}  // namespace quarnelis::engine
