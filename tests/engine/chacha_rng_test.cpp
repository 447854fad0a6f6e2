/*
 * Tests the ChaCha block function against published 20-round keystream vectors and a 12-round
 * vector, then tests ChaCha12Rng built on it. Words come out in block order from counter zero, and
 * seed_from_u64 gives fixed first outputs. A u64 draw joins two consecutive words, low first, even
 * across a block boundary, and mixed draws skip nothing. ChaCha12Prefix holds a seed's first words
 * in whole batches that generators read before making their own, and copies resume from the same
 * word. hex_bytes, le_word and map_input turn the vectors' byte strings and counter-plus-nonce
 * layout into the key, counter and stream the block function takes.
 */
#include "engine/chacha_rng.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quarnelis::engine {
namespace {

using Key = std::array<std::uint32_t, 8>;
using Block = std::array<std::uint32_t, 16>;

// Bytes written as hex pairs, any other characters (spaces, colons) ignored.
std::vector<std::uint8_t> hex_bytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int nibbles = 0;
    unsigned value = 0;
    for (char c : text) {
        unsigned digit;
        // Only lowercase hex digits count. An uppercase A to F is skipped like a separator, so
        // every vector here must be written in lowercase.
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            continue;
        }
        // Digits pair up across separators, so "0 a" still gives the single byte 0x0a. A final
        // unpaired digit is dropped.
        value = value * 16 + digit;
        if (++nibbles == 2) {
            bytes.push_back(static_cast<std::uint8_t>(value));
            nibbles = 0;
            value = 0;
        }
    }
    return bytes;
}

std::uint32_t le_word(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    // Builds a little-endian word from the four bytes starting at i, so 01 02 03 04 gives
    // 0x04030201. The vector must hold at least i + 4 bytes.
    return static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
}

Key key_from_hex(std::string_view text) {
    const auto bytes = hex_bytes(text);
    Key key{};
    // Eight words come from the first 32 bytes, so the key text needs at least 64 hex digits.
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = le_word(bytes, 4 * i);
    }
    return key;
}

// The keystream bytes are the block's words in order, each little-endian.
std::vector<std::uint8_t> serialize(const Block& block) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : block) {
        // The lowest byte goes first, so 0x04030201 serialises as 01 02 03 04, and the 16 words
        // give 64 bytes.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    return bytes;
}

// The published vectors use a 32-bit block counter in word 12 and a 96-bit nonce in words
// 13-15; our block has a 64-bit counter in words 12-13 and a 64-bit stream in words 14-15.
// Both fill the same four words, so the published counter with the first nonce word
// becomes our counter (low, high) and the other two nonce words become our stream.
struct PublishedInput {
    std::uint32_t counter;
    std::string_view nonce;  // 12 bytes, hex
};

struct OurInput {
    std::uint64_t counter;
    std::uint64_t stream;
};

OurInput map_input(const PublishedInput& input) {
    const auto nonce = hex_bytes(input.nonce);
    // The counter takes the published counter as its low half and the first nonce word as its high
    // half. The stream takes the second nonce word low and the third high.
    return {input.counter | (static_cast<std::uint64_t>(le_word(nonce, 0)) << 32),
            le_word(nonce, 4) | (static_cast<std::uint64_t>(le_word(nonce, 8)) << 32)};
}

constexpr std::string_view SEQUENTIAL_KEY =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr std::string_view ZERO_KEY =
    "0000000000000000000000000000000000000000000000000000000000000000";

