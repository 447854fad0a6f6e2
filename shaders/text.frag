#version 450

// A glyph's coverage from its layer of the atlas. With the text blend each channel is the
// coverage of that channel: white laid over what was drawn before.
layout(set = 0, binding = 0) uniform sampler samp;
layout(set = 0, binding = 1) uniform texture2DArray tex;

layout(location = 0) flat in uint glyphIndex;
layout(location = 1) in vec2 tex_coords;

layout(location = 0) out vec4 f_color;

void main() {
    f_color = texture(sampler2DArray(tex, samp), vec3(tex_coords, float(glyphIndex)));
}
