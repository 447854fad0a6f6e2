/*
 * Checks that the committed sprites folder is exactly what the generator program writes. One test
 * runs that program through the shell into a temporary folder and compares the two trees file by
 * file; the comparison itself is tested on hand-made trees. Another test reads the IHDR of each
 * committed PNG for its size and 8-bit RGBA format. It also checks that sprite_files lists as many
 * distinct paths as expected and includes each expected one.
 */
#include "sprite_art/sprite_set.hpp"

#include "sprite_art/font_face.hpp"

#include "tools/temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace quarnelis::sprite_art {
namespace {

namespace fs = std::filesystem;

const fs::path SPRITES = fs::path(QUARNELIS_SOURCE_DIR) / "sprites";
const fs::path FONT = fs::path(QUARNELIS_SOURCE_DIR) / "fonts" / "Roboto-Regular.ttf";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The files below a folder, as paths relative to it.
std::set<std::string> files_below(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            // generic_string gives forward slashes, so names compare equal to strings such as
            // sub/changed.png on any platform.
            files.insert(fs::relative(entry.path(), folder).generic_string());
        }
    }
    return files;
}

// One line for every file that is not the same in both trees: "differs: ", "missing: "
// (made by the generator, not in the committed tree) or "extra: " (committed, not made).
std::vector<std::string> differences(const fs::path& generated, const fs::path& committed) {
    // Both sets are ordered, so one pass over the generated names gives missing and differs lines
    // sorted by name, and the extra lines follow in a second pass.
    const std::set<std::string> made = files_below(generated);
    const std::set<std::string> kept = files_below(committed);
    std::vector<std::string> lines;
    for (const std::string& file : made) {
        if (!kept.contains(file)) {
            lines.push_back("missing: " + file);
        } else if (read_bytes(generated / file) != read_bytes(committed / file)) {
            lines.push_back("differs: " + file);
        }
    }
    for (const std::string& file : kept) {
        if (!made.contains(file)) {
            lines.push_back("extra: " + file);
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(SpriteSetTest, CommittedSpritesAreExactlyWhatTheGeneratorWrites) {
    const test::TempFolder folder;
    // Each argument is wrapped in single quotes so paths with spaces reach the generator as single
    // arguments.
    const std::string command = "'" + std::string(GENERATE_SPRITES_PROGRAM) + "' '" +
                                folder.path().string() + "' '" + FONT.string() + "'";
    // A nonzero result means the generator failed or could not be run, and the assertion stops the
    // test before any comparison.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> lines = differences(folder.path(), SPRITES);
    EXPECT_TRUE(lines.empty()) << "sprites/ is not what the generator writes (rebuild it with "
                                  "the regenerate-sprites target):\n"
                               << joined(lines);
}

TEST(SpriteSetTest, ComparisonNamesEveryFileThatDiffersIsMissingOrIsExtra) {
    const test::TempFolder generated;
    const test::TempFolder committed;
    const auto put = [](const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    };
    // Covers every outcome in one pair of trees. same.png matches and yields no line;
    // sub/changed.png differs in its last byte; new.png exists only in the generated tree;
    // sub/old.png exists only in the committed one.
    put(generated.path() / "same.png", "abc");
    put(committed.path() / "same.png", "abc");
    put(generated.path() / "sub" / "changed.png", "abc");
    put(committed.path() / "sub" / "changed.png", "abd");
    put(generated.path() / "new.png", "x");
    put(committed.path() / "sub" / "old.png", "y");
    EXPECT_EQ(differences(generated.path(), committed.path()),
              (std::vector<std::string>{"missing: new.png", "differs: sub/changed.png",
                                        "extra: sub/old.png"}));
}

// Each char is cast to unsigned char before widening, so bytes above 127 do not sign-extend into
// the high bits.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

TEST(SpriteSetTest, EveryFileIsAnRgbaPngOfTheSizeTheGameExpects) {
    // The strips are one frame per style column; the background covers 3840 x 2160 at
    // five pixels per texel; the sheet is 10 x 6 frames of 128.
    struct Expected {
        std::string path;
        std::uint32_t width;
        std::uint32_t height;
    };
    const std::string icons = "buttons/keyboard-and-mouse/Dark/";
    // Strip frames are 32 pixels: 20 columns for the tiles, 22 for grass and 3 for the torch. The
    // wall uses 20 frames of 64. The background is 768 × 432 because 768 × 5 = 3840 and 432 × 5 =
    // 2160.
    const std::vector<Expected> expected = {
        {"mountain-bg-1.png", 768, 432},
        {"dirt-1.png", 20 * 32, 32},
        {"wood-1.png", 20 * 32, 32},
        {"stone-1.png", 20 * 32, 32},
        {"grass-1.png", 22 * 32, 32},
        {"torch-1.png", 3 * 32, 32},
        {"dirt-wall-1.png", 20 * 64, 64},
        {"player-alt1.png", 10 * 128, 6 * 128},
        {icons + "1_Key_Dark.png", 100, 100},
        {icons + "2_Key_Dark.png", 100, 100},
        {icons + "9_Key_Dark.png", 100, 100},
        {icons + "0_Key_Dark.png", 100, 100},
        {icons + "Mouse_Left_Key_Dark.png", 100, 100},
        {icons + "Mouse_Middle_Key_Dark.png", 100, 100},
        {icons + "Mouse_Right_Key_Dark.png", 100, 100},
    };
    std::set<std::string> listed;
    const FontFace font(FONT);
    for (const SpriteFile& file : sprite_files(font)) {
        listed.insert(file.path);
    }
    // listed is a set, so a path the generator lists twice shrinks its size and fails this count.
    EXPECT_EQ(listed.size(), expected.size());
    for (const Expected& file : expected) {
        SCOPED_TRACE(file.path);
        EXPECT_TRUE(listed.contains(file.path));
        // The committed file is read here, not fresh generator output; the first test ties the two
        // together.
        const std::string png = read_bytes(SPRITES / file.path);
        ASSERT_GT(png.size(), 33u);
        // Offset 12 is the type of the first chunk, after the 8-byte signature and its 4-byte
        // length.
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(big_endian(png, 16), file.width);
        EXPECT_EQ(big_endian(png, 20), file.height);
        EXPECT_EQ(png[24], 8);  // bits per channel
        EXPECT_EQ(png[25], 6);  // RGBA
    }
}

}  // namespace
}  // namespace quarnelis::sprite_art
