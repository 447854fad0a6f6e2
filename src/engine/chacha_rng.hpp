#pragma once

#include <array>
#include <cstdint>

namespace quarnelis::engine {

// The ChaCha stream cipher used as a seedable random generator: 12 rounds, a 64-bit
// block counter, stream 0. Draws come from the 32-bit output words in order;
// next_u64 takes the low word first, then the high word, and skips none.
class ChaCha12Rng {
public:
    explicit ChaCha12Rng(const std::array<std::uint8_t, 32>& key);

    // The 32-byte key is eight 32-bit little-endian words from a PCG32 generator
    // started at the seed.
    static ChaCha12Rng seed_from_u64(std::uint64_t seed);

    std::uint32_t next_u32();
    std::uint64_t next_u64();

private:
    void refill();

    std::array<std::uint32_t, 8> key_words_{};
    // Four blocks are made at a time (one per vector lane), which is several times faster
    // than one by one; the words come out in the same order.
    static constexpr unsigned BUFFERED_WORDS = 4 * 16;

    std::uint64_t counter_ = 0;  // the block after the buffered ones
    std::array<std::uint32_t, BUFFERED_WORDS> block_{};
    unsigned index_ = BUFFERED_WORDS;  // next word of block_; BUFFERED_WORDS means empty
};

// The ChaCha block function with a given number of rounds (20 for the published test
// vectors, 12 for the generator): key, 64-bit block counter, 64-bit stream.
std::array<std::uint32_t, 16> chacha_block(const std::array<std::uint32_t, 8>& key,
                                           std::uint64_t counter, std::uint64_t stream,
                                           int rounds);

// A unit float in [0, 1) from one 64-bit draw: (r >> 12) / 2^52.
double unit_float(ChaCha12Rng& rng);

}  // namespace quarnelis::engine
