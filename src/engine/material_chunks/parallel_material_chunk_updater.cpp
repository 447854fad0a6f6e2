#include "engine/material_chunks/parallel_material_chunk_updater.hpp"

#include "engine/chacha_rng.hpp"
#include "engine/chunk_material_position.hpp"
#include "engine/fatal.hpp"
#include "engine/material_chunks/material_rules.hpp"
#include "engine/tick_time_material_hooks.hpp"
#include "engine/worker_pool.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quarnelis::engine {

namespace {

constexpr std::uint64_t BLOCK = DirtyGrid::BLOCK;

// Cells in a 64-byte cache line.
constexpr std::uint64_t CELLS_PER_LINE = 64 / sizeof(MaterialCell);

// About the most words a job draws per cell of its area: a powder grain takes two.
constexpr std::uint64_t WORDS_PER_CELL = 2;

// The active rects of one chunk, taken out of it by the gathering: rects[begin, end) of
// the shared list.
struct GatheredChunk {
    std::size_t begin;
    std::size_t end;
    ChunkPosition position;
    bool direction;
};

// Takes every active rect out of every chunk and flips the parity flags. A chunk's rects
// are listed from the last block to the first, or, when its flag was set, from the first to
// the last, so that the order in which the blocks of a chunk run alternates too.
std::vector<GatheredChunk> gather_active(ChunkMap<MaterialChunk>& chunks,
                                         std::vector<DirtyRect>& rects) {
    std::vector<GatheredChunk> gathered;
    gathered.reserve(chunks.size());
    for (auto [position, chunk] : chunks) {
        const bool old = chunk.parity;
        chunk.parity = !old;
        const std::size_t begin = rects.size();
        for (std::size_t i = chunk.rects.size(); i-- > 0;) {
            DirtyRect& rect = chunk.rects[i];
            if (rect.active) {
                rects.push_back(rect);
                rect.active = false;
            }
        }
        if (old) {
            std::stable_sort(rects.begin() + static_cast<std::ptrdiff_t>(begin), rects.end(),
                             [](const DirtyRect& a, const DirtyRect& b) {
                                 return a.block_y != b.block_y ? a.block_y < b.block_y
                                                               : a.block_x < b.block_x;
                             });
        }
        gathered.push_back({begin, rects.size(), chunk.position, old});
    }
    return gathered;
}

// Rows of a chunk that one job of the state reset covers: a block row, so that a grown
// rect meets at most three bands.
constexpr std::uint64_t RESET_BAND_ROWS = BLOCK;

// One job of the state reset: the rows first_row to last_row of a gathered chunk.
struct ResetBand {
    std::size_t chunk;
    std::uint64_t first_row;
    std::uint64_t last_row;
};

// The bands of rows that the grown rects of each gathered chunk meet, chunk by chunk.
std::vector<ResetBand> reset_bands(const std::vector<GatheredChunk>& gathered,
                                   const std::vector<DirtyRect>& rects) {
    constexpr std::uint64_t BANDS = MATERIAL_CHUNK_SIZE / RESET_BAND_ROWS;
    std::vector<ResetBand> bands;
    for (std::size_t chunk = 0; chunk < gathered.size(); ++chunk) {
        std::array<bool, BANDS> met{};
        for (std::size_t r = gathered[chunk].begin; r < gathered[chunk].end; ++r) {
            const DirtyRect area = rects[r].grown();
            if (area.min_x > area.max_x) {
                continue;
            }
            // A rect beyond the chunk's rows (never one of the update's) falls in the last band,
            // which has no last row: its reset stops at the first cell outside the view.
            const std::uint64_t last = std::min(area.max_y / RESET_BAND_ROWS, BANDS - 1);
            for (std::uint64_t band = std::min(area.min_y / RESET_BAND_ROWS, BANDS - 1);
                 band <= last; ++band) {
                met[band] = true;
            }
        }
        for (std::uint64_t band = 0; band < BANDS; ++band) {
            if (met[band]) {
                const std::uint64_t first_row = band * RESET_BAND_ROWS;
                bands.push_back({chunk, first_row,
                                 band + 1 < BANDS ? first_row + RESET_BAND_ROWS - 1
                                                  : std::numeric_limits<std::uint64_t>::max()});
            }
        }
    }
    return bands;
}

// A block's place in the world: its first cell's world coordinates over the block size.
struct WorldBlock {
    std::int64_t x;
    std::int64_t y;
};

WorldBlock world_block(const UnsafeMaterialChunk& chunk, const DirtyRect& rect) {
    const WorldMaterialPosition first =
        ChunkMaterialPosition{rect.block_x * BLOCK, rect.block_y * BLOCK}.to_world_position(
            chunk.origin);
    // Arithmetic shifts: floor division, so negative blocks are counted right too.
    return {first.x >> 6, first.y >> 6};
}
WorldBlock world_block(const UpdateElement& element) {
    return world_block(*element.chunk, element.rect);
}

// The phase of a block: its parity in x and in y in world blocks, as bucket index
// px + 2 py, so that the buckets run in the order (0, 0), (1, 0), (0, 1), (1, 1).
std::size_t phase_of(WorldBlock block) {
    return static_cast<std::size_t>(block.x & 1) + 2 * static_cast<std::size_t>(block.y & 1);
}

// How far into a neighbouring block a job writes at most: its rules write cells within 2
// cells of the cells it scans, which lie up to 2 cells outside its block, and the tile over
// such a cell ends a few cells further.
constexpr std::uint64_t REACH = 10;

// The cells of a block's scanned area (its dirty rect grown) that no other job writes
// before the block's own job starts: the jobs that run before it are those of its
// neighbours of earlier phases, and each writes at most REACH cells into the block from its
// side. A block of the first phase has none; one of the second has them left and right,
// one of the third above and below (and at the corners), one of the last all around. The
// job resets these states itself, right before its scan while they are in its cache, as
// the reset before all jobs would have left them. Bounds that cross mean no cell.
DirtyRect own_reset_area(const DirtyRect& area, std::size_t phase) {
    DirtyRect own = area;
    const std::uint64_t left = area.block_x * BLOCK;
    const std::uint64_t top = area.block_y * BLOCK;
    if (phase == 1 || phase == 3) {
        own.min_x = std::max(area.min_x, left + REACH);
        own.max_x = std::min(area.max_x, left + BLOCK - 1 - REACH);
    }
    if (phase == 2 || phase == 3) {
        own.min_y = std::max(area.min_y, top + REACH);
        own.max_y = std::min(area.max_y, top + BLOCK - 1 - REACH);
    }
    return own;
}

// The job of each world block that has one: a table over the rectangle of the blocks, or,
// for blocks too far apart for a table, a hash map.
class JobsByBlock {
public:
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint64_t MAX_TABLE = 1 << 20;

