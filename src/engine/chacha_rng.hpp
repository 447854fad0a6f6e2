#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarnelis::engine {

class ChaCha12Prefix;

// The ChaCha stream cipher used as a seedable random generator: 12 rounds, a 64-bit
// block counter, stream 0. Draws come from the 32-bit output words in order;
// next_u64 takes the low word first, then the high word, and skips none.
class ChaCha12Rng {
public:
    explicit ChaCha12Rng(const std::array<std::uint8_t, 32>& key);
    // The generator of the prefix's seed, drawing first the prefix's words (shared, not
    // copied) and then making its own from where they end. The prefix must outlive it.
    explicit ChaCha12Rng(const ChaCha12Prefix& prefix);

    // The key words are eight 32-bit little-endian words from a PCG32 generator started
    // at the seed.
    static ChaCha12Rng seed_from_u64(std::uint64_t seed);

    // A copy goes on from the same word, reading its own buffer.
    ChaCha12Rng(const ChaCha12Rng& other);
    ChaCha12Rng& operator=(const ChaCha12Rng& other);

    std::uint32_t next_u32() {
        if (index_ >= size_) [[unlikely]] {
            refill();
        }
        return words_[index_++];
    }
    std::uint64_t next_u64() {
        if (index_ + 1 < size_) [[likely]] {
            const std::uint64_t low = words_[index_];
            const std::uint64_t high = words_[index_ + 1];
            index_ += 2;
            return low | (high << 32);
        }
        const std::uint64_t low = next_u32();
        const std::uint64_t high = next_u32();
        return low | (high << 32);
    }

private:
    friend class ChaCha12Prefix;

    // Four blocks are made at a time (one per vector lane), which is several times faster
    // than one by one; the words come out in the same order.
    static constexpr unsigned BUFFERED_WORDS = 4 * 16;

    static std::array<std::uint32_t, 8> key_words_of_seed(std::uint64_t seed);
    void refill();

    std::array<std::uint32_t, 8> key_words_{};
    std::uint64_t counter_ = 0;  // the block after the buffered ones
    std::array<std::uint32_t, BUFFERED_WORDS> block_{};
    // The words being drawn, size_ of them: block_, or a prefix's until they run out.
    const std::uint32_t* words_ = block_.data();
    std::size_t size_ = BUFFERED_WORDS;
    std::size_t index_ = BUFFERED_WORDS;  // next word of words_; size_ means used up
};

// The first words of one seed's stream, made once for many generators to read: the jobs of
// a tick all draw from the same seed, and each would otherwise make the same words again.
class ChaCha12Prefix {
public:
    // The first words of seed_from_u64(seed): at least `words`, rounded up to whole
    // four-block batches.
    ChaCha12Prefix(std::uint64_t seed, std::size_t words);

    std::size_t size() const { return words_.size(); }

private:
    friend class ChaCha12Rng;

    std::array<std::uint32_t, 8> key_words_;
    std::vector<std::uint32_t> words_;
};

// The ChaCha block function with a given number of rounds (20 for the published test
// vectors, 12 for the generator): key, 64-bit block counter, 64-bit stream.
std::array<std::uint32_t, 16> chacha_block(const std::array<std::uint32_t, 8>& key,
                                           std::uint64_t counter, std::uint64_t stream,
                                           int rounds);

// A unit float in [0, 1) from one 64-bit draw: (r >> 12) / 2^52.
double unit_float(ChaCha12Rng& rng);

}  // namespace quarnelis::engine
