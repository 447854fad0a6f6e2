#version 450

// The one texture of the background (and of the player's sprite sheet), sampled as it is.
layout(set = 0, binding = 0) uniform sampler samp;
layout(set = 0, binding = 1) uniform texture2D textures[1];

layout(location = 0) in vec2 tex_coords;

layout(location = 0) out vec4 f_color;

void main() {
    f_color = texture(sampler2D(textures[0], samp), tex_coords);
}
