#version 450
#extension GL_GOOGLE_include_directive : require
// A shadow in one pass: the Gaussian blur along columns of the rows the
// horizontal pass blurred (as operationGaussianBlurVertical takes it), its
// coverage stored as eight bits would store it, and the colour times that
// coverage behind what the target holds (as operationBlendMaskWithColor
// puts it), without the blurred buffer between them. The target is read
// where its old pixels are and written at the same pixel.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D old;
layout(set = 0, binding = 10, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(rect); ORVO_RECT(readable); ORVO_RECT(oldUsed); vec4 color; float sigma; int radius;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    ivec4 readable = ORVO_RECT_VALUE(readable);
    ivec2 low = readable.xy;
    ivec2 high = readable.zw - 1;
    float twoSigmaSquared = 2.0 * settings.sigma * settings.sigma;
    float sum = 0.0;
    float weights = 0.0;
    for (int i = -settings.radius; i <= settings.radius; ++i) {
        float weight = twoSigmaSquared > 0.0 ? exp(-float(i * i) / twoSigmaSquared) : (i == 0 ? 1.0 : 0.0);
        sum += imageLoad(source, clamp(p + ivec2(0, 1) * i, low, high)).a * weight;
        weights += weight;
    }
    float coverage = floor(clamp(sum / weights, 0.0, 1.0) * 255.0 + 0.5) / 255.0;
    vec4 before = orvoRectContains(ORVO_RECT_VALUE(oldUsed), p) ? imageLoad(old, p) : vec4(0.0);
    imageStore(target, p, orvoSourceOver(before, settings.color * coverage));
}
