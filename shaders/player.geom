#version 450

// Expands the player's point into the unit square, which the projection places on the
// window, textured with one frame of the sheet: column x_frame, row y_frame of a sheet of
// x_frames x y_frames equal frames. With `flipped` 1.0 the frame is mirrored left to right.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(location = 0) flat in uint x_frame[];
layout(location = 1) flat in uint y_frame[];

layout(push_constant) uniform PushConstantData {
    mat4 projection;
    float x_frames;
    float y_frames;
    float flipped;
} pc;

layout(location = 0) out vec2 tex_coord;

void corner(vec2 unit, vec2 frame_corner) {
    gl_Position = pc.projection * (gl_in[0].gl_Position + vec4(unit, 0.0, 0.0));
    tex_coord = frame_corner;
    EmitVertex();
}

void main() {
    const vec2 frame_size = vec2(1.0 / pc.x_frames, 1.0 / pc.y_frames);
    const vec2 first = vec2(float(x_frame[0]) / pc.x_frames, float(y_frame[0]) / pc.y_frames);
    const vec2 last = first + frame_size;
    // The sheet's columns of the quad's left and right edges.
    const float left = pc.flipped == 0.0 ? first.x : last.x;
    const float right = pc.flipped == 0.0 ? last.x : first.x;
    corner(vec2(0.0, 0.0), vec2(left, first.y));
    corner(vec2(1.0, 0.0), vec2(right, first.y));
    corner(vec2(0.0, 1.0), vec2(left, last.y));
    corner(vec2(1.0, 1.0), vec2(right, last.y));
    EndPrimitive();
}
