#pragma once

#include "sprite_art/image.hpp"

#include <filesystem>
#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quarnelis::sprite_art {

// A font file opened with FreeType, for drawing single glyphs.
class FontFace {
public:
    // Throws std::runtime_error when FreeType cannot start or read the file.
    explicit FontFace(const std::filesystem::path& path);

    // The glyph of the character at a size of `pixel_size` pixels per em: exactly as large
    // as its ink, in the colour, the anti-aliased coverage as alpha.
    Image glyph(char32_t character, int pixel_size, Rgba color) const;

private:
    struct LibraryDone {
        void operator()(FT_LibraryRec_* library) const;
    };
    struct FaceDone {
        void operator()(FT_FaceRec_* face) const;
    };
    // The face is declared last so that it is released before its library.
    std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
    std::unique_ptr<FT_FaceRec_, FaceDone> face_;
};

}  // namespace quarnelis::sprite_art