TEST(ChaChaBlockTest, TwentyRoundBlockFunctionVector) {
    // The first nonce word, 00 00 00 09, reads little-endian as 0x09000000, so with counter 1 our
    // counter is 0x0900000000000001. The second word gives the stream 0x4a000000, and the third
    // adds zero high bits.
    const OurInput in = map_input({1, "00 00 00 09 00 00 00 4a 00 00 00 00"});
    EXPECT_EQ(in.counter, 0x09000000'00000001ull);
    EXPECT_EQ(in.stream, 0x4a000000ull);
    const Block expected = {
        0xe4e7f110, 0x15593bd1, 0x1fdd0f50, 0xc47120a3, 0xc7f4d1c7, 0x0368c033,
        0x9aaa2204, 0x4e6cd4c3, 0x466482d2, 0x09aa9f07, 0x05d7c214, 0xa2028bd9,
        0xd19c12b5, 0xb94e16de, 0xe883d0cb, 0x4e3c50a2,
    };
    EXPECT_EQ(chacha_block(key_from_hex(SEQUENTIAL_KEY), in.counter, in.stream, 20), expected);
}

struct KeystreamCase {
    const char* name;
    std::string_view key;
    PublishedInput input;
    std::string_view keystream;  // hex; may span consecutive blocks
};

TEST(ChaChaBlockTest, TwentyRoundKeystreamVectors) {
    const KeystreamCase cases[] = {
        {"cipher example, counter 1 and 2", SEQUENTIAL_KEY,
         {1, "00 00 00 00 00 00 00 4a 00 00 00 00"},
         "22:4f:51:f3:40:1b:d9:e1:2f:de:27:6f:b8:63:1d:ed:8c:13:1f:82:3d:2c:06"
         "e2:7e:4f:ca:ec:9e:f3:cf:78:8a:3b:0a:a3:72:60:0a:92:b5:79:74:cd:ed:2b"
         "93:34:79:4c:ba:40:c6:3e:34:cd:ea:21:2c:4c:f0:7d:41:b7:69:a6:74:9f:3f"
         "63:0f:41:22:ca:fe:28:ec:4d:c4:7e:26:d4:34:6d:70:b9:8c:73:f3:e9:c5:3a"
         "c4:0c:59:45:39:8b:6e:da:1a:83:2c:89:c1:67:ea:cd:90:1d:7e:2b:f3:63"},
        {"zero key, counter 0", ZERO_KEY, {0, "00 00 00 00 00 00 00 00 00 00 00 00"},
         "76 b8 e0 ad a0 f1 3d 90 40 5d 6a e5 53 86 bd 28 bd d2 19 b8 a0 8d ed 1a a8 36 ef cc"
         "8b 77 0d c7 da 41 59 7c 51 57 48 8d 77 24 e0 3f b8 d8 4a 37 6a 43 b8 f4 15 18 a1 1c"
         "c3 87 b6 69 b2 ee 65 86"},
        {"zero key, counter 1", ZERO_KEY, {1, "00 00 00 00 00 00 00 00 00 00 00 00"},
         "9f 07 e7 be 55 51 38 7a 98 ba 97 7c 73 2d 08 0d cb 0f 29 a0 48 e3 65 69 12 c6 53 3e"
         "32 ee 7a ed 29 b7 21 76 9c e6 4e 43 d5 71 33 b0 74 d8 39 d5 31 ed 1f 28 51 0a fb 45"
         "ac e1 0a 1f 4b 79 4d 6f"},
        {"key ending in 01, counter 1",
         "0000000000000000000000000000000000000000000000000000000000000001",
         {1, "00 00 00 00 00 00 00 00 00 00 00 00"},
         "3a eb 52 24 ec f8 49 92 9b 9d 82 8d b1 ce d4 dd 83 20 25 e8 01 8b 81 60 b8 22 84 f3"
         "c9 49 aa 5a 8e ca 00 bb b4 a7 3b da d1 92 b5 c4 2f 73 f2 fd 4e 27 36 44 c8 b3 61 25"
         "a6 4a dd eb 00 6c 13 a0"},
        {"key 00 ff, counter 2",
         "00ff000000000000000000000000000000000000000000000000000000000000",
         {2, "00 00 00 00 00 00 00 00 00 00 00 00"},
         "72 d5 4d fb f1 2e c4 4b 36 26 92 df 94 13 7f 32 8f ea 8d a7 39 90 26 5e c1 bb be a1"
         "ae 9a f0 ca 13 b2 5a a2 6c b4 a6 48 cb 9b 9d 1b e6 5b 2c 09 24 a6 6c 54 d5 45 ec 1b"
         "73 74 f4 87 2e 99 f0 96"},
        {"nonce ending in 02 (stream high word)", ZERO_KEY,
         {0, "00 00 00 00 00 00 00 00 00 00 00 02"},
         "c2 c6 4d 37 8c d5 36 37 4a e2 04 b9 ef 93 3f cd 1a 8b 22 88 b3 df a4 96 72 ab 76 5b"
         "54 ee 27 c7 8a 97 0e 0e 95 5c 14 f3 a8 8e 74 1b 97 c2 86 f7 5f 8f c2 99 e8 14 83 62"
         "fa 19 8a 39 53 1b ed 6d"},
    };
    for (const auto& c : cases) {
        const auto expected = hex_bytes(c.keystream);
        const Key key = key_from_hex(c.key);
        const OurInput in = map_input(c.input);
        std::vector<std::uint8_t> stream;
        // Blocks at counter, counter + 1 and so on are joined until the expected text is covered.
        // The resize then trims the tail of the last block; the first case needs two blocks.
        for (std::uint64_t block = 0; stream.size() < expected.size(); ++block) {
            const auto bytes = serialize(chacha_block(key, in.counter + block, in.stream, 20));
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }
        stream.resize(expected.size());
        EXPECT_EQ(stream, expected) << c.name;
    }
}

TEST(ChaChaBlockTest, TwelveRoundZeroKeyVector) {
    // The reduced-round vector for an all-zero key and IV, block 0; that cipher already
    // uses a 64-bit counter and a 64-bit IV in the same words as ours.
    const auto expected = hex_bytes(
        "9b f4 9a 6a 07 55 f9 53 81 1f ce 12 5f 26 83 d5 04 29 c3 bb 49 e0 74 14 7e 00 89 a5"
        "2e ae 15 5f 05 64 f8 79 d2 7a e3 c0 2c e8 28 34 ac fa 8c 79 3a 62 9f 2c a0 de 69 19"
        "61 0b e8 2f 41 13 26 be");
    EXPECT_EQ(serialize(chacha_block(Key{}, 0, 0, 12)), expected);
}

TEST(ChaCha12RngTest, EmitsBlockWordsInOrderFromCounterZero) {
    std::array<std::uint8_t, 32> key_bytes{};
    for (std::size_t i = 0; i < key_bytes.size(); ++i) {
        key_bytes[i] = static_cast<std::uint8_t>(i);
    }
    const Key key = key_from_hex(SEQUENTIAL_KEY);
    // The generator takes the key as 32 raw bytes, here 0 to 31, which key_from_hex reads into the
    // same words as SEQUENTIAL_KEY. Its output must equal the 12-round blocks at counters 0, 1 and
    // 2 with stream 0, 16 words each.
    ChaCha12Rng rng(key_bytes);
    for (std::uint64_t counter = 0; counter < 3; ++counter) {
        const Block block = chacha_block(key, counter, 0, 12);
        for (std::uint32_t word : block) {
            ASSERT_EQ(rng.next_u32(), word) << "block " << counter;
        }
    }
}

struct SeedCase {
    std::uint64_t seed;
    std::array<std::uint32_t, 4> first_u32;
    // Each u64 is two of the u32 words, low first. For seed 0, 0xcd2c6f7f followed by 0xbb2a3fb2
    // makes 0xbb2a3fb2cd2c6f7f.
    std::array<std::uint64_t, 3> first_u64;
};

TEST(ChaCha12RngTest, SeedFromU64FirstOutputs) {
    // Computed with a separate reference implementation of the PCG32 key expansion and
    // the 12-round block.
    const SeedCase cases[] = {
        {0,
         {0xcd2c6f7f, 0xbb2a3fb2, 0x8e27697b, 0xc6017c94},
         {0xbb2a3fb2cd2c6f7f, 0xc6017c948e27697b, 0x069dc102cf310a16}},
        {1251252,
         {0x3b3352a8, 0xdebc85f0, 0x30225331, 0xadebbf24},
         {0xdebc85f03b3352a8, 0xadebbf2430225331, 0xd6ebba988f13c189}},
        {10,
         {0x62d897de, 0x2181434a, 0x56196ab8, 0x2ed74b54},
         {0x2181434a62d897de, 0x2ed74b5456196ab8, 0x5b55992c9fd68cd6}},
        {20,
         {0x7d5180dc, 0x728898aa, 0xce55917d, 0x0874009e},
         {0x728898aa7d5180dc, 0x0874009ece55917d, 0xd3fdf026b508b107}},
        {0xffffffffffffffff,
         {0x2e3d5fb8, 0x0fa79848, 0x4112469e, 0x0a3370b4},
         {0x0fa798482e3d5fb8, 0x0a3370b44112469e, 0x12a43d6f65c61658}},
    };
    for (const auto& c : cases) {
        auto rng32 = ChaCha12Rng::seed_from_u64(c.seed);
        for (std::uint32_t expected : c.first_u32) {
            EXPECT_EQ(rng32.next_u32(), expected) << "seed " << c.seed;
        }
        // A second fresh generator is needed because the u64 draws must also start from the first
        // word.
        auto rng64 = ChaCha12Rng::seed_from_u64(c.seed);
        for (std::uint64_t expected : c.first_u64) {
            EXPECT_EQ(rng64.next_u64(), expected) << "seed " << c.seed;
        }
    }
}

TEST(ChaCha12RngTest, LaterBlocksOfSeedZero) {
    auto rng = ChaCha12Rng::seed_from_u64(0);
    // 33 words reach the first word of block 2. words[16] and words[32] are the first words of
    // blocks 1 and 2.
    std::uint32_t words[33];
    for (auto& word : words) {
        word = rng.next_u32();
    }
    EXPECT_EQ(words[16], 0x9e0d7facu);
    EXPECT_EQ(words[32], 0xa6e1329au);
}

TEST(ChaCha12RngTest, U64StraddlingBlocksTakesLastAndFirstWord) {
    auto rng = ChaCha12Rng::seed_from_u64(10);
    auto reference = ChaCha12Rng::seed_from_u64(10);
    // After 15 words, the next word is the last one of block 0.
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(rng.next_u32(), reference.next_u32());
    }
    const std::uint64_t low = reference.next_u32();
    const std::uint64_t high = reference.next_u32();
    EXPECT_EQ(low, 0xfdeef92eu);
    EXPECT_EQ(high, 0xa2122586u);
    // The u64 draw takes word 15 of block 0 as its low half and word 0 of block 1 as its high
    // half.
    EXPECT_EQ(rng.next_u64(), low | (high << 32));
    // Nothing skipped: both continue from the second word of block 1.
    EXPECT_EQ(rng.next_u32(), reference.next_u32());
}

