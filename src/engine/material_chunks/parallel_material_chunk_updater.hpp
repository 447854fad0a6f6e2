#pragma once

#include "engine/chacha_rng.hpp"
#include "engine/chunk_map.hpp"
#include "engine/material_chunks/dirty_grid.hpp"
#include "engine/material_chunks/dirty_rect.hpp"
#include "engine/material_chunks/material_chunk.hpp"
#include "engine/material_chunks/material_update_context.hpp"
#include "engine/material_chunks/material_views.hpp"
#include "engine/material_chunks/tick_material_hooks.hpp"
#include "engine/material_chunks/unsafe_material_chunk.hpp"
#include "engine/unsafe_tile_chunk.hpp"
#include "engine/perf.hpp"

#include <cstdint>

namespace quarnelis::engine {

// The timers of the material update's steps, owned by the engine and lent to each update.
struct MaterialUpdateCounters {
    engine::PerfCounter gather_active{"GatherActive"};
    engine::PerfCounter make_unsafe_chunks{"MakeUnsafeChunks"};
    engine::PerfCounter produce_element_list{"ProduceElementList"};
    engine::PerfCounter produce_buckets{"ProduceBuckets"};
    engine::PerfCounter iter_buckets{"IterBuckets"};
    engine::PerfCounter apply_to_real{"ApplyToReal"};
};

// One job of the update: a dirty block of one chunk.
struct UpdateElement {
    const UnsafeMaterialChunk* chunk;
    DirtyRect rect;
    // The chunk's parity flag before this tick's flip: true scans the block's first row
    // left to right.
    bool direction;
};

// The material stage of the engine tick, on the main thread: takes the dirty rects out of
// every chunk and runs the material rules over them in four checkerboard phases, the blocks
// of one phase in parallel on the worker pool, then merges the jobs' dirty marks back into
// the chunks for the next tick. Also flips every chunk's parity flag. tick is this tick's
// number (already counted); tiles are the tick's raw tile views, which the hooks receive.
//
// The result does not depend on the number of workers: the jobs of one phase never touch
// the same cells, each draws from its own generator, and the marks are merged in a fixed
// order.
void update_material_chunks(ChunkMap<MaterialChunk>& chunks, const TickMaterialHooks& hooks,
                            std::uint32_t tick, const ChunkMap<UnsafeTileChunk>& tiles,
                            MaterialUpdateCounters& counters);

// One job: resets the update states of the part of the element's area that no other job
// reaches before it (update_material_chunks resets the rest before all jobs), then runs the
// rules over the element's rect, with a generator seeded from the tick alone (tick x 10), so
// every job of a tick starts with the same draws: draws holds the first of them. Returns the
// job's dirty marks.
DirtyGrid update_element(const UpdateElement& element, std::uint32_t tick,
                         const ChaCha12Prefix& draws, const MaterialViews& materials,
                         const ChunkMap<UnsafeTileChunk>& tiles);

// Runs the rule of every NotUpdatedYet cell in the rect grown by 2 cells, rows from the
// bottom up, each row in the opposite direction of the one before; the first row runs left
// to right when direction is true. For MaterialUpdateContext and for the engine's own
// hooks.
template <typename Hooks>
void scan_chunk_region(BasicMaterialUpdateContext<Hooks>& context, std::uint32_t tick,
                       const DirtyRect& rect, bool direction);

}  // namespace quarnelis::engine
