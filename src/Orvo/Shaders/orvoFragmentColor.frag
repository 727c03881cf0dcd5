#version 450
#extension GL_GOOGLE_include_directive : require
// One premultiplied colour.
#include "OrvoFragmentCommon.glsl"
layout(location = 2) flat in vec4 paintBounds;
layout(push_constant) uniform Settings {
    vec4 color;
} settings;

void main()
{
    if (!orvoJitter) {
        orvoResult = settings.color;
        return;
    }
    OrvoCoverage coverage = orvoPixelCoverage();
    if (coverage.amount <= 0.0) discard;
    orvoResult = settings.color * coverage.amount;
}
