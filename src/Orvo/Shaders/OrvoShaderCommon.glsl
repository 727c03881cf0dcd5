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

// The thread's pixel of the compute rect, or false beyond its size.
bool orvoComputePixel(ivec4 rect, out ivec2 pixel)
{
    ivec2 offset = ivec2(gl_GlobalInvocationID.xy);
    pixel = rect.xy + offset;
    return offset.x < rect.z - rect.x && offset.y < rect.w - rect.y;
}

// Premultiplied source-over.
vec4 orvoSourceOver(vec4 source, vec4 destination)
{
    return source + destination * (1.0 - source.a);
}
