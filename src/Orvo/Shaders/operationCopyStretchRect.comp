#version 450
#extension GL_GOOGLE_include_directive : require
// Copies the source's rect S onto the target's rect T of another size,
// sampling S at the point that matches each pixel centre of T, kept
// within S's outer pixel centres so that nothing outside S bleeds in.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform writeonly image2D target;
layout(set = 0, binding = 9) uniform texture2D source;
layout(set = 0, binding = 16) uniform sampler sourceSampler;
ORVO_SETTINGS(ORVO_RECT(t); ORVO_RECT(s);)

void main()
{
    ivec2 p;
    ivec4 t = ORVO_RECT_VALUE(t);
    if (!orvoComputePixel(t, p)) return;
    vec4 s = vec4(ORVO_RECT_VALUE(s));
    vec2 fraction = (vec2(p - t.xy) + 0.5) / vec2(t.zw - t.xy);
    vec2 point = clamp(s.xy + fraction * (s.zw - s.xy), s.xy + 0.5, s.zw - 0.5);
    vec2 size = vec2(textureSize(sampler2D(source, sourceSampler), 0));
    imageStore(target, p, textureLod(sampler2D(source, sourceSampler), point / size, 0.0));
}
