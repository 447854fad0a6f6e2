#include "engine/material_chunks/material_rules.hpp"

#include "engine/chacha_rng.hpp"
#include "engine/chunk_material_position.hpp"
#include "engine/material_chunks/material_kind.hpp"
#include "engine/tick_time_material_hooks.hpp"
#include "engine/tile.hpp"

#include <algorithm>

namespace quarnelis::engine {

namespace {

constexpr std::uint8_t NO_MATERIAL = OptionalMaterial::NONE_TAG;

constexpr std::uint8_t tag_value(MaterialTag tag) { return static_cast<std::uint8_t>(tag); }

// 0.004 x 2^64 as a double: a powder draw below it skips the straight fall.
constexpr std::uint64_t POWDER_SKIP_BELOW = 73786976294838208ull;

// The two questions the rules ask most, forced inline: out of line, each call would cost
// more than its answer.
template <typename Context>
[[gnu::always_inline]] inline std::uint8_t tag_at(const Context& context,
                                                  WorldMaterialPosition cell) {
    return context.tag_at(cell);
}

template <typename Context>
[[gnu::always_inline]] inline bool is_free(const Context& context, WorldMaterialPosition cell) {
    return !context.is_blocked(cell);
}

// is_free of a cell whose tag the rule has just read: a cell that holds a material never
// is, which the tag tells without reading the cell again.
template <typename Context>
[[gnu::always_inline]] inline bool is_free(const Context& context, WorldMaterialPosition cell,
                                           std::uint8_t tag) {
    return tag == NO_MATERIAL && is_free(context, cell);
}

bool is_burning(std::uint8_t tag) {
    return tag == tag_value(MaterialTag::Fire) || tag == tag_value(MaterialTag::FireSpark);
}

bool is_liquid(std::uint8_t tag) {
    return tag == tag_value(MaterialTag::Water) || tag == tag_value(MaterialTag::Acid);
}

WorldMaterialPosition offset(WorldMaterialPosition cell, std::int64_t dx, std::int64_t dy) {
    return {cell.x + dx, cell.y + dy};
}

template <typename Context>
WorldMaterialPosition world_of(const Context& context, std::uint64_t x, std::uint64_t y) {
    return ChunkMaterialPosition{x, y}.to_world_position(context.origin());
}

Direction opposite(Direction direction) {
    return direction == Direction::Right ? Direction::Left : Direction::Right;
}

std::int64_t step_of(Direction direction) { return direction == Direction::Right ? 1 : -1; }

// Gases drift right above 0 and left at 0 or below.
std::int64_t step_of(std::int8_t direction) { return direction > 0 ? 1 : -1; }

// Writes a moving material's new content into its own cell and moves it to its target
// unless it stays.
template <typename Context>
void write_and_move(Context& context, std::uint64_t x, std::uint64_t y, WorldMaterialPosition w,
                    Material material, WorldMaterialPosition target) {
    context.set_material(x, y, material);
    if (target != w) {
        context.move_material(x, y, target);
    }
}

}  // namespace

template <typename Hooks>
void update_cell(BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y,
                 std::uint32_t tick) {
    const MaterialCell cell = context.view().cell_at(x, y);
    // An empty cell's material bytes are stale; running a rule on them would move an
    // empty word around as if it were material.
    if (cell.is_empty()) {
        return;
    }
    run_rule(context, x, y, tick, cell.mat);
}

template <typename Hooks>
void update_powder(BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y) {
    const WorldMaterialPosition w = world_of(context, x, y);
    const WorldMaterialPosition below = offset(w, 0, 1);

    std::uint8_t below_tag = tag_at(context, below);
    if (is_burning(below_tag)) {
        context.take_material_at(below);
        below_tag = tag_at(context, below);
    }

    if (context.rng().next_u64() >= POWDER_SKIP_BELOW) {
        const WorldMaterialPosition two_below = offset(w, 0, 2);
        if (below_tag == NO_MATERIAL && tag_at(context, two_below) == NO_MATERIAL &&
            tag_at(context, offset(w, 0, 3)) != NO_MATERIAL) {
            // Two empty cells over material: land on it at once.
            if (is_free(context, two_below)) {
                context.move_material(x, y, two_below);
            }
            return;
        }
        // A cell that holds a material is never free: the tag in hand decides for most.
        if (below_tag == NO_MATERIAL && is_free(context, below)) {
            context.move_material(x, y, below);
            return;
        }
    }

    if (is_liquid(below_tag)) {
        // Sinking: the liquid below goes to the first free cell around, then the powder
        // takes its place; with nowhere to go they exchange.
        const WorldMaterialPosition candidates[] = {
            offset(w, 1, -1), offset(w, -1, -1), offset(w, 1, 1),  offset(w, -1, 1),
            offset(w, 1, 0),  offset(w, -1, 0),  offset(w, 0, -1),
        };
        const auto* free_cell =
            std::find_if(std::begin(candidates), std::end(candidates),
                         [&](WorldMaterialPosition cell) { return is_free(context, cell); });
        if (free_cell != std::end(candidates) && context.swap_material(below, *free_cell)) {
            if (!is_free(context, offset(w, 0, -1))) {
                context.mark_dirty(x, y);
                return;
            }
            context.move_material(x, y, below);
            return;
        }
        context.move_material(x, y, below);
        return;
    }

    for (const std::int64_t dx : {1, -1}) {
        const WorldMaterialPosition side_below = offset(w, dx, 1);
        const std::uint8_t side_tag = tag_at(context, side_below);
        if ((side_tag == tag_value(MaterialTag::Water) ||
             (side_tag == NO_MATERIAL && is_free(context, side_below))) &&
            context.move_material(x, y, side_below)) {
            return;
        }
    }
    context.mark_updated(x, y);
}

template <typename Hooks>
std::optional<LiquidTarget> flow_liquid(Direction direction,
                                        BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                                        std::uint64_t y, bool slow, std::uint32_t tick,
                                        std::uint8_t below_tag) {
    const WorldMaterialPosition w = world_of(context, x, y);
    const WorldMaterialPosition below = offset(w, 0, 1);
    const std::int64_t step = step_of(direction);
    const std::int64_t side_x = w.x + step;
    const std::int64_t far_x = w.x + 2 * step;

    if (is_free(context, below, below_tag)) {
        // Falls 7 times in 8; otherwise hangs for a tick.
        if ((context.rng().next_u64() >> 61) != 0) {
            return LiquidTarget{direction, below};
        }
        return LiquidTarget{direction, w};
    }
    if (slow && tick % 3 != 0) {
        return std::nullopt;
    }

    // Nothing has been written since below_tag was read.
    std::uint8_t side_tag = tag_at(context, {side_x, w.y});
    if (is_burning(side_tag)) {
        context.take_material_at({side_x, w.y});
        side_tag = NO_MATERIAL;
    }
    const bool side_blocked = !is_free(context, {side_x, w.y}, side_tag);

    // A fast liquid resting on liquid spreads two cells.
    if (!side_blocked && !slow && is_liquid(below_tag)) {
        if (is_free(context, {far_x, w.y + 1})) {
            return LiquidTarget{direction, {far_x, w.y + 1}};
        }
        if (is_free(context, {far_x, w.y})) {
            return LiquidTarget{direction, {far_x, w.y}};
        }
    }

    const bool corner_blocked = context.is_blocked({side_x, w.y + 1});
    if (!(side_blocked && corner_blocked)) {
        return LiquidTarget{direction,
                            corner_blocked ? WorldMaterialPosition{side_x, w.y}
                                           : WorldMaterialPosition{side_x, w.y + 1}};
    }

    // Boxed in on its side: turn around if the other side is open, staying this tick.
    const Direction reversed = opposite(direction);
    const std::int64_t other_x = w.x + step_of(reversed);
    if (context.is_blocked({other_x, w.y}) && context.is_blocked({other_x, w.y + 1})) {
        return std::nullopt;
    }
    return LiquidTarget{reversed, w};
}

template <typename Hooks>
void update_water(Direction direction, BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                  std::uint64_t y, std::uint32_t tick) {
    const WorldMaterialPosition w = world_of(context, x, y);
    const WorldMaterialPosition below = offset(w, 0, 1);
    std::uint8_t below_tag = tag_at(context, below);
    if (is_burning(below_tag)) {
        context.take_material_at(below);
        below_tag = NO_MATERIAL;
    }
    const std::optional<LiquidTarget> flow =
        flow_liquid(direction, context, x, y, false, tick, below_tag);
    if (!flow) {
        context.mark_updated(x, y);
        return;
    }
    write_and_move(context, x, y, w, Material::water({flow->direction}), flow->target);
}

template <typename Hooks>
void update_acid(Direction direction, BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                 std::uint64_t y, std::uint32_t tick) {
    const WorldMaterialPosition w = world_of(context, x, y);
    const WorldMaterialPosition below = offset(w, 0, 1);
    const std::uint8_t below_tag = tag_at(context, below);
    const std::uint32_t draw = context.rng().next_u32();

    // Once in 128 updates the acid dissolves what it rests on, unless that is acid; a
    // closed empty cell (inside a tile, or without chunk) counts.
    if ((draw & 0xFEu) == 0 && !is_free(context, below) &&
        below_tag != tag_value(MaterialTag::Acid)) {
        context.take_material_at(below);
        context.take_material(x, y);
        const std::uint8_t kind = context.tile_kind_at(below);
        if (kind == static_cast<std::uint8_t>(TileKind::Wood) ||
            kind == static_cast<std::uint8_t>(TileKind::Stone)) {
            context.mask_tile(below);
        } else {
            context.break_tile(below);
        }
        return;
    }

    const std::optional<LiquidTarget> flow =
        flow_liquid(direction, context, x, y, true, tick, below_tag);
    if (!flow) {
        // Unlike water the acid stays NotUpdatedYet; the mark keeps its block active.
        context.mark_dirty(x, y);
        return;
    }
    write_and_move(context, x, y, w, Material::acid({flow->direction}), flow->target);
}

template <typename Hooks>
std::optional<GasTarget> gas_target(std::int8_t direction,
                                    BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x,
                                    std::uint64_t y, std::uint32_t tick, std::int64_t rise) {
    const WorldMaterialPosition w = world_of(context, x, y);
    const std::int64_t side_x = w.x + step_of(direction);
    const WorldMaterialPosition above = offset(w, 0, -1);

    // Now and then, varying by column, a gas rises diagonally in its direction.
    const WorldMaterialPosition first = (std::uint64_t{tick} + x) % 48 == 0
                                            ? WorldMaterialPosition{side_x, w.y - 1}
                                            : offset(w, 0, -rise);
    if (is_free(context, first)) {
        return GasTarget{direction, first};
    }
    if (is_free(context, above)) {
        return GasTarget{direction, above};
    }
    if (is_free(context, {side_x, w.y})) {
        return GasTarget{direction, {side_x, w.y}};
    }

    // Boxed in: the direction steps toward 0 (and across, between 1 and 0). It stays put
    // with the new direction, unless that reverses it toward a side that is closed too.
    const auto stepped = static_cast<std::int8_t>(direction > 0 ? direction - 1 : direction + 1);
    if ((stepped > 0) == (direction > 0)) {
        return GasTarget{stepped, w};
    }
    if (is_free(context, {w.x + step_of(stepped), w.y})) {
        return GasTarget{stepped, w};
    }
    return std::nullopt;
}

template <typename Hooks>
void update_methane(std::int8_t direction, BasicMaterialUpdateContext<Hooks>& context,
                    std::uint64_t x, std::uint64_t y, std::uint32_t tick) {
    // Methane moves in one update of four.
    if ((context.rng().next_u64() >> 62) < 3) {
        context.set_material(x, y, Material::methane({direction}));
        return;
    }
    const std::optional<GasTarget> target = gas_target(direction, context, x, y, tick, 1);
    if (!target) {
        context.mark_updated(x, y);
        return;
    }
    write_and_move(context, x, y, world_of(context, x, y), Material::methane({target->direction}),
                   target->target);
}

template <typename Hooks>
void update_fire_spark(std::int8_t direction, std::uint8_t life,
                       BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y,
                       std::uint32_t tick) {
    const auto life_now = static_cast<std::uint8_t>(tick % 3 == 0 ? life - 1 : life);
    if (life_now == 1) {
        context.set_material(x, y, random_material(MaterialKind::Smoke, context.rng()));
        return;
    }
    const WorldMaterialPosition w = world_of(context, x, y);
    ignite_neighbours(context, w);

    if ((context.rng().next_u64() >> 60) < 15) {
        context.set_material(x, y, Material::fire_spark({direction}, life_now));
        return;
    }
    const std::optional<GasTarget> target = gas_target(direction, context, x, y, tick, 2);
    if (!target) {
        context.set_material(x, y, Material::fire_spark({direction}, life_now));
        return;
    }
    write_and_move(context, x, y, w, Material::fire_spark({target->direction}, life_now),
                   target->target);
}

template <typename Hooks>
void update_smoke(std::int8_t direction, std::uint8_t density,
                  BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y,
                  std::uint32_t tick) {
    const auto density_now = static_cast<std::uint8_t>(tick % 3 == 0 ? density - 1 : density);
    if (density_now == 1) {
        context.take_material(x, y);
        return;
    }
    const WorldMaterialPosition w = world_of(context, x, y);
    if (density_now > 85) {
        ignite_neighbours(context, w);
    }

    if ((context.rng().next_u64() >> 60) < 13) {
        context.set_material(x, y, Material::smoke({direction}, density_now));
        return;
    }
    const std::int64_t rise = density_now >= 86 ? 2 : 1;
    const std::optional<GasTarget> target = gas_target(direction, context, x, y, tick, rise);
    if (!target) {
        context.set_material(x, y, Material::smoke({direction}, density_now));
        return;
    }
    write_and_move(context, x, y, w, Material::smoke({target->direction}, density_now),
                   target->target);
}

template <typename Hooks>
void update_fire(std::uint8_t life_left, std::uint8_t spread_at,
                 BasicMaterialUpdateContext<Hooks>& context, std::uint64_t x, std::uint64_t y) {
    if (life_left == 1) {
        context.take_material(x, y);
        return;
    }
    context.set_material(x, y,
                         Material::fire({static_cast<std::uint8_t>(life_left - 1), spread_at}));
    if (life_left >= spread_at) {
        return;
    }
    const WorldMaterialPosition w = world_of(context, x, y);
    ignite_neighbours(context, w);
    const WorldMaterialPosition above = offset(w, 0, -1);
    if (life_left % 3 == 0 && is_free(context, above)) {
        const MaterialKind kind =
            (context.rng().next_u64() >> 62) == 0 ? MaterialKind::FireSpark : MaterialKind::Smoke;
        context.set_material_at(above, random_material(kind, context.rng()));
    }
}

template <typename Hooks>
void ignite_neighbours(BasicMaterialUpdateContext<Hooks>& context, WorldMaterialPosition cell) {
    const WorldMaterialPosition neighbours[] = {
        offset(cell, 0, 1),
        offset(cell, -1, 0),
        offset(cell, 1, 0),
        offset(cell, 0, -1),
    };
    for (const WorldMaterialPosition neighbour : neighbours) {
        // A cell that holds methane or a flammable mask is never free, so the tag alone
        // decides.
        const std::uint8_t tag = tag_at(context, neighbour);
        if (tag == tag_value(MaterialTag::Methane) ||
            tag == tag_value(MaterialTag::FlammableMaskKeep)) {
            const bool methane = tag == tag_value(MaterialTag::Methane);
            const std::uint8_t base = methane ? 50 : 100;
            const std::uint8_t spread_at = methane ? 100 : 70;
            const double extra = std::clamp(unit_float(context.rng()) * 40.0, 0.0, 255.0);
            const auto life = static_cast<std::uint8_t>(base + static_cast<std::uint8_t>(extra));
            context.set_material_at(neighbour, Material::fire({life, spread_at}));
        }
        if (context.tile_kind_at(neighbour) == static_cast<std::uint8_t>(TileKind::Wood)) {
            context.mask_tile(neighbour);
        }
    }
}

// Every rule for any hooks through their interface (the tests run them one by one) and for
// the engine's own hooks, whose update dispatches to them from the scan.
#define QUARNELIS_MATERIAL_RULES(Context)                                                         \
    template void update_cell(Context&, std::uint64_t, std::uint64_t, std::uint32_t);             \
    template void update_powder(Context&, std::uint64_t, std::uint64_t);                          \
    template std::optional<LiquidTarget> flow_liquid(Direction, Context&, std::uint64_t,          \
                                                     std::uint64_t, bool, std::uint32_t,          \
                                                     std::uint8_t);                               \
    template void update_water(Direction, Context&, std::uint64_t, std::uint64_t, std::uint32_t); \
    template void update_acid(Direction, Context&, std::uint64_t, std::uint64_t, std::uint32_t);  \
    template std::optional<GasTarget> gas_target(std::int8_t, Context&, std::uint64_t,            \
                                                 std::uint64_t, std::uint32_t, std::int64_t);     \
    template void update_methane(std::int8_t, Context&, std::uint64_t, std::uint64_t,             \
                                 std::uint32_t);                                                  \
    template void update_fire_spark(std::int8_t, std::uint8_t, Context&, std::uint64_t,           \
                                    std::uint64_t, std::uint32_t);                                \
    template void update_smoke(std::int8_t, std::uint8_t, Context&, std::uint64_t, std::uint64_t, \
                               std::uint32_t);                                                    \
    template void update_fire(std::uint8_t, std::uint8_t, Context&, std::uint64_t,                \
                              std::uint64_t);                                                     \
    template void ignite_neighbours(Context&, WorldMaterialPosition);

QUARNELIS_MATERIAL_RULES(MaterialUpdateContext)
QUARNELIS_MATERIAL_RULES(BasicMaterialUpdateContext<TickTimeMaterialHooks>)

#undef QUARNELIS_MATERIAL_RULES

}  // namespace quarnelis::engine
