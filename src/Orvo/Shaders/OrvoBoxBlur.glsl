// One direction of a box blur, one thread per line: each pixel of the
// line's stretch of the compute rect is the mean of the 2 × radius + 1
// input pixels centred on it along ORVO_BOX_STEP, kept as a running sum, so
// a line costs its length plus the radius whatever the radius. Reads are
// clamped to the readable rect, which repeats the edge pixels as the
// Gaussian blur does. The thread's line is its invocation's index across
// ORVO_BOX_STEP (the dispatch is one pixel thick along it).
#include "OrvoShaderCommon.glsl"
layout(set = 0, binding = 8, rgba8) uniform readonly image2D source;
layout(set = 0, binding = 9, rgba8) uniform writeonly image2D target;
layout(push_constant) uniform Settings { ORVO_RECT(rect); ORVO_RECT(readable); int radius; } settings;

// The component of a vector along (or across) the step.
int orvoBoxAlong(ivec2 v, ivec2 step) { return v.x * step.x + v.y * step.y; }

void main()
{
    ivec4 rect = ORVO_RECT_VALUE(rect);
    ivec2 across = ivec2(1, 1) - ORVO_BOX_STEP;
    ivec2 id = ivec2(gl_GlobalInvocationID.xy);
    if (orvoBoxAlong(id, ORVO_BOX_STEP) != 0) return;
    ivec2 start = rect.xy + id * across;
    if (orvoBoxAlong(start, across) >= orvoBoxAlong(rect.zw, across)) return;
    ivec4 readable = ORVO_RECT_VALUE(readable);
    ivec2 low = readable.xy;
    ivec2 high = readable.zw - 1;
    int count = orvoBoxAlong(rect.zw - rect.xy, ORVO_BOX_STEP);
    int radius = settings.radius;
    vec4 sum = vec4(0.0);
    for (int i = -radius; i <= radius; ++i) sum += imageLoad(source, clamp(start + ORVO_BOX_STEP * i, low, high));
    float scale = 1.0 / float(2 * radius + 1);
    for (int k = 0; k < count; ++k) {
        ivec2 p = start + ORVO_BOX_STEP * k;
        imageStore(target, p, sum * scale);
        sum += imageLoad(source, clamp(p + ORVO_BOX_STEP * (radius + 1), low, high)) - imageLoad(source, clamp(p - ORVO_BOX_STEP * radius, low, high));
    }
}
