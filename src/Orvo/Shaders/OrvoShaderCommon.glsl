// Helpers every kernel of the renderer shares. Rects are minX, minY, maxX,
// maxY with exclusive maxes (a null rect has its mins above its maxes, so it
// holds no pixel); colour is premultiplied. Kernel bytes arrive packed one
// after the other in one push-constant block, in the order the operations
// hand them, so rects are four ints (4-byte alignment) rather than an ivec4.
#extension GL_KHR_shader_subgroup_ballot : require
#define ORVO_RECT(name) int name##MinX; int name##MinY; int name##MaxX; int name##MaxY
#define ORVO_RECT_VALUE(name) ivec4(settings.name##MinX, settings.name##MinY, settings.name##MaxX, settings.name##MaxY)

layout(local_size_x = 8, local_size_y = 8) in;

bool orvoRectContains(ivec4 rect, ivec2 p)
{
    return p.x >= rect.x && p.y >= rect.y && p.x < rect.z && p.y < rect.w;
}


// Premultiplied source-over.
vec4 orvoSourceOver(vec4 source, vec4 destination)
{
    return source + destination * (1.0 - source.a);
}

// A per-pixel kernel runs over a list of independent regions in one
// dispatch: each region has its settings (the members, laid out as the bytes
// the operations hand) in buffer 1; buffer 0 says for each group of the
// dispatch, numbered row by row `across` wide, its region and its column and
// row among the region's groups (16 bits each). A group past the last
// region's names the count, and does nothing. The entry is read once for the
// subgroup (every invocation of a group reads the same one), so the settings
// are loaded as values the whole subgroup shares, not lane by lane.
#define ORVO_SETTINGS(members) \
    struct OrvoSettings { members }; \
    layout(std430, set = 0, binding = 24) readonly buffer OrvoGroupList { uvec2 orvoGroups[]; }; \
    layout(std430, set = 0, binding = 25) readonly buffer OrvoSettingsList { OrvoSettings orvoSettings[]; }; \
    layout(push_constant) uniform OrvoList { uint count; uint across; } orvoList; \
    uvec2 orvoGroup = subgroupBroadcastFirst(orvoGroups[gl_WorkGroupID.y * orvoList.across + gl_WorkGroupID.x]); \
    OrvoSettings settings = orvoSettings[min(orvoGroup.x, orvoList.count - 1u)]; \
    bool orvoComputePixel(ivec4 rect, out ivec2 pixel) \
    { \
        ivec2 offset = ivec2(uvec2(orvoGroup.y & 0xffffu, orvoGroup.y >> 16) * gl_WorkGroupSize.xy + gl_LocalInvocationID.xy); \
        pixel = rect.xy + offset; \
        return orvoGroup.x < orvoList.count && offset.x < rect.z - rect.x && offset.y < rect.w - rect.y; \
    }
// orvoComputePixel(rect, pixel): the thread's pixel of the compute rect, or
// false beyond its size (and for the groups past the last region's).
