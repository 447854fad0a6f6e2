#version 450

// Grows each wall's point into a 64 x 64 pixel quad centred on its tile (the tile and
// `padding`, 16 pixels in clip units, on every side), showing column `style` of the wall
// strip. The strips lie in the layers of one array texture, so the column's size is given
// in layer units.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(push_constant) uniform PushConstantData {
    ivec2 map_size;
    layout(offset = 16) mat4 projection;
    vec2 column_size;
    vec2 padding;
} pc;

layout(location = 0) flat in uint wall_id[];
layout(location = 1) flat in uint style[];

// The array layer of the wall's strip: its id less one.
layout(location = 0) flat out uint out_layer;
layout(location = 1) out vec2 tex_coord;

// The corner `offset` (0 or 1 on each axis) of the cell, pushed out by the padding, and the
// same corner of the column.
void corner(vec2 offset) {
    const vec4 tile_corner = pc.projection * (gl_in[0].gl_Position + vec4(offset, 0.0, 0.0));
    gl_Position = tile_corner + vec4((offset * 2.0 - 1.0) * pc.padding, 0.0, 0.0);
    out_layer = wall_id[0] - 1u;
    tex_coord = (vec2(float(style[0]), 0.0) + offset) * pc.column_size;
    EmitVertex();
}

void main() {
    // No wall, no quad.
    if (wall_id[0] == 0u) {
        return;
    }
    corner(vec2(0.0, 0.0));
    corner(vec2(1.0, 0.0));
    corner(vec2(0.0, 1.0));
    corner(vec2(1.0, 1.0));
    EndPrimitive();
}
