#version 450
// Adds one level to every pixel's red channel, reading what earlier
// dispatches wrote.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 8, rgba8) uniform image2D target;

void main()
{
    ivec2 position = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(position, imageSize(target)))) return;
    vec4 value = imageLoad(target, position);
    imageStore(target, position, vec4(value.r + 1.0 / 255.0, value.gba));
}
