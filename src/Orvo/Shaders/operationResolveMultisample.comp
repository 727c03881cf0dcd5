#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
// Each pixel of the source's used rect becomes the average of its samples.
// The target's earlier used rect needs nothing: the multisampled buffer was
// drawn over the whole rect, so every pixel there is written.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform writeonly image2D target;
layout(set = 0, binding = 9) uniform texture2DMS source;
ORVO_SETTINGS(ORVO_RECT(targetUsed); ORVO_RECT(sourceUsed);)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(sourceUsed), p)) return;
    int samples = textureSamples(source);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < samples; ++i) sum += texelFetch(source, p, i);
    imageStore(target, p, sum / float(samples));
}
