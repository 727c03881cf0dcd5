#version 450
// One colour; the variant with constant 0 set gives half of it.
layout(constant_id = 0) const bool halve = false;
layout(push_constant) uniform Settings {
    vec4 color;
} settings;
layout(location = 0) out vec4 result;

void main()
{
    result = halve ? settings.color * 0.5 : settings.color;
}
