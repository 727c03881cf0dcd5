#version 450
#extension GL_GOOGLE_include_directive : require
// A rendered subsurface composited with its opacity where it lies nearer
// than what the target holds: F takes a view pixel to the subsurface's plane,
// whose z over w is its depth there.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D colorScratch;
layout(set = 0, binding = 9, r32f) uniform readonly image2D depthScratch;
layout(set = 0, binding = 10, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 11, rgba8) uniform writeonly image2D targetColor;
layout(set = 0, binding = 12, r32f) uniform writeonly image2D targetDepth;
ORVO_SETTINGS(ORVO_RECT(scratchUsed); ORVO_RECT(sourceUsed); mat4 placement; float opacity;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(sourceUsed), p)) return;
    vec4 color = imageLoad(source, p);
    if (color.a <= 0.0) return;
    bool stored = orvoRectContains(ORVO_RECT_VALUE(scratchUsed), p);
    float oldDepth = stored ? imageLoad(depthScratch, p).r : -1.0 / 0.0;
    vec4 plane = settings.placement * vec4(vec2(p) + 0.5, 0.0, 1.0);
    float depth = plane.z / plane.w;
    if (!(depth > oldDepth)) return;
    vec4 old = stored ? imageLoad(colorScratch, p) : vec4(0.0);
    imageStore(targetColor, p, orvoSourceOver(color * settings.opacity, old));
    imageStore(targetDepth, p, vec4(depth, 0.0, 0.0, 0.0));
}
