#version 450
#extension GL_GOOGLE_include_directive : require
// The source kept where the mask covers, written into an empty target over
// the source's used rect.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D mask;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 10, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(maskUsed); ORVO_RECT(sourceUsed);)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(sourceUsed), p)) return;
    float coverage = orvoRectContains(ORVO_RECT_VALUE(maskUsed), p) ? imageLoad(mask, p).a : 0.0;
    imageStore(target, p, imageLoad(source, p) * coverage);
}
