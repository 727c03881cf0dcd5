#version 450
#extension GL_GOOGLE_include_directive : require
// A paint that could not be drawn: opaque red and white diagonal stripes,
// eight view pixels wide, measured from the surface's first corner so that
// they move with the surface.
#include "OrvoFragmentCommon.glsl"
layout(location = 2) flat in vec4 paintBounds;
layout(push_constant) uniform Settings {
    vec2 corners[4];
} settings;

vec4 stripeAt(vec2 view)
{
    vec2 offset = view - settings.corners[0];
    return fract((offset.x + offset.y) / 16.0) < 0.5 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(1.0);
}

void main()
{
    if (!orvoJitter) {
        orvoResult = stripeAt(orvoViewPosition);
        return;
    }
    OrvoCoverage coverage = orvoPixelCoverage();
    if (coverage.amount <= 0.0) discard;
    if (!coverage.whole) {
        orvoResult = stripeAt(orvoViewPosition + coverage.paintOffset) * coverage.amount;
        return;
    }
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += stripeAt(orvoViewPosition + kOrvoJitterOffsets[i]);
    orvoResult = sum * 0.25;
}