    explicit JobsByBlock(const std::vector<WorldBlock>& blocks) {
        if (blocks.empty()) {
            return;
        }
        min_x_ = max_x_ = blocks.front().x;
        min_y_ = max_y_ = blocks.front().y;
        for (const WorldBlock block : blocks) {
            min_x_ = std::min(min_x_, block.x);
            max_x_ = std::max(max_x_, block.x);
            min_y_ = std::min(min_y_, block.y);
            max_y_ = std::max(max_y_, block.y);
        }
        // Unsigned: the spans of blocks at opposite ends of the world do not overflow.
        const std::uint64_t width = offset(max_x_, min_x_);
        const std::uint64_t height = offset(max_y_, min_y_);
        if (width < MAX_TABLE && height < MAX_TABLE && (width + 1) * (height + 1) <= MAX_TABLE) {
            width_ = width + 1;
            table_.assign(width_ * (height + 1), NONE);
        } else {
            far_.reserve(blocks.size());
        }
        for (std::uint32_t job = 0; job < blocks.size(); ++job) {
            const WorldBlock block = blocks[job];
            if (table_.empty()) {
                far_.emplace(key(block), job);
            } else {
                table_[offset(block.x, min_x_) + width_ * offset(block.y, min_y_)] = job;
            }
        }
    }

