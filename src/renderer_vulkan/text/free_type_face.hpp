#pragma once

#include "renderer_vulkan/text/font_data.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quarnelis::renderer_vulkan::text {

// One font opened with FreeType from its bytes in memory: a library instance of its own
// and the face, released together. It keeps the bytes, which FreeType reads as long as the
// face lives.
class FreeTypeFace {
public:
    // Nothing when FreeType cannot start or the bytes hold no font at the index.
    static std::optional<FreeTypeFace> open(const FontData& font);

    FreeTypeFace(FreeTypeFace&& other) noexcept;
    FreeTypeFace& operator=(FreeTypeFace&& other) noexcept;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace();

    FT_FaceRec_* get() const { return face_; }

private:
    FreeTypeFace(FT_LibraryRec_* library, FT_FaceRec_* face,
                 std::shared_ptr<const std::vector<std::uint8_t>> bytes);
    void release();

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

}  // namespace quarnelis::renderer_vulkan::text
