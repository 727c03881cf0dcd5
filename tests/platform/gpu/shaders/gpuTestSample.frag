#version 450
// The texture sampled at one texture coordinate.
layout(set = 0, binding = 8) uniform texture2D source;
layout(set = 0, binding = 16) uniform sampler sourceSampler;
layout(push_constant) uniform Settings {
    vec2 coordinate;
} settings;
layout(location = 0) out vec4 result;

void main()
{
    result = texture(sampler2D(source, sourceSampler), settings.coordinate);
}
