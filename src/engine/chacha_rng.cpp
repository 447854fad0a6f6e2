#include "engine/chacha_rng.hpp"

#include <algorithm>
#include <bit>

namespace quarnelis::engine {

namespace {

// "expand 32-byte k" as four little-endian words.
constexpr std::uint32_t SIGMA[4] = {0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};

constexpr std::uint64_t PCG_MULTIPLIER = 6364136223846793005ull;
constexpr std::uint64_t PCG_INCREMENT = 11634580027462260723ull;

// Four blocks at once, counters counter .. counter + 3, each lane of the vectors one block;
// out receives the four blocks one after the other. SSE2 (every x86-64) runs the lanes in
// one instruction each.
using Lanes = std::uint32_t __attribute__((vector_size(16)));

inline Lanes rotl_lanes(Lanes v, int n) { return (v << n) | (v >> (32 - n)); }

inline void quarter_round_lanes(Lanes& a, Lanes& b, Lanes& c, Lanes& d) {
    a += b;
    d = rotl_lanes(d ^ a, 16);
    c += d;
    b = rotl_lanes(b ^ c, 12);
    a += b;
    d = rotl_lanes(d ^ a, 8);
    c += d;
    b = rotl_lanes(b ^ c, 7);
}

void four_blocks_into(const std::uint32_t* key, std::uint64_t counter, std::uint64_t stream,
                      int rounds, std::uint32_t* out) {
    Lanes in[16];
    for (int i = 0; i < 4; ++i) {
        in[i] = Lanes{} + SIGMA[i];
    }
    for (int i = 0; i < 8; ++i) {
        in[4 + i] = Lanes{} + key[i];
    }
    for (std::uint32_t lane = 0; lane < 4; ++lane) {
        const std::uint64_t block_counter = counter + lane;
        in[12][lane] = static_cast<std::uint32_t>(block_counter);
        in[13][lane] = static_cast<std::uint32_t>(block_counter >> 32);
    }
    in[14] = Lanes{} + static_cast<std::uint32_t>(stream);
    in[15] = Lanes{} + static_cast<std::uint32_t>(stream >> 32);

    Lanes x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = in[i];
    }
    // Each pass is one column round and one diagonal round; an odd count ends on a
    // column round alone.
    int remaining = rounds;
    for (; remaining >= 2; remaining -= 2) {
        quarter_round_lanes(x[0], x[4], x[8], x[12]);
        quarter_round_lanes(x[1], x[5], x[9], x[13]);
        quarter_round_lanes(x[2], x[6], x[10], x[14]);
        quarter_round_lanes(x[3], x[7], x[11], x[15]);
        quarter_round_lanes(x[0], x[5], x[10], x[15]);
        quarter_round_lanes(x[1], x[6], x[11], x[12]);
        quarter_round_lanes(x[2], x[7], x[8], x[13]);
        quarter_round_lanes(x[3], x[4], x[9], x[14]);
    }
    if (remaining == 1) {
        quarter_round_lanes(x[0], x[4], x[8], x[12]);
        quarter_round_lanes(x[1], x[5], x[9], x[13]);
        quarter_round_lanes(x[2], x[6], x[10], x[14]);
        quarter_round_lanes(x[3], x[7], x[11], x[15]);
    }
    for (int i = 0; i < 16; ++i) {
        const Lanes sum = x[i] + in[i];
        for (int lane = 0; lane < 4; ++lane) {
            out[16 * lane + i] = sum[lane];
        }
    }
}

std::uint32_t load_le32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

ChaCha12Rng::ChaCha12Rng(const std::array<std::uint8_t, 32>& key) {
    for (std::size_t i = 0; i < key_words_.size(); ++i) {
        key_words_[i] = load_le32(key.data() + 4 * i);
    }
}

ChaCha12Rng::ChaCha12Rng(const ChaCha12Prefix& prefix)
    : key_words_(prefix.key_words_),
      counter_(prefix.words_.size() / 16),
      words_(prefix.words_.data()),
      size_(prefix.words_.size()),
      index_(0) {}

ChaCha12Rng::ChaCha12Rng(const ChaCha12Rng& other) { *this = other; }

ChaCha12Rng& ChaCha12Rng::operator=(const ChaCha12Rng& other) {
    key_words_ = other.key_words_;
    counter_ = other.counter_;
    block_ = other.block_;
    // A copy of words drawn from its own buffer reads its own copy of that buffer.
    words_ = other.words_ == other.block_.data() ? block_.data() : other.words_;
    size_ = other.size_;
    index_ = other.index_;
    return *this;
}

std::array<std::uint32_t, 8> ChaCha12Rng::key_words_of_seed(std::uint64_t seed) {
    // The key bytes are the PCG32 words written little-endian and read back the same
    // way, so the words go straight into the key.
    std::array<std::uint32_t, 8> words;
    std::uint64_t state = seed;
    for (auto& word : words) {
        state = state * PCG_MULTIPLIER + PCG_INCREMENT;
        const auto xorshifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
        const auto rot = static_cast<int>(state >> 59);
        word = std::rotr(xorshifted, rot);
    }
    return words;
}

ChaCha12Rng ChaCha12Rng::seed_from_u64(std::uint64_t seed) {
    ChaCha12Rng rng(std::array<std::uint8_t, 32>{});
    rng.key_words_ = key_words_of_seed(seed);
    return rng;
}

void ChaCha12Rng::refill() {
    four_blocks_into(key_words_.data(), counter_, 0, 12, block_.data());
    counter_ += 4;
    words_ = block_.data();
    size_ = BUFFERED_WORDS;
    index_ = 0;
}

ChaCha12Prefix::ChaCha12Prefix(std::uint64_t seed, std::size_t words)
    : key_words_(ChaCha12Rng::key_words_of_seed(seed)) {
    constexpr std::size_t BATCH = ChaCha12Rng::BUFFERED_WORDS;
    words_.resize((words + BATCH - 1) / BATCH * BATCH);
    for (std::size_t first = 0; first < words_.size(); first += BATCH) {
        four_blocks_into(key_words_.data(), first / 16, 0, 12, words_.data() + first);
    }
}

std::array<std::uint32_t, 16> chacha_block(const std::array<std::uint32_t, 8>& key,
                                           std::uint64_t counter, std::uint64_t stream,
                                           int rounds) {
    // The first of four blocks: the test vectors then check the code the generator runs.
    std::array<std::uint32_t, 4 * 16> blocks;
    four_blocks_into(key.data(), counter, stream, rounds, blocks.data());
    std::array<std::uint32_t, 16> out;
    std::copy_n(blocks.begin(), out.size(), out.begin());
    return out;
}

double unit_float(ChaCha12Rng& rng) {
    constexpr double SCALE = 1.0 / 4503599627370496.0;  // 2^-52
    for (;;) {
        // 52 random bits fit a double's mantissa exactly, so the product is exact and
        // below 1; the loop only guards the contract.
        const double value = static_cast<double>(rng.next_u64() >> 12) * SCALE;
        if (value < 1.0) {
            return value;
        }
    }
}

}  // namespace quarnelis::engine