TEST(ChaCha12RngTest, MixedDrawsSkipNoWord) {
    auto mixed = ChaCha12Rng::seed_from_u64(1251252);
    auto words = ChaCha12Rng::seed_from_u64(1251252);
    // Five words per three draws: the u64 draws start at every offset within a block,
    // the last word included.
    for (int i = 0; i < 100; ++i) {
        // The pattern u32, u64, u64 uses five words. Five and sixteen share no factor, so the
        // start of a u64 draw moves through all sixteen offsets in a block.
        if (i % 3 == 0) {
            ASSERT_EQ(mixed.next_u32(), words.next_u32()) << i;
        } else {
            const std::uint64_t low = words.next_u32();
            const std::uint64_t high = words.next_u32();
            ASSERT_EQ(mixed.next_u64(), low | (high << 32)) << i;
        }
    }
}

// Five words per three draws, as in MixedDrawsSkipNoWord, so that u64 draws straddle
// every batch boundary the generators cross.
void expect_same_mixed_draws(ChaCha12Rng& rng, ChaCha12Rng& reference, int draws) {
    for (int i = 0; i < draws; ++i) {
        if (i % 3 == 0) {
            ASSERT_EQ(rng.next_u32(), reference.next_u32()) << i;
        } else {
            // The reference also draws u64 values, so the two generators must agree draw by draw,
            // not only word by word.
            ASSERT_EQ(rng.next_u64(), reference.next_u64()) << i;
        }
    }
}

