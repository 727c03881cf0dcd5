#version 450
#extension GL_GOOGLE_include_directive : require
// As operationBlend with the source scaled by the opacity first.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D scratch;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 10, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(scratchUsed); ORVO_RECT(sourceUsed); ORVO_RECT(rect); float opacity;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    vec4 old = orvoRectContains(ORVO_RECT_VALUE(scratchUsed), p) ? imageLoad(scratch, p) : vec4(0.0);
    vec4 color = orvoRectContains(ORVO_RECT_VALUE(sourceUsed), p) ? imageLoad(source, p) : vec4(0.0);
    imageStore(target, p, orvoSourceOver(color * settings.opacity, old));
}
