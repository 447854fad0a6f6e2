#version 450

// A tile's texel; a masked tile only over pixels where the material mask holds an opaque
// blue cell (its mask material), so it loses each 4 x 4 pixel block whose cell is gone.
layout(set = 0, binding = 0) uniform sampler samp;
layout(set = 0, binding = 1) uniform texture2DArray textures;
// Of the window's size: the pixel's own texel is fetched.
layout(set = 0, binding = 2) uniform sampler2D mask;

layout(location = 0) flat in uint layer;
layout(location = 1) flat in uint masked;
layout(location = 2) in vec2 tex_coords;

layout(location = 0) out vec4 f_color;

void main() {
    if (masked != 0u) {
        const vec4 mat_color = texelFetch(mask, ivec2(gl_FragCoord.xy), 0);
        if (mat_color.b != 1.0 || mat_color.a != 1.0) {
            discard;
        }
    }
    f_color = texture(sampler2DArray(textures, samp), vec3(tex_coords, float(layer)));
}
