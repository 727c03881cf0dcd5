#version 450
#extension GL_GOOGLE_include_directive : require
// Path triangles: positions relative to the path's bounds minimum, moved by
// the translation of transformToSurfaceFromPath (all zero for absolute pixel
// positions), mapped to the view and projected.
#include "OrvoVertexCommon.glsl"
layout(location = 0) in vec2 position;
layout(location = 0) out vec2 surfacePosition;
layout(location = 1) out vec2 viewPosition;
layout(location = 2) flat out vec4 paintBounds;

void main()
{
    vec2 surface = position + vertexSettings.transformToSurfaceFromPath[3].xy;
    vec4 view = vertexSettings.transformToViewFromSurface * vec4(surface, 0.0, 1.0);
    vec4 clip = vertexSettings.projection * view;
    surfacePosition = surface;
    viewPosition = view.xy / view.w;
    paintBounds = vertexSettings.paintBounds;
    gl_Position = vec4(clip.x, -clip.y, clamp(clip.z, 0.0, clip.w), clip.w);
}
