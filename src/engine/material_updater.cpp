/*
 * Builds MaterialUpdater: empty chunks keyed by material_chunk_key, a generator seeded from seed,
 * and the hooks.
 */
#include "engine/material_updater.hpp"

#include <utility>

namespace quarnelis::engine {

MaterialUpdater::MaterialUpdater(std::unique_ptr<MaterialHooks> hooks, std::uint64_t seed)
    : chunks(material_chunk_key, 2), rng(ChaCha12Rng::seed_from_u64(seed)), hooks(std::move(hooks)) {}

}  // namespace quarnelis::engine