    std::uint32_t at(WorldBlock block) const {
        if (!table_.empty()) {
            if (block.x < min_x_ || block.x > max_x_ || block.y < min_y_ || block.y > max_y_) {
                return NONE;
            }
            return table_[offset(block.x, min_x_) + width_ * offset(block.y, min_y_)];
        }
        const auto found = far_.find(key(block));
        return found == far_.end() ? NONE : found->second;
    }

private:
    static std::uint64_t offset(std::int64_t value, std::int64_t from) {
        return static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(from);
    }
    static std::pair<std::int64_t, std::int64_t> key(WorldBlock block) {
        return {block.x, block.y};
    }
    struct PairHash {
        std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& pair) const {
            return std::hash<std::int64_t>()(pair.first * 0x9E37'79B9'7F4A'7C15 ^ pair.second);
        }
    };

    std::int64_t min_x_ = 0;
    std::int64_t max_x_ = 0;
    std::int64_t min_y_ = 0;
    std::int64_t max_y_ = 0;
    std::uint64_t width_ = 0;
    std::vector<std::uint32_t> table_;
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::uint32_t, PairHash> far_;
};

// The order of the jobs: each job waits for the jobs of the eight blocks around it that
// belong to an earlier phase. blocks and phases are those of the jobs.
JobOrder job_order(const std::vector<WorldBlock>& blocks, const std::vector<std::size_t>& phases) {
    const JobsByBlock jobs(blocks);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> waits;  // (job, the job it waits for)
    for (std::uint32_t job = 0; job < blocks.size(); ++job) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                const std::uint32_t other = jobs.at({blocks[job].x + dx, blocks[job].y + dy});
                if (other != JobsByBlock::NONE && phases[other] < phases[job]) {
                    waits.emplace_back(job, other);
                }
            }
        }
    }
    JobOrder order;
    order.waits.assign(blocks.size(), 0);
    order.first_follower.assign(blocks.size() + 1, 0);
    for (const auto& [job, other] : waits) {
        ++order.waits[job];
        ++order.first_follower[other + 1];
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        order.first_follower[i + 1] += order.first_follower[i];
    }
    order.followers.resize(waits.size());
    std::vector<std::uint32_t> filled(order.first_follower.begin(), order.first_follower.end() - 1);
    for (const auto& [job, other] : waits) {
        order.followers[filled[other]++] = job;
    }
    return order;
}

}  // namespace

