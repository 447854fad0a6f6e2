#version 450

// One point per cell of the wall grid, which is row by row: the cell's index gives its
// place, in grid units (one tile each) from the grid's first cell.
layout(location = 0) in uint wall_id;
layout(location = 1) in uint style;

layout(push_constant) uniform PushConstantData {
    ivec2 map_size;
    layout(offset = 16) mat4 projection;
    vec2 column_size;
    vec2 padding;
} pc;

layout(location = 0) flat out uint out_wall_id;
layout(location = 1) flat out uint out_style;

void main() {
    const int i = gl_VertexIndex;
    gl_Position = vec4(float(i % pc.map_size.x), float(i / pc.map_size.x), 0.0, 1.0);
    out_wall_id = wall_id;
    out_style = style;
}
