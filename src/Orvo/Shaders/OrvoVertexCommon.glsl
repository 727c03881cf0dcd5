// The vertex settings of every paint draw (272 bytes at vertex index 1).
// The y-up clip space the projection gives is flipped for Vulkan's y-down.
layout(set = 0, binding = 1) uniform OrvoVertexSettings {
    mat4 projection;
    mat4 transformToViewFromSurface;
    mat4 transformToSurfaceFromPath;
    mat4 planeMapping;
    vec4 paintBounds; // min x, min y, max x, max y
} vertexSettings;
