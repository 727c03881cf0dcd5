#version 450
#extension GL_GOOGLE_include_directive : require
// A background-blur subsurface: the backdrop (source) kept where the
// subsurface's rendering (mask) covers, the rendering over it, the whole
// scaled by the opacity and composited over the old target.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D scratch;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 10, rgba8) uniform readonly image2D mask;
layout(set = 0, binding = 11, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(scratchUsed); ORVO_RECT(sourceUsed); ORVO_RECT(maskUsed); float opacity;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(sourceUsed), p)) return;
    vec4 old = orvoRectContains(ORVO_RECT_VALUE(scratchUsed), p) ? imageLoad(scratch, p) : vec4(0.0);
    vec4 rendering = orvoRectContains(ORVO_RECT_VALUE(maskUsed), p) ? imageLoad(mask, p) : vec4(0.0);
    vec4 layer = orvoSourceOver(rendering, imageLoad(source, p) * rendering.a);
    imageStore(target, p, orvoSourceOver(layer * settings.opacity, old));
}
