#version 450

// The unit square, placed on the window by the projection; its corners are also the
// texture coordinates, so the texture's first row is the quad's top edge.
layout(location = 0) in vec2 position;

layout(push_constant) uniform PushConstantData {
    mat4 projection;
} pc;

layout(location = 0) out vec2 tex_coords;

void main() {
    gl_Position = pc.projection * vec4(position, 0.0, 1.0);
    tex_coords = position;
}
