#version 450
// Positions in a y-up clip space, scaled and moved by the vertex bytes.
layout(location = 0) in vec2 position;
layout(set = 0, binding = 1) uniform Transform {
    vec2 scale;
    vec2 offset;
} transform;

void main()
{
    vec2 p = position * transform.scale + transform.offset;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
}
