#version 450
#extension GL_GOOGLE_include_directive : require
// Copies the depths of a rect; empty (negative infinity) outside the
// source's used rect.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, r32f) uniform writeonly image2D target;
layout(set = 0, binding = 9, r32f) uniform readonly image2D source;
ORVO_SETTINGS(ORVO_RECT(used); ORVO_RECT(rect);)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    float depth = orvoRectContains(ORVO_RECT_VALUE(used), p) ? imageLoad(source, p).r : -1.0 / 0.0;
    imageStore(target, p, vec4(depth, 0.0, 0.0, 0.0));
}
