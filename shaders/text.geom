#version 450

// Expands a glyph's point into its quad: from `top` pixels above the baseline down to
// `height` - `top` below it (offset is the bottom-left corner, relative to the text's
// position). The glyph's image lies at the top-left corner of its atlas layer, so the
// texture coordinates run from (0, 0) to the glyph's size over the layer's.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(location = 0) flat in uint glyphIndex[];
layout(location = 1) flat in vec2 dimensions[];
layout(location = 2) flat in vec2 offset[];

layout(push_constant) uniform PushConstantData {
    mat4 projection;
    vec2 layer_size;  // of the atlas's layers, in pixels
} pc;

layout(location = 0) flat out uint oGlyphIndex;
layout(location = 1) out vec2 texCoord;

void corner(vec2 position, vec2 unit) {
    gl_Position = pc.projection * vec4(position, 0.0, 1.0);
    texCoord = unit * dimensions[0] / pc.layer_size;
    oGlyphIndex = glyphIndex[0];
    EmitVertex();
}

void main() {
    const vec2 size = dimensions[0];
    const vec2 bottom_left = offset[0];
    corner(bottom_left - vec2(0.0, size.y), vec2(0.0, 0.0));
    corner(bottom_left + vec2(size.x, -size.y), vec2(1.0, 0.0));
    corner(bottom_left, vec2(0.0, 1.0));
    corner(bottom_left + vec2(size.x, 0.0), vec2(1.0, 1.0));
    EndPrimitive();
}
