#version 450
#extension GL_GOOGLE_include_directive : require
// Sets every depth of the rect.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, r32f) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(rect); float depth;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    imageStore(target, p, vec4(settings.depth, 0.0, 0.0, 0.0));
}