void update_material_chunks(ChunkMap<MaterialChunk>& chunks, const TickMaterialHooks& hooks,
                            std::uint32_t tick, const ChunkMap<UnsafeTileChunk>& tiles,
                            MaterialUpdateCounters& counters) {
    counters.gather_active.start();
    std::vector<DirtyRect> rects;
    const std::vector<GatheredChunk> gathered = gather_active(chunks, rects);
    counters.gather_active.stop();

    counters.make_unsafe_chunks.start();
    const MaterialViews materials(chunks, hooks);
    counters.make_unsafe_chunks.stop();

    counters.produce_element_list.start();
    std::vector<const UnsafeMaterialChunk*> views(gathered.size());
    std::vector<UpdateElement> elements;
    elements.reserve(rects.size());
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        const GatheredChunk& entry = gathered[i];
        views[i] = materials.chunks.lookup(entry.position);
        for (std::size_t r = entry.begin; r < entry.end; ++r) {
            elements.push_back({views[i], rects[r], entry.direction});
        }
    }
    // Every state that a job reads or moves must be reset before the job starts, since a job
    // near a border reads and moves cells of the neighbouring blocks and chunks. The cells
    // that a neighbour's job may reach first are reset here, before any job; each job resets
    // the others itself (own_reset_area). These resets run at the same time in bands of
    // rows: a rect grown by 2 cells stays inside its chunk, and each band resets only its
    // own rows of its chunk's rects, so no two bands write the same cell.
    const std::vector<ResetBand> bands = reset_bands(gathered, rects);
    for_each_parallel(bands.size(), [&](std::size_t i) {
        const ResetBand& band = bands[i];
        const GatheredChunk& entry = gathered[band.chunk];
        const UnsafeMaterialChunk& view = *views[band.chunk];
        for (std::size_t r = entry.begin; r < entry.end; ++r) {
            const DirtyRect area = rects[r].grown();
            view.reset_area(area, own_reset_area(area, phase_of(world_block(view, rects[r]))),
                            band.first_row, band.last_row);
        }
    });
    counters.produce_element_list.stop();

    counters.produce_buckets.start();
    // The jobs in the order of the phases, and which waits for which.
    std::array<std::vector<const UpdateElement*>, 4> buckets;
    for (const UpdateElement& element : elements) {
        buckets[phase_of(world_block(element))].push_back(&element);
    }
    std::vector<const UpdateElement*> jobs;
    std::vector<WorldBlock> blocks;
    std::vector<std::size_t> phases;
    jobs.reserve(elements.size());
    blocks.reserve(elements.size());
    phases.reserve(elements.size());
    for (std::size_t phase = 0; phase < buckets.size(); ++phase) {
        for (const UpdateElement* element : buckets[phase]) {
            jobs.push_back(element);
            blocks.push_back(world_block(*element));
            phases.push_back(phase);
        }
    }
    const JobOrder order = job_order(blocks, phases);
    counters.produce_buckets.stop();

    counters.iter_buckets.start();
    // Every job draws from a generator seeded by the tick alone, so the words all jobs
    // start with are made once, enough for the largest area a job scans (a block grown by
    // 2 cells on each side at most). A job that draws more makes the rest itself.
    constexpr std::uint64_t LARGEST_AREA = (BLOCK + 4) * (BLOCK + 4);
    std::uint64_t largest_area = 0;
    for (const UpdateElement& element : elements) {
        const DirtyRect area = element.rect.grown();
        if (area.min_x <= area.max_x && area.min_y <= area.max_y) {
            const std::uint64_t cells =
                (area.max_x + 1 - area.min_x) * (area.max_y + 1 - area.min_y);
            largest_area = std::min(std::max(largest_area, cells), LARGEST_AREA);
        }
    }
    const ChaCha12Prefix draws(std::uint64_t{tick} * 10, WORDS_PER_CELL * largest_area);
    std::vector<std::optional<DirtyGrid>> results(jobs.size());
    // The jobs write the cells, tiles and fullness cells of the world through the raw views
    // without locks. A job starts only when the jobs of the neighbouring blocks of earlier
    // phases have run, and the jobs of later phases around it wait for it, so the jobs that
    // run at the same time are the jobs of blocks that are not neighbours: a whole 64-cell
    // block lies between them, while a job reaches cells at most 10 cells outside its own
    // block and tiles and fullness cells only over and beside those cells (its reads of the
    // tiles around a changed tile reach 28 cells at most). Any two neighbours run in the
    // order of their phases and no others share a cell, so the world comes out as if the
    // phases ran one after another, whatever the worker count. Each job writes its own
    // result slot, generator and grid; the shared draws were made before the jobs and are
    // only read.
    for_each_in_order(order, [&](std::size_t i) {
        results[i].emplace(update_element(*jobs[i], tick, draws, materials, tiles));
    });
    counters.iter_buckets.stop();

    counters.apply_to_real.start();
    for (const std::optional<DirtyGrid>& grid : results) {
        grid->apply(chunks);
    }
    counters.apply_to_real.stop();
}