TEST(ChaCha12PrefixTest, HoldsWholeBatchesOfTheSeedsFirstWords) {
    const struct {
        std::size_t asked;
        std::size_t held;
    } cases[] = {{0, 0}, {1, 64}, {64, 64}, {65, 128}, {300, 320}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChaCha12Prefix(7, c.asked).size(), c.held) << c.asked;
    }
}

TEST(ChaCha12PrefixTest, GeneratorsOfAPrefixDrawWhatTheSeedsGeneratorDraws) {
    // 130 words round up to 192. The 400 mixed draws below use 134 + 266 × 2 = 666 words, so each
    // reader runs far past the prefix.
    const ChaCha12Prefix prefix(1251252, 130);
    ASSERT_EQ(prefix.size(), 192u);
    // Two readers of the same prefix, each going past its end on its own.
    for (int reader = 0; reader < 2; ++reader) {
        ChaCha12Rng rng(prefix);
        auto reference = ChaCha12Rng::seed_from_u64(1251252);
        expect_same_mixed_draws(rng, reference, 400);
    }
    // Without words the generator makes them all itself.
    const ChaCha12Prefix empty(20, 0);
    ChaCha12Rng rng(empty);
    auto reference = ChaCha12Rng::seed_from_u64(20);
    expect_same_mixed_draws(rng, reference, 100);
}

