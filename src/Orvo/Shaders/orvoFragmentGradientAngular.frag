#version 450
#extension GL_GOOGLE_include_directive : require
// The gradient strip sampled by the angle about the centre (view space),
// starting at the start angle's direction and running clockwise once round.
// Within half a pixel of the seam the two end colours are mixed, so the
// seam does not step.
#include "OrvoFragmentCommon.glsl"
layout(location = 2) flat in vec4 paintBounds;
layout(set = 0, binding = 8) uniform texture2D gradient;
layout(set = 0, binding = 16) uniform sampler gradientSampler;
layout(push_constant) uniform Settings {
    vec2 centre;
    float startAngle;
    float padding;
    vec2 viewCentre;
    vec2 viewDirection;
    vec4 firstColor;
    vec4 lastColor;
} settings;

const float kOrvoTwoPi = 6.28318530718;

vec4 angularAt(vec2 view)
{
    vec2 offset = view - settings.viewCentre;
    vec2 start = normalize(settings.viewDirection);
    float angle = atan(start.x * offset.y - start.y * offset.x, dot(start, offset));
    float t = fract(angle / kOrvoTwoPi + 1.0);
    vec4 color = textureLod(sampler2D(gradient, gradientSampler), vec2(t, 0.5), 0.0);
    float across = start.x * offset.y - start.y * offset.x;
    if (dot(start, offset) > 0.0 && abs(across) < 0.5) {
        vec4 first = vec4(settings.firstColor.rgb * settings.firstColor.a, settings.firstColor.a);
        vec4 last = vec4(settings.lastColor.rgb * settings.lastColor.a, settings.lastColor.a);
        color = mix(last, first, across + 0.5);
    }
    return color;
}

void main()
{
    if (!orvoJitter) {
        orvoResult = angularAt(orvoViewPosition);
        return;
    }
    OrvoCoverage coverage = orvoPixelCoverage();
    if (coverage.amount <= 0.0) discard;
    if (!coverage.whole) {
        orvoResult = angularAt(orvoViewPosition + coverage.paintOffset) * coverage.amount;
        return;
    }
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += angularAt(orvoViewPosition + kOrvoJitterOffsets[i]);
    orvoResult = sum * 0.25;
}