DirtyGrid update_element(const UpdateElement& element, std::uint32_t tick,
                         const ChaCha12Prefix& draws, const MaterialViews& materials,
                         const ChunkMap<UnsafeTileChunk>& tiles) {
    ChaCha12Rng rng(draws);
    const UnsafeMaterialChunk& view = *element.chunk;
    const DirtyRect area = element.rect.grown();
    constexpr DirtyRect NO_HOLE{1, 1, 0, 0};
    view.reset_area(own_reset_area(area, phase_of(world_block(element))), NO_HOLE, 0,
                    std::numeric_limits<std::uint64_t>::max());
    const WorldMaterialPosition block =
        ChunkMaterialPosition{element.rect.block_x * BLOCK, element.rect.block_y * BLOCK}
            .to_world_position(view.origin);
    DirtyGrid grid(block.x, block.y);
    // The engine's own hooks are final: with their type known, every report and tile
    // question inlines into the rules. Other hooks are called through their interface.
    if (const auto* own = dynamic_cast<const TickTimeMaterialHooks*>(&materials.hooks)) {
        BasicMaterialUpdateContext<TickTimeMaterialHooks> context(view, tiles, materials, *own,
                                                                  grid, std::move(rng));
        scan_chunk_region(context, tick, element.rect, element.direction);
    } else {
        MaterialUpdateContext context(view, tiles, materials, grid, std::move(rng));
        scan_chunk_region(context, tick, element.rect, element.direction);
    }
    return grid;
}

template <typename Hooks>
void scan_chunk_region(BasicMaterialUpdateContext<Hooks>& context, std::uint32_t tick,
                       const DirtyRect& rect, bool direction) {
    const DirtyRect area = rect.grown();
    const UnsafeMaterialChunk& view = context.view();
    // The cells of the area lie in the view when its far corner does; chunk-local rects
    // always do.
    view.record_at(area.max_x, area.max_y);
    MaterialCell* const cells = view.cells.data();
    constexpr auto NOT_UPDATED = static_cast<std::uint8_t>(UpdateState::NotUpdatedYet);

    bool left_to_right = direction;
    for (std::uint64_t y = area.max_y + 1; y-- > area.min_y;) {
        const MaterialCell* const row = cells + y * MATERIAL_CHUNK_SIZE;
        // The rules read the rows above their cell, which the scan has not touched yet and
        // which lie a whole chunk row apart in memory: over many chunks the reads of the
        // next row but one miss the caches unless it is fetched while this row runs.
        if (y >= 2) {
            const MaterialCell* const ahead = row - 2 * MATERIAL_CHUNK_SIZE;
            for (std::uint64_t x = area.min_x; x <= area.max_x; x += CELLS_PER_LINE) {
                __builtin_prefetch(ahead + x);
            }
            __builtin_prefetch(ahead + area.max_x);
        }
        // A rule may rewrite any cell of the row, so each cell is read when it is reached.
        // Empty cells carry state 2, handled ones 1: one byte decides.
        const auto visit = [&](std::uint64_t x) {
            const MaterialCell cell = row[x];
            if (cell.state == NOT_UPDATED &&
                cell.mat.tag != static_cast<MaterialTag>(OptionalMaterial::NONE_TAG)) {
                run_rule(context, x, y, tick, cell.mat);
            }
        };
        if (left_to_right) {
            for (std::uint64_t x = area.min_x; x <= area.max_x; ++x) {
                visit(x);
            }
        } else {
            for (std::uint64_t x = area.max_x + 1; x-- > area.min_x;) {
                visit(x);
            }
        }
        left_to_right = !left_to_right;
    }
}

template void scan_chunk_region(MaterialUpdateContext&, std::uint32_t, const DirtyRect&, bool);
template void scan_chunk_region(BasicMaterialUpdateContext<TickTimeMaterialHooks>&, std::uint32_t,
                                const DirtyRect&, bool);

}  // namespace quarnelis::engine
