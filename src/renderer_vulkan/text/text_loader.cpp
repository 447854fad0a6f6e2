/*
 * Reads a font file, prints its style and name records, and builds a Font from it. Each text
 * character is mapped to a glyph id and rasterised, and images with area go into a GlyphAtlas. A
 * map from glyph id to placement and atlas layer is kept beside the shaper. read_font reads and
 * prints; load_font adds the rasterising and stops the program on any failure.
 */
#include "renderer_vulkan/text/text_loader.hpp"

#include "engine/fatal.hpp"
#include "engine/print_line.hpp"
#include "renderer_vulkan/text/free_type_face.hpp"
#include "renderer_vulkan/text/glyph_rasterizer.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnelis::renderer_vulkan::text {

namespace {

// The standard name ids, 0 to 14.
constexpr std::array<std::string_view, 15> NAME_IDS = {
    "Copyright",   "Family",         "SubFamily",   "UniqueIdentifier", "FullName",
    "Version",     "PostScriptName", "Trademark",   "Manufacturer",     "Designer",
    "Description", "VendorUrl",      "DesignerUrl", "License",          "LicenseUrl",
};

// The characters whose placement loading prints.
constexpr std::u32string_view PRINTED_PLACEMENTS = U"Heol ";

// Ids 15 and up print as their number, for example Other(16).
std::string name_id_text(unsigned id) {
    return id < NAME_IDS.size() ? std::string(NAME_IDS[id]) : fmt::format("Other({})", id);
}

// Encodes one code point as 1 to 4 bytes. For example, U+00E9 becomes 0xC3 0xA9, and U+1F600
// becomes four bytes starting with 0xF0.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Reads 2-byte big-endian units and drops a trailing odd byte. A high unit followed by a low one
// is joined, so 0xD83D 0xDE00 gives 0x1F600. Any surrogate left unpaired becomes U+FFFD.
std::string utf16_be_to_utf8(const FT_Byte* bytes, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const auto low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        append_utf8(out, unit >= 0xD800 && unit < 0xE000 ? REPLACEMENT_CHARACTER : unit);
    }
    return out;
}

// The string of a name record, or nothing for an encoding that is not read here: Unicode
// and Windows records are UTF-16BE; Macintosh Roman records are taken for their ASCII.
std::optional<std::string> name_text(const FT_SfntName& name) {
    // Names in the Microsoft symbol encoding are read as UTF-16 too, just like the Unicode ones.
    const bool utf16 = name.platform_id == TT_PLATFORM_APPLE_UNICODE ||
                       (name.platform_id == TT_PLATFORM_MICROSOFT &&
                        (name.encoding_id == TT_MS_ID_SYMBOL_CS ||
                         name.encoding_id == TT_MS_ID_UNICODE_CS ||
                         name.encoding_id == TT_MS_ID_UCS_4));
    if (utf16) {
        return utf16_be_to_utf8(name.string, name.string_len);
    }
    if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
        std::string out;
        for (FT_UInt i = 0; i < name.string_len; ++i) {
            // Bytes of 0x80 and above map to U+FFFD instead of going through the Mac Roman table.
            append_utf8(out, name.string[i] < 0x80 ? name.string[i] : REPLACEMENT_CHARACTER);
        }
        return out;
    }
    return std::nullopt;
}

