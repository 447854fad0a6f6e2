/*
 * Opens a font with FreeType and renders single characters as images. The constructor starts a
 * FreeType library and opens the face in it, each held by a unique_ptr whose deleter calls the
 * matching FreeType release. The library is stored before the face is opened, so a failed open
 * still frees it when the constructor throws. glyph sets the size, renders one character and
 * copies its grey coverage into an Image as the alpha of one colour.
 */
#include "sprite_art/font_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <string>

namespace quarnelis::sprite_art {

void FontFace::LibraryDone::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }

void FontFace::FaceDone::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

FontFace::FontFace(const std::filesystem::path& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        throw std::runtime_error("FreeType could not start");
    }
    library_.reset(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        throw std::runtime_error("could not read the font " + path.string());
    }
    face_.reset(face);
}

Image FontFace::glyph(char32_t character, int pixel_size, Rgba color) const {
    FT_Face face = face_.get();
    // A width of 0 tells FreeType to use the height for both. The size is set on every call
    // because glyphs of different sizes share the one face.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0 ||
        FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) {
        throw std::runtime_error("FreeType could not draw the glyph " +
                                 std::to_string(static_cast<unsigned>(character)));
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // A glyph with no ink, such as a space, has a zero-sized bitmap and throws here.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
        throw std::runtime_error("FreeType gave no grey bitmap for the glyph " +
                                 std::to_string(static_cast<unsigned>(character)));
    }
    Image image(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    for (int y = 0; y < image.height(); ++y) {
        // Rows are stepped by pitch, the bitmap's bytes per row, which can be wider than its
        // width.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < image.width(); ++x) {
            image.set(x, y, with_alpha(color, row[x]));
        }
    }
    return image;
}

}  // namespace quarnelis::sprite_art
