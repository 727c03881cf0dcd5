#version 450
#extension GL_GOOGLE_include_directive : require
// The image (or video frame) stretched over the paint's bounds in surface
// space; outside them the sampler's transparent border shows.
#include "OrvoFragmentCommon.glsl"
layout(location = 2) flat in vec4 paintBounds;
layout(set = 0, binding = 8) uniform texture2D image;
layout(set = 0, binding = 16) uniform sampler imageSampler;

// The image at a surface position, its mipmap level chosen from the surface
// position's derivatives across the pixel (dx, dy), which every invocation
// takes before any branch. Implicit derivatives inside the branches below
// would mix in neighbours that took another branch (along the edge two
// triangles share, one reads at an offset, the other at the centre): the
// level then came out far too small, and its texels, mixed with the
// transparent border, left a light seam across the image.
vec4 imageAt(vec2 surface, vec2 dx, vec2 dy)
{
    vec2 size = paintBounds.zw - paintBounds.xy;
    if (size.x <= 0.0 || size.y <= 0.0) return vec4(0.0);
    return textureGrad(sampler2D(image, imageSampler), (surface - paintBounds.xy) / size, dx / size, dy / size);
}

void main()
{
    vec2 dx = dFdx(orvoSurfacePosition);
    vec2 dy = dFdy(orvoSurfacePosition);
    if (!orvoJitter) {
        // No branch before: the implicit level is the same.
        vec2 size = paintBounds.zw - paintBounds.xy;
        orvoResult = size.x <= 0.0 || size.y <= 0.0 ? vec4(0.0) : texture(sampler2D(image, imageSampler), (orvoSurfacePosition - paintBounds.xy) / size);
        return;
    }
    vec2 viewDx = dFdx(orvoPixelPosition);
    vec2 viewDy = dFdy(orvoPixelPosition);
    OrvoCoverage coverage = orvoPixelCoverage();
    if (coverage.amount <= 0.0) discard;
    if (!coverage.whole) {
        orvoResult = imageAt(orvoSurfaceAtOffset(coverage.paintOffset, dx, dy, viewDx, viewDy), dx, dy) * coverage.amount;
        return;
    }
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += imageAt(orvoSurfacePosition + kOrvoJitterOffsets[i].x * dx + kOrvoJitterOffsets[i].y * dy, dx, dy);
    orvoResult = sum * 0.25;
}
