#version 450
#extension GL_GOOGLE_include_directive : require
// Sets every pixel of the rect to the colour.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(rect); vec4 color;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    imageStore(target, p, settings.color);
}
