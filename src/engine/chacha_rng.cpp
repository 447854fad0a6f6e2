#include "engine/chacha_rng.hpp"

#include <bit>

namespace quarnelis::engine {

namespace {

// "expand 32-byte k" as four little-endian words.
constexpr std::uint32_t SIGMA[4] = {0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};

constexpr std::uint64_t PCG_MULTIPLIER = 6364136223846793005ull;
constexpr std::uint64_t PCG_INCREMENT = 11634580027462260723ull;

inline void quarter_round(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                          std::uint32_t& d) {
    a += b;
    d = std::rotl(d ^ a, 16);
    c += d;
    b = std::rotl(b ^ c, 12);
    a += b;
    d = std::rotl(d ^ a, 8);
    c += d;
    b = std::rotl(b ^ c, 7);
}

// Kept in locals rather than an array so the compiler holds the whole state in
// registers across the rounds; this is the generator's hot path.
inline void block_into(const std::uint32_t* key, std::uint64_t counter, std::uint64_t stream,
                       int rounds, std::uint32_t* out) {
    const std::uint32_t in[16] = {
        SIGMA[0], SIGMA[1], SIGMA[2], SIGMA[3],
        key[0],   key[1],   key[2],   key[3],
        key[4],   key[5],   key[6],   key[7],
        static_cast<std::uint32_t>(counter),
        static_cast<std::uint32_t>(counter >> 32),
        static_cast<std::uint32_t>(stream),
        static_cast<std::uint32_t>(stream >> 32),
    };
    std::uint32_t x0 = in[0], x1 = in[1], x2 = in[2], x3 = in[3];
    std::uint32_t x4 = in[4], x5 = in[5], x6 = in[6], x7 = in[7];
    std::uint32_t x8 = in[8], x9 = in[9], x10 = in[10], x11 = in[11];
    std::uint32_t x12 = in[12], x13 = in[13], x14 = in[14], x15 = in[15];
    // Each pass is one column round and one diagonal round; an odd count ends on a
    // column round alone.
    int remaining = rounds;
    for (; remaining >= 2; remaining -= 2) {
        quarter_round(x0, x4, x8, x12);
        quarter_round(x1, x5, x9, x13);
        quarter_round(x2, x6, x10, x14);
        quarter_round(x3, x7, x11, x15);
        quarter_round(x0, x5, x10, x15);
        quarter_round(x1, x6, x11, x12);
        quarter_round(x2, x7, x8, x13);
        quarter_round(x3, x4, x9, x14);
    }
    if (remaining == 1) {
        quarter_round(x0, x4, x8, x12);
        quarter_round(x1, x5, x9, x13);
        quarter_round(x2, x6, x10, x14);
        quarter_round(x3, x7, x11, x15);
    }
    out[0] = x0 + in[0];
    out[1] = x1 + in[1];
    out[2] = x2 + in[2];
    out[3] = x3 + in[3];
    out[4] = x4 + in[4];
    out[5] = x5 + in[5];
    out[6] = x6 + in[6];
    out[7] = x7 + in[7];
    out[8] = x8 + in[8];
    out[9] = x9 + in[9];
    out[10] = x10 + in[10];
    out[11] = x11 + in[11];
    out[12] = x12 + in[12];
    out[13] = x13 + in[13];
    out[14] = x14 + in[14];
    out[15] = x15 + in[15];
}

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
    std::array<std::uint32_t, 16> out;
    block_into(key.data(), counter, stream, rounds, out.data());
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
