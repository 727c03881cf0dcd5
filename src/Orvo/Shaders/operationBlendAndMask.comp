#version 450
#extension GL_GOOGLE_include_directive : require
// The source composited over the old target (the scratch copy) where the
// mask covers.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D scratch;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D mask;
layout(set = 0, binding = 10, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 11, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(targetUsed); ORVO_RECT(maskUsed); ORVO_RECT(sourceUsed);)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(sourceUsed), p)) return;
    vec4 old = orvoRectContains(ORVO_RECT_VALUE(targetUsed), p) ? imageLoad(scratch, p) : vec4(0.0);
    float coverage = orvoRectContains(ORVO_RECT_VALUE(maskUsed), p) ? imageLoad(mask, p).a : 0.0;
    imageStore(target, p, orvoSourceOver(imageLoad(source, p) * (coverage), old));
}