// Weight, slant and width in words, each left out where it is the normal one; "regular"
// when all three are.
std::string attributes_text(FT_Face face) {
    // By weight class 100 to 900 and width class 1 to 9; the normal ones are blank.
    constexpr std::array<std::string_view, 9> WEIGHTS = {
        "thin", "extra-light", "light", "", "medium", "semi-bold", "bold", "extra-bold", "black",
    };
    constexpr std::array<std::string_view, 9> WIDTHS = {
        "ultra-condensed", "extra-condensed", "condensed",      "semi-condensed", "",
        "semi-expanded",   "expanded",        "extra-expanded", "ultra-expanded",
    };
    constexpr FT_UShort OBLIQUE_BIT = 1u << 9;

    std::vector<std::string_view> words;
    // FreeType marks an absent OS/2 table with version 0xFFFF. In that case the face's style flags
    // are the only source.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
        // Rounds the weight class to the nearest hundred. 400 gives 4, the blank entry; 700 gives
        // 7, bold; 0 is clamped to 1, thin.
        const std::size_t weight = std::clamp<std::size_t>((os2->usWeightClass + 50) / 100, 1, 9);
        words.push_back(WEIGHTS[weight - 1]);
        if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) {
            // Only faces that FreeType flags as italic are checked for the oblique bit of
            // fsSelection.
            words.push_back((os2->fsSelection & OBLIQUE_BIT) != 0 ? "oblique" : "italic");
        }
        // Width class 5 is the blank normal entry, and out-of-range classes clamp to the nearest
        // end.
        words.push_back(WIDTHS[std::clamp<std::size_t>(os2->usWidthClass, 1, 9) - 1]);
    } else {
        if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0) {
            words.push_back("bold");
        }
        if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) {
            words.push_back("italic");
        }
    }
    // Blank words are skipped so that spaces appear only between printed words. For example, bold
    // weight, italic and normal width give "bold italic".
    std::string text;
    for (const std::string_view word : words) {
        if (!word.empty()) {
            text += text.empty() ? "" : " ";
            text += word;
        }
    }
    return text.empty() ? "regular" : text;
}

// Reads the whole file as bytes. Only a stream error counts as failure, since reaching the end is
// expected. An empty file yields an empty vector, which FreeType then rejects.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<FontData> read_font(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes = read_file(path);
    if (!bytes) {
        return std::nullopt;
    }
    // Only face index 0 is used. The bytes move into shared storage, so the returned FontData and
    // every face later opened from it use one copy.
    FontData font{std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), 0};
    // This face serves only the printing below and closes when the function returns.
    const std::optional<FreeTypeFace> face = FreeTypeFace::open(font);
    if (!face) {
        return std::nullopt;
    }
    print_line("{}", attributes_text(face->get()));
    const FT_UInt names = FT_Get_Sfnt_Name_Count(face->get());
    for (FT_UInt i = 0; i < names; ++i) {
        FT_SfntName name;
        // A record that cannot be fetched is skipped instead of failing the load.
        if (FT_Get_Sfnt_Name(face->get(), i, &name) != 0) {
            continue;
        }
        if (const std::optional<std::string> text = name_text(name)) {
            print_line("[{}] {}", name_id_text(name.name_id), *text);
        }
    }
    return font;
}

Font load_font(const std::filesystem::path& path, float size) {
    std::optional<FontData> data = read_font(path);
    if (!data) {
        fatal("Could not load font file {}", path.string());
    }
    // One rasterizer serves all characters, and it opens another face from the same shared bytes.
    const GlyphRasterizer rasterizer(*data, size);
    GlyphMap glyphs;
    std::vector<GlyphImage> images;
    for (const char32_t character : TEXT_CHARACTERS) {
        const std::uint16_t id = rasterizer.glyph_id(character);
        // A character without a glyph gets id 0, and that id is still rasterised and stored under
        // 0.
        std::optional<GlyphImage> image = rasterizer.rasterize(id);
        if (!image) {
            fatal("Could not rasterise glyph {} of character U+{:04X}", id,
                  static_cast<std::uint32_t>(character));
        }
        const Placement placement = image->placement;
        if (PRINTED_PLACEMENTS.find(character) != std::u32string_view::npos) {
            // The cast to char is applied only to the characters of PRINTED_PLACEMENTS, all of
            // which are ASCII.
            print_line("{} {} len: {}", static_cast<char>(character), placement,
                       image->pixels.size());
        }
        // A repeated character overwrites its entry; the earlier image stays unused.
        std::uint32_t texture_index = 0;
        // Only images with area get a layer; a glyph with no pixels keeps index 0, the
        // placeholder. The index is images.size() taken after the push, which matches pack putting
        // image i at layer i + 1, so the first image gets 1.
        if (placement.width != 0 && placement.height != 0) {
            images.push_back(std::move(*image));
            texture_index = static_cast<std::uint32_t>(images.size());
        }
        glyphs[id] = Glyph{id,
                           texture_index,
                           placement.left,
                           placement.top,
                           placement.width,
                           placement.height,
                           character};
    }
    // The shaper gets the same FontData, so the shared bytes stay alive after this function's
    // rasterizer closes its face.
    return Font{std::move(glyphs), GlyphAtlas::pack(images), TextShaper(*data, size), size};
}

}  // namespace quarnelis::renderer_vulkan::text
