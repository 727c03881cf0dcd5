#version 450
#extension GL_GOOGLE_include_directive : require
// Copies the source's rect S into the target's rect T (same size).
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform writeonly image2D target;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source;
ORVO_SETTINGS(ORVO_RECT(t); ORVO_RECT(s);)

void main()
{
    ivec2 p;
    ivec4 t = ORVO_RECT_VALUE(t);
    if (!orvoComputePixel(t, p)) return;
    ivec2 s = ivec2(settings.sMinX, settings.sMinY) + (p - t.xy);
    imageStore(target, p, imageLoad(source, s));
}
