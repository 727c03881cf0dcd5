// Helpers every kernel of the renderer shares. Rects are minX, minY, maxX,
// maxY with exclusive maxes (a null rect has its mins above its maxes, so it
// holds no pixel); colour is premultiplied. Kernel bytes arrive packed one
// after the other in one push-constant block, in the order the operations
// hand them, so rects are four ints (4-byte alignment) rather than an ivec4.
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
// dispatch: each entry has its settings (the members, laid out as the bytes
// the operations hand) in buffer 1 and its first group, groups across and
// group count in buffer 0; the groups of the dispatch, numbered row by row
// `across` wide, are the entries' groups one after the other. A group finds
// its entry by bisection, then works as the entry's own dispatch would.
#define ORVO_SETTINGS(members) \
    struct OrvoSettings { members }; \
    layout(std430, set = 0, binding = 24) readonly buffer OrvoRegionList { uvec4 orvoRegions[]; }; \
    layout(std430, set = 0, binding = 25) readonly buffer OrvoSettingsList { OrvoSettings orvoSettings[]; }; \
    layout(push_constant) uniform OrvoList { uint count; uint across; } orvoList; \
    uint orvoGroup = gl_WorkGroupID.y * orvoList.across + gl_WorkGroupID.x; \
    uint orvoFindEntry() \
    { \
        uint low = 0u; \
        uint high = orvoList.count; \
        while (high - low > 1u) { \
            uint middle = (low + high) / 2u; \
            if (orvoRegions[middle].x <= orvoGroup) low = middle; else high = middle; \
        } \
        return low; \
    } \
    uint orvoEntry = orvoFindEntry(); \
    OrvoSettings settings = orvoSettings[orvoEntry]; \
    bool orvoComputePixel(ivec4 rect, out ivec2 pixel) \
    { \
        uvec4 region = orvoRegions[orvoEntry]; \
        uint group = orvoGroup - region.x; \
        ivec2 offset = ivec2(uvec2(group % region.y, group / region.y) * gl_WorkGroupSize.xy + gl_LocalInvocationID.xy); \
        pixel = rect.xy + offset; \
        return group < region.z && offset.x < rect.z - rect.x && offset.y < rect.w - rect.y; \
    }
// orvoComputePixel(rect, pixel): the thread's pixel of the compute rect, or
// false beyond its size (and for the groups past the last entry's).
