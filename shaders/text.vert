#version 450

// One glyph, handed unchanged to the geometry stage, which makes its quad.
layout(location = 0) in uint glyph_index;
layout(location = 1) in vec2 dimensions;
layout(location = 2) in vec2 offset;

layout(location = 0) flat out uint oGlyphIndex;
layout(location = 1) flat out vec2 oDimensions;
layout(location = 2) flat out vec2 oOffset;

void main() {
    oGlyphIndex = glyph_index;
    oDimensions = dimensions;
    oOffset = offset;
}
