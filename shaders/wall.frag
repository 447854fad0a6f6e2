#version 450

layout(set = 0, binding = 0) uniform sampler samp;
layout(set = 0, binding = 1) uniform texture2DArray textures;

layout(location = 0) flat in uint layer;
layout(location = 1) in vec2 tex_coords;

layout(location = 0) out vec4 f_color;

void main() {
    f_color = texture(sampler2DArray(textures, samp), vec3(tex_coords, float(layer)));
}
