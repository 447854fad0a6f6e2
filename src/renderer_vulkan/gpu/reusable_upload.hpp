#pragma once

#include "renderer_vulkan/gpu/buffer.hpp"
#include "renderer_vulkan/gpu/image.hpp"

#include <memory>

namespace quarnelis::renderer_vulkan::gpu {

class CommandBuffer;
class CommandBufferAllocator;
class MemoryAllocator;

// An image that the host fills anew for every frame (the material cells, the light map): a
// host-visible buffer of its texels and a command buffer, recorded once, that copies the
// buffer into the image and leaves the image ready for fragment shaders. Each upload is
// waited for, so the next fill may start as soon as it returns. Sized once; a new size is a
// new object.
class ReusableUpload {
public:
    // An image of info's extent and format, one layer and one mip level, with TRANSFER_DST
    // and SAMPLED added to info.usage; it starts all zero (the buffer too).
    ReusableUpload(MemoryAllocator& memory, CommandBufferAllocator& commands, ImageInfo info);
    ReusableUpload(const ReusableUpload&) = delete;
    ReusableUpload& operator=(const ReusableUpload&) = delete;
    ~ReusableUpload();

    // The buffer's bytes, rows from the top, tightly packed; locked for as long as the
    // mapping lives, which must end before upload().
    Buffer::Mapping write() { return buffer->write(); }
    // Copies the whole buffer into the image on the device's queue and waits for the copy.
    // The caller sees to it that no submitted frame still samples the image.
    void upload();

    const std::shared_ptr<ImageView>& view() const { return view_; }

private:
    std::shared_ptr<Buffer> buffer;
    std::shared_ptr<ImageView> view_;
    std::shared_ptr<CommandBuffer> copy;
};

}  // namespace quarnelis::renderer_vulkan::gpu