TEST(ChaCha12PrefixTest, CopiesGoOnFromTheSameWord) {
    const ChaCha12Prefix prefix(3, 64);
    ChaCha12Rng rng(prefix);
    auto reference = ChaCha12Rng::seed_from_u64(3);
    // Copied while reading the prefix, then while reading its own words.
    for (const int draws : {20, 60}) {
        expect_same_mixed_draws(rng, reference, draws);
        ChaCha12Rng copy(rng);
        ChaCha12Rng assigned = ChaCha12Rng::seed_from_u64(0);
        // The target was seeded differently, so after the assignment it must carry all of rng's
        // state, not just part of it.
        assigned = rng;
        auto copy_reference = reference;
        auto assigned_reference = reference;
        // The original moves on first; each copy still starts where it was made.
        expect_same_mixed_draws(rng, reference, 100);
        expect_same_mixed_draws(copy, copy_reference, 100);
        expect_same_mixed_draws(assigned, assigned_reference, 100);
    }
}

TEST(UnitFloatTest, UsesTopFiftyTwoBitsOfOneDraw) {
    auto rng = ChaCha12Rng::seed_from_u64(0);
    // Each call consumes one u64. The first, 0xbb2a3fb2cd2c6f7f, divided by 2^64 is about 0.7311,
    // and the next_u64 that follows matches the third u64 listed for seed 0.
    EXPECT_EQ(unit_float(rng), 0.7311134158637045);
    EXPECT_EQ(unit_float(rng), 0.773460184353238);
    EXPECT_EQ(rng.next_u64(), 0x069dc102cf310a16u);
}

TEST(UnitFloatTest, StaysInUnitInterval) {
    auto rng = ChaCha12Rng::seed_from_u64(20);
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double value = unit_float(rng);
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Across 100000 draws, the extremes must come near both ends, which catches a mapping that
    // covers only part of [0, 1).
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

}  // namespace
}  // namespace quarnelis::engine
