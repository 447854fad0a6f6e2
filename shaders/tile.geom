#version 450

// Grows each tile's point into its 32 x 32 pixel quad, showing column `style` of its kind's
// strip. The strips lie in the layers of one array texture, padded to the widest and
// tallest, so a column's size is given in layer units, per kind.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(push_constant) uniform PushConstantData {
    ivec2 map_size;
    layout(offset = 16) mat4 projection;
    vec2 column_size[5];
} pc;

layout(location = 0) flat in uint tileId[];
layout(location = 1) flat in uint style[];
layout(location = 2) flat in uint masked[];

// The array layer of the tile's strip: its kind less one.
layout(location = 0) flat out uint oLayer;
layout(location = 1) flat out uint oMasked;
layout(location = 2) out vec2 texCoord;

const uint KINDS = 5u;

// The corner `offset` (0 or 1 on each axis) of the cell, and the same corner of its column.
void corner(vec2 offset) {
    gl_Position = pc.projection * (gl_in[0].gl_Position + vec4(offset, 0.0, 0.0));
    oLayer = tileId[0] - 1u;
    oMasked = masked[0];
    texCoord = (vec2(float(style[0]), 0.0) + offset) * pc.column_size[tileId[0] - 1u];
    EmitVertex();
}

void main() {
    // An empty cell has no quad.
    if (tileId[0] == 0u || tileId[0] > KINDS) {
        return;
    }
    corner(vec2(0.0, 0.0));
    corner(vec2(1.0, 0.0));
    corner(vec2(0.0, 1.0));
    corner(vec2(1.0, 1.0));
    EndPrimitive();
}
