/*
 * Rasterises glyphs of one font at one size through FreeType into 4-byte B, G, R, A images. The
 * constructor opens the face and sets its size. glyph_id maps a character to an id. rasterize
 * loads and renders the glyph, copying colour bitmaps as they are and spreading coverage bitmaps
 * into every channel.
 */
#include "renderer_vulkan/text/glyph_rasterizer.hpp"

#include "engine/fatal.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstring>

namespace quarnelis::renderer_vulkan::text {

namespace {

constexpr char32_t SYMBOL_FONT_BASE = 0xF000;
constexpr char32_t SYMBOL_FONT_RANGE = 256;

// Turns the optional into a face or stops the program, so the constructor's member initialiser
// always receives a value.
FreeTypeFace open_face(const FontData& font) {
    std::optional<FreeTypeFace> face = FreeTypeFace::open(font);
    if (!face) {
        fatal("Could not open font {} of its file", font.face_index);
    }
    return std::move(*face);
}

// FreeType's 26.6 fixed point: 64 units a pixel.
FT_F26Dot6 to_26_6(float pixels) { return static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f)); }

// The coverage bitmap as GLYPH_PIXEL_BYTES per pixel: grey coverage in every channel.
// Bitmaps of fewer than 256 levels (mono or 2- and 4-bit strikes) are widened to 0..255.
bool copy_coverage(FT_Library library, const FT_Bitmap& source, std::uint8_t* out) {
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const FT_Bitmap* bitmap = &source;
    // A bitmap that is not 8-bit grey is converted into grey with alignment 1. If the conversion
    // fails, whatever grey holds is still released.
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library, &source, &grey, 1) != 0) {
            FT_Bitmap_Done(library, &grey);
            return false;
        }
        bitmap = &grey;
    }
    // Scales values to 0..255. A converted mono bitmap has 2 levels, so 1 * 255 / 1 = 255; an
    // 8-bit one has 256 levels, so 200 stays 200.
    const unsigned levels = bitmap->num_grays > 1 ? bitmap->num_grays - 1 : 255;
    for (unsigned y = 0; y < bitmap->rows; ++y) {
        const unsigned char* row = bitmap->buffer + static_cast<std::ptrdiff_t>(y) * bitmap->pitch;
        for (unsigned x = 0; x < bitmap->width; ++x) {
            const auto value = static_cast<std::uint8_t>(row[x] * 255u / levels);
            std::memset(out, value, GLYPH_PIXEL_BYTES);
            out += GLYPH_PIXEL_BYTES;
        }
    }
    FT_Bitmap_Done(library, &grey);
    return true;
}

// A colour bitmap is already premultiplied B, G, R, A.
void copy_colour(const FT_Bitmap& bitmap, std::uint8_t* out) {
    // Only width * 4 bytes are taken from each row, skipping any padding that pitch adds, so the
    // output rows are tightly packed.
    const std::size_t row_bytes = std::size_t{bitmap.width} * GLYPH_PIXEL_BYTES;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        std::memcpy(out, bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, row_bytes);
        out += row_bytes;
    }
}

}  // namespace

GlyphRasterizer::GlyphRasterizer(const FontData& font, float size) : face_(open_face(font)) {
    // 72 dots per inch: a point is a pixel.
    if (FT_Set_Char_Size(face_.get(), 0, to_26_6(size), 72, 72) != 0) {
        fatal("Could not set the font's size to {} pixels", size);
    }
}

std::uint16_t GlyphRasterizer::glyph_id(char32_t character) const {
    FT_Face face = face_.get();
    // Example of the fallback: in a symbol-encoded font with no entry for 0x41, the lookup retries
    // at 0xF041.
    FT_UInt id = FT_Get_Char_Index(face, character);
    if (id == 0 && character < SYMBOL_FONT_RANGE && face->charmap != nullptr &&
        face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
        id = FT_Get_Char_Index(face, character + SYMBOL_FONT_BASE);
    }
    return static_cast<std::uint16_t>(id);
}

std::optional<GlyphImage> GlyphRasterizer::rasterize(std::uint16_t glyph_id) const {
    FT_Face face = face_.get();
    // FT_LOAD_COLOR prefers colour layers and colour strikes; hinting stays on.
    if (FT_Load_Glyph(face, glyph_id, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = face->glyph;
    // A glyph that is already a bitmap skips rendering; outlines and colour layers are rendered
    // first.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    // The buffer is sized for packed rows, width * height * 4 bytes, so a 10x12 glyph gets 480
    // bytes and an empty glyph gets an empty buffer.
    GlyphImage image{
        {slot->bitmap_left, slot->bitmap_top, bitmap.width, bitmap.rows},
        std::vector<std::uint8_t>(std::size_t{bitmap.width} * bitmap.rows * GLYPH_PIXEL_BYTES),
    };
    if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        copy_colour(bitmap, image.pixels.data());
    } else if (!copy_coverage(face->glyph->library, bitmap, image.pixels.data())) {
        return std::nullopt;
    }
    return image;
}

}  // namespace quarnelis::renderer_vulkan::text
