#version 450
#extension GL_GOOGLE_include_directive : require
// The image (or video frame) stretched over the paint's bounds in surface
// space; outside them the sampler's transparent border shows.
#include "OrvoFragmentCommon.glsl"
layout(location = 2) flat in vec4 paintBounds;
layout(set = 0, binding = 8) uniform texture2D image;
layout(set = 0, binding = 16) uniform sampler imageSampler;

vec4 imageAt(vec2 surface)
{
    vec2 size = paintBounds.zw - paintBounds.xy;
    if (size.x <= 0.0 || size.y <= 0.0) return vec4(0.0);
    return texture(sampler2D(image, imageSampler), (surface - paintBounds.xy) / size);
}

void main()
{
    if (!orvoJitter) {
        orvoResult = imageAt(orvoSurfacePosition);
        return;
    }
    vec2 dx = dFdx(orvoSurfacePosition);
    vec2 dy = dFdy(orvoSurfacePosition);
    vec2 viewDx = dFdx(orvoPixelPosition);
    vec2 viewDy = dFdy(orvoPixelPosition);
    OrvoCoverage coverage = orvoPixelCoverage();
    if (coverage.amount <= 0.0) discard;
    if (!coverage.whole) {
        orvoResult = imageAt(orvoSurfaceAtOffset(coverage.paintOffset, dx, dy, viewDx, viewDy)) * coverage.amount;
        return;
    }
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += imageAt(orvoSurfacePosition + kOrvoJitterOffsets[i].x * dx + kOrvoJitterOffsets[i].y * dy);
    orvoResult = sum * 0.25;
}
