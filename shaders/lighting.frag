#version 450

// The light map over the scene (multiplied in by the blend), and the sprites' icons: one
// texture, sampled as it is.
layout(set = 0, binding = 0) uniform sampler2D tex;

layout(location = 0) in vec2 tex_coords;

layout(location = 0) out vec4 f_color;

void main() {
    f_color = texture(tex, tex_coords);
}
