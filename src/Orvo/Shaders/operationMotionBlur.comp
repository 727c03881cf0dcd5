#version 450
#extension GL_GOOGLE_include_directive : require
// The source averaged along the line through each pixel in the direction
// (cos angle, sin angle), over `length` pixels centred on the pixel.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8) uniform texture2D source;
layout(set = 0, binding = 9, rgba8) uniform writeonly image2D target;
layout(set = 0, binding = 16) uniform sampler sourceSampler;
ORVO_SETTINGS(float blurLength; float angle; ORVO_RECT(rect);)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    vec2 size = vec2(textureSize(sampler2D(source, sourceSampler), 0));
    vec2 direction = vec2(cos(settings.angle), sin(settings.angle));
    int steps = max(1, int(ceil(settings.blurLength)));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < steps; ++i) {
        float t = steps == 1 ? 0.0 : (float(i) / float(steps - 1) - 0.5) * settings.blurLength;
        sum += textureLod(sampler2D(source, sourceSampler), (vec2(p) + 0.5 + direction * t) / size, 0.0);
    }
    imageStore(target, p, sum / float(steps));
}
