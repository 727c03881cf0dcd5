#version 450
// Copies a rect of the source into a rect of the same size of the target.
layout(local_size_x = 8, local_size_y = 8) in;
layout(set = 0, binding = 8, rgba8) uniform writeonly image2D target;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source;
layout(push_constant) uniform Rects {
    ivec4 targetRect; // minX, minY, maxX, maxY
    ivec4 sourceRect;
} rects;

void main()
{
    ivec2 offset = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(offset, rects.targetRect.zw - rects.targetRect.xy))) return;
    imageStore(target, rects.targetRect.xy + offset, imageLoad(source, rects.sourceRect.xy + offset));
}
