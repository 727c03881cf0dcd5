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
    orvoResult = settings.color;
}
