#version 450
#extension GL_GOOGLE_include_directive : require
// The colour, times the mask's coverage, behind what the target already
// holds (destination-over): shadows go under the content drawn before them.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D scratch;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D mask;
layout(set = 0, binding = 10, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(scratchUsed); ORVO_RECT(maskUsed); vec4 color;)

void main()
{
    ivec2 p;
    ivec4 maskUsed = ORVO_RECT_VALUE(maskUsed);
    if (!orvoComputePixel(maskUsed, p)) return;
    vec4 old = orvoRectContains(ORVO_RECT_VALUE(scratchUsed), p) ? imageLoad(scratch, p) : vec4(0.0);
    imageStore(target, p, orvoSourceOver(old, settings.color * imageLoad(mask, p).a));
}
