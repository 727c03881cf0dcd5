#version 450
// The clearing colour of a scratch region, written as it is (no blending).
layout(push_constant) uniform Settings {
    vec4 color;
} settings;
layout(location = 0) out vec4 result;

void main()
{
    result = settings.color;
}
