/*
 * Owns a FreeType library and one face opened from memory, and frees each of them once. open
 * creates both, and a move hands them over and nulls the source. release frees whatever is still
 * non-null, face first.
 */
#include "renderer_vulkan/text/free_type_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace quarnelis::renderer_vulkan::text {

std::optional<FreeTypeFace> FreeTypeFace::open(const FontData& font) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return std::nullopt;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, font.bytes->data(), static_cast<FT_Long>(font.bytes->size()),
                           static_cast<FT_Long>(font.face_index), &face) != 0) {
        // The library was created just above and nothing else owns it yet, so it is freed here
        // before giving up.
        FT_Done_FreeType(library);
        return std::nullopt;
    }
    return FreeTypeFace(library, face, font.bytes);
}

FreeTypeFace::FreeTypeFace(FT_LibraryRec_* library, FT_FaceRec_* face,
                           std::shared_ptr<const std::vector<std::uint8_t>> bytes)
    : library_(library), face_(face), bytes_(std::move(bytes)) {}

FreeTypeFace::FreeTypeFace(FreeTypeFace&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)),
      face_(std::exchange(other.face_, nullptr)),
      bytes_(std::move(other.bytes_)) {}

FreeTypeFace& FreeTypeFace::operator=(FreeTypeFace&& other) noexcept {
    // Self-assignment is skipped because release would otherwise free the very handles about to be
    // taken.
    if (this != &other) {
        release();
        library_ = std::exchange(other.library_, nullptr);
        face_ = std::exchange(other.face_, nullptr);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

FreeTypeFace::~FreeTypeFace() { release(); }

void FreeTypeFace::release() {
    // The face is freed before the library, because freeing the library also frees its faces and
    // the face would then be freed twice.
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
        library_ = nullptr;
    }
}

}  // namespace quarnelis::renderer_vulkan::text
