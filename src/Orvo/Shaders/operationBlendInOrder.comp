#version 450
#extension GL_GOOGLE_include_directive : require
// Sources composited over the target in place, in the order they were
// handed, where their rects overlap: each as operationBlend (or, scaled,
// operationBlendWithOpacity) with the target as its old pixels, one after
// the other at each pixel, so a pixel holds what the blends one dispatch
// each would leave (each step stored as eight bits and read back, as the
// next dispatch would read it). The dispatch is over 8 × 8 tiles: buffer 0
// names each group's tile (column and row, 16 bits each) and where its list
// starts in the same buffer (the count, then the layers meeting the tile in
// order); a group past the count does nothing. Buffer 1 holds each layer's
// rect, its source's used rect, which source (texture index) and its scale.
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D source0;
layout(set = 0, binding = 9, rgba8) uniform readonly image2D source1;
layout(set = 0, binding = 10, rgba8) uniform readonly image2D source2;
layout(set = 0, binding = 11, rgba8) uniform readonly image2D source3;
layout(set = 0, binding = 12, rgba8) uniform readonly image2D source4;
layout(set = 0, binding = 13, rgba8) uniform readonly image2D source5;
layout(set = 0, binding = 14, rgba8) uniform readonly image2D source6;
layout(set = 0, binding = 15, rgba8) uniform coherent volatile image2D target;

struct OrvoLayer {
    int rectMinX; int rectMinY; int rectMaxX; int rectMaxY;
    int sourceUsedMinX; int sourceUsedMinY; int sourceUsedMaxX; int sourceUsedMaxY;
    int source;
    int scaled;
    float opacity;
};
layout(std430, set = 0, binding = 24) readonly buffer OrvoTiles { uint orvoTiles[]; };
layout(std430, set = 0, binding = 25) readonly buffer OrvoLayers { OrvoLayer orvoLayers[]; };
layout(push_constant) uniform OrvoList { uint count; uint across; } orvoList;

vec4 orvoSourcePixel(int index, ivec2 p)
{
    switch (index) {
    case 0: return imageLoad(source0, p);
    case 1: return imageLoad(source1, p);
    case 2: return imageLoad(source2, p);
    case 3: return imageLoad(source3, p);
    case 4: return imageLoad(source4, p);
    case 5: return imageLoad(source5, p);
    default: return imageLoad(source6, p);
    }
}

void main()
{
    // Every invocation of a group reads the same entries: they are read once
    // for the subgroup, and the loop over them stays the same for all its
    // invocations (a pixel outside a blend's rect skips its step, it does not
    // leave the loop), so the reads are not made lane by lane.
    uint group = gl_WorkGroupID.y * orvoList.across + gl_WorkGroupID.x;
    if (group >= orvoList.count) return;
    uint tile = subgroupBroadcastFirst(orvoTiles[2u * group]);
    uint start = subgroupBroadcastFirst(orvoTiles[2u * group + 1u]);
    ivec2 p = ivec2(uvec2(tile & 0xffffu, tile >> 16) * gl_WorkGroupSize.xy + gl_LocalInvocationID.xy);
    uint layers = subgroupBroadcastFirst(orvoTiles[start]);
    for (uint k = 0u; k < layers; ++k) {
        OrvoLayer layer = orvoLayers[subgroupBroadcastFirst(orvoTiles[start + 1u + k])];
        if (orvoRectContains(ivec4(layer.rectMinX, layer.rectMinY, layer.rectMaxX, layer.rectMaxY), p)) {
            vec4 old = imageLoad(target, p);
            vec4 color = orvoRectContains(ivec4(layer.sourceUsedMinX, layer.sourceUsedMinY, layer.sourceUsedMaxX, layer.sourceUsedMaxY), p)
                             ? orvoSourcePixel(layer.source, p)
                             : vec4(0.0);
            imageStore(target, p, orvoSourceOver(layer.scaled != 0 ? color * layer.opacity : color, old));
        }
    }
}
