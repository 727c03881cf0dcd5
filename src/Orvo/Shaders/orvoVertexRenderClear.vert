#version 450
// The clearing triangle: pixel positions projected by the matrix at vertex
// index 1.
layout(location = 0) in vec2 position;
layout(set = 0, binding = 1) uniform Projection {
    mat4 projection;
} clearSettings;

void main()
{
    vec4 clip = clearSettings.projection * vec4(position, 0.0, 1.0);
    gl_Position = vec4(clip.x, -clip.y, 0.0, clip.w);
}
