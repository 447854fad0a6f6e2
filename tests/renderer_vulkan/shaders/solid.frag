#version 450

// A test shader: one colour for every fragment, pushed by the draw.
layout(push_constant) uniform PushConstantData {
    vec4 colour;
} push;

layout(location = 0) out vec4 out_colour;

void main() {
    out_colour = push.colour;
}
