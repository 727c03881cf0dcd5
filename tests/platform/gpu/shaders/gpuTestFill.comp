#version 450
// Fills a rect of the target with one colour.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 8, rgba8) uniform writeonly image2D target;
layout(push_constant) uniform Settings {
    vec4 color;
    ivec4 rect; // x, y, width, height
} settings;

void main()
{
    ivec2 position = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(position, settings.rect.zw))) return;
    imageStore(target, position + settings.rect.xy, settings.color);
}
