#version 450
#extension GL_GOOGLE_include_directive : require
// The gradient strip sampled along the line from start to end (surface space); nothing beyond either end.
#include "OrvoFragmentCommon.glsl"
layout(location = 2) flat in vec4 paintBounds;
layout(set = 0, binding = 8) uniform texture2D gradient;
layout(set = 0, binding = 16) uniform sampler gradientSampler;
layout(push_constant) uniform Settings { vec2 start; vec2 end; } settings;

float gradientPosition(vec2 surface)
{
    vec2 d = settings.end - settings.start;
    float lengthSquared = dot(d, d);
    return lengthSquared > 0.0 ? dot(surface - settings.start, d) / lengthSquared : 0.0;
}

vec4 gradientAt(vec2 surface)
{
    float t = gradientPosition(surface);
    if (t < 0.0 || t > 1.0) return vec4(0.0);
    return textureLod(sampler2D(gradient, gradientSampler), vec2(t, 0.5), 0.0);
}

void main()
{
    if (!orvoJitter) {
        orvoResult = gradientAt(orvoSurfacePosition);
        return;
    }
    vec2 dx = dFdx(orvoSurfacePosition);
    vec2 dy = dFdy(orvoSurfacePosition);
    vec2 viewDx = dFdx(orvoPixelPosition);
    vec2 viewDy = dFdy(orvoPixelPosition);
    OrvoCoverage coverage = orvoPixelCoverage();
    if (coverage.amount <= 0.0) discard;
    if (!coverage.whole) {
        orvoResult = gradientAt(orvoSurfaceAtOffset(coverage.paintOffset, dx, dy, viewDx, viewDy)) * coverage.amount;
        return;
    }
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += gradientAt(orvoSurfacePosition + kOrvoJitterOffsets[i].x * dx + kOrvoJitterOffsets[i].y * dy);
    orvoResult = sum * 0.25;
}
