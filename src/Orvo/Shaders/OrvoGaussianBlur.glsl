// One direction of the separable Gaussian blur: each pixel of the compute
// rect is the weighted sum of the input pixels within `radius` of it along
// ORVO_BLUR_STEP, the weights exp(-i² / 2σ²) normalised over the taps
// taken. Reads are clamped to the readable rect (the texture's edge, or for
// the second direction the rows the first one wrote), which repeats the edge
// pixels as a clamped filter does. σ of 0 (radius 0) copies.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 9, rgba8) uniform writeonly image2D target;
ORVO_SETTINGS(ORVO_RECT(rect); ORVO_RECT(readable); float sigma; int radius;)

void main()
{
    ivec2 p;
    if (!orvoComputePixel(ORVO_RECT_VALUE(rect), p)) return;
    ivec4 readable = ORVO_RECT_VALUE(readable);
    ivec2 low = readable.xy;
    ivec2 high = readable.zw - 1;
    float twoSigmaSquared = 2.0 * settings.sigma * settings.sigma;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -settings.radius; i <= settings.radius; ++i) {
        float weight = twoSigmaSquared > 0.0 ? exp(-float(i * i) / twoSigmaSquared) : (i == 0 ? 1.0 : 0.0);
        sum += imageLoad(source, clamp(p + ORVO_BLUR_STEP * i, low, high)) * weight;
        weights += weight;
    }
    imageStore(target, p, sum / weights);
}
