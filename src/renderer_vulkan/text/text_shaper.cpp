/*
 * Shapes UTF-8 text with HarfBuzz into glyph ids and pixel advances. The constructor builds a
 * single HarfBuzz font over the shared font bytes, scaled so positions come in 1/64 pixel. Each
 * shape call creates its own buffer, shapes it with that font and converts the results, so calls
 * share only the font. Any failure to open the face stops the program in the constructor.
 */
#include "renderer_vulkan/text/text_shaper.hpp"

#include "engine/fatal.hpp"

#include <hb.h>

#include <cmath>

namespace quarnelis::renderer_vulkan::text {

namespace {

// Positions come back in 1/64 pixel.
constexpr float UNITS_PER_PIXEL = 64.0f;

// Lets a unique_ptr free the HarfBuzz buffer on every return path of shape.
struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// The blob owns a handle to the bytes, so the font outlives whoever loaded it.
hb_font_t* create_font(const FontData& font, float size) {
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    // The blob points at the shared bytes without copying them. Its user data is a heap copy of
    // the shared_ptr, and the destroy callback deletes that copy, so the bytes stay alive while
    // any blob, face or font still references them.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font.bytes->data()),
                                     static_cast<unsigned>(font.bytes->size()),
                                     HB_MEMORY_MODE_READONLY, new Bytes(font.bytes),
                                     [](void* owner) { delete static_cast<Bytes*>(owner); });
    hb_face_t* face = hb_face_create(blob, font.face_index);
    // This drops only this function's reference; the face keeps its own reference to the blob.
    hb_blob_destroy(blob);
    // HarfBuzz gives back an empty face instead of null when the bytes or the face index are
    // unusable. A glyph count of zero is therefore the failure test.
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        fatal("Could not open font {} of its file for shaping", font.face_index);
    }
    hb_font_t* shaper_font = hb_font_create(face);
    // As with the blob, the font holds its own reference to the face.
    hb_face_destroy(face);
    // Size 16 gives scale 1024. lround rounds to nearest, so 16.01 px (1024.64 units) becomes
    // 1025.
    const auto scale = static_cast<int>(std::lround(size * UNITS_PER_PIXEL));
    hb_font_set_scale(shaper_font, scale, scale);
    return shaper_font;
}

}  // namespace

void TextShaper::FontDeleter::operator()(hb_font_t* font) const { hb_font_destroy(font); }

TextShaper::TextShaper(const FontData& font, float size) : font_(create_font(font, size)) {}

std::vector<ShapedGlyph> TextShaper::shape(std::string_view text) const {
    // A fresh buffer per call keeps shape const and independent of earlier calls.
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    // The whole text is passed both as the item and as its context: offset 0, length text.size().
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0,
                       static_cast<int>(text.size()));
    // Direction and script are set rather than guessed from the text, so every string is shaped as
    // left-to-right Latin.
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.get(), HB_SCRIPT_LATIN);
    hb_shape(font_.get(), buffer.get(), nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    // Both arrays have the same length; the second call writes the same count again. Empty text
    // gives count 0 and an empty vector.
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    std::vector<ShapedGlyph> glyphs(count);
    // An x_advance of 576 becomes 576 / 64 = 9 pixels.
    for (unsigned i = 0; i < count; ++i) {
        // Glyph ids of an OpenType font are 16-bit.
        glyphs[i] = {static_cast<std::uint16_t>(infos[i].codepoint),
                     static_cast<float>(positions[i].x_advance) / UNITS_PER_PIXEL};
    }
    return glyphs;
}

}  // namespace quarnelis::renderer_vulkan::text
