#version 450
#extension GL_GOOGLE_include_directive : require
// A surface's content composited over the target across the content's used
// rect; with the mask-by-target flag, only where the target already has
// coverage (source-atop), the target's own opaque fill serving as the shape.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D scratch;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 10, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(scratchUsed); ORVO_RECT(sourceUsed); uint maskByTarget;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(sourceUsed), p)) return;
    vec4 old = orvoRectContains(ORVO_RECT_VALUE(scratchUsed), p) ? imageLoad(scratch, p) : vec4(0.0);
    vec4 color = imageLoad(source, p);
    if ((settings.maskByTarget & 0xFFu) != 0u) color *= old.a;
    imageStore(target, p, color + old * (1.0 - color.a));
}
