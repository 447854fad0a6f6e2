#version 450

// The material image over the view, one texel per cell. In the mask pass every colour goes
// into the mask as it is; on screen the mask materials' opaque pure blue is invisible.
layout(set = 0, binding = 0) uniform sampler2D tex;

layout(push_constant) uniform PushConstantData {
    mat4 projection;
    int is_for_tile_layer;
} pc;

layout(location = 0) in vec2 tex_coords;

layout(location = 0) out vec4 f_color;

const vec4 MASK_BLUE = vec4(0.0, 0.0, 1.0, 1.0);

void main() {
    const vec4 color = texture(tex, tex_coords);
    f_color = pc.is_for_tile_layer == 0 && color == MASK_BLUE ? vec4(0.0) : color;
}
