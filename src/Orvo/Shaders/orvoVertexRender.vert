#version 450
#extension GL_GOOGLE_include_directive : require
// Path triangles: positions relative to the path's bounds minimum, moved by
// the translation of transformToSurfaceFromPath (all zero for absolute pixel
// positions), mapped to the view and projected. Each vertex reads its
// triangle's three positions from buffer 0 (three float2 a triangle), so that
// under jitter it can widen its triangle for coverage antialiasing: every
// edge moves outward by the half width of a pixel across it, which makes the
// triangle hold every pixel whose square it touches, and the fragment
// functions weigh the paint by the part of the pixel the unwidened triangle
// covers (OrvoFragmentCommon.glsl). As the pipelines add what they draw and
// the triangles of a path do not overlap, the parts add up to the path's
// coverage of each pixel.
#include "OrvoVertexCommon.glsl"
layout(constant_id = 0) const bool orvoJitter = false;
layout(std430, set = 0, binding = 0) readonly buffer OrvoTriangleVertices {
    vec2 positions[];
} triangles;
layout(location = 0) out vec2 surfacePosition;
layout(location = 1) out vec2 viewPosition;
layout(location = 2) flat out vec4 paintBounds;
layout(location = 3) flat out vec4 triangleFirstCorners;
layout(location = 4) flat out vec2 triangleLastCorner;
layout(location = 5) noperspective out vec2 pixelPosition;
// The triangle's edges for the fragments' quick answers: the inward unit
// normal, the offset (a pixel centre p lies dot(n, p) + offset inside the
// edge) and the half width of a pixel across the edge; all zero with an
// offset of −1 for a triangle without area, which covers nothing.
layout(location = 6) flat out vec4 triangleEdges[3];

// A widened corner may move far from a needle-thin triangle's point, but not
// without bound.
const float kOrvoLongestWidening = 4096.0;

vec2 surfaceOf(int index)
{
    return triangles.positions[index] + vertexSettings.transformToSurfaceFromPath[3].xy;
}

vec4 viewOf(vec2 surface)
{
    return vertexSettings.transformToViewFromSurface * vec4(surface, 0.0, 1.0);
}

// The outward unit normal of the edge from a to b, for a triangle turning
// the given way (1 anticlockwise, −1 clockwise), and the half width of a
// pixel square across it.
vec3 outwardEdge(vec2 a, vec2 b, float turn)
{
    vec2 d = b - a;
    vec2 n = turn * vec2(d.y, -d.x) / max(length(d), 1e-20);
    return vec3(n, 0.5 * (abs(n.x) + abs(n.y)) + 1.0 / 64.0);
}

// Where the corner moves when both its edges move outward by their widths.
vec2 widenedCorner(vec2 previous, vec2 corner, vec2 next, float turn)
{
    vec3 e1 = outwardEdge(previous, corner, turn);
    vec3 e2 = outwardEdge(corner, next, turn);
    float det = e1.x * e2.y - e1.y * e2.x;
    vec2 offset;
    if (abs(det) < 1e-4 && dot(e1.xy, e2.xy) > 0.0) {
        offset = normalize(e1.xy + e2.xy) * max(e1.z, e2.z); // a straight corner
    } else {
        offset = vec2(e1.z * e2.y - e2.z * e1.y, e1.x * e2.z - e2.x * e1.z) / det;
    }
    float size = length(offset);
    if (isnan(size)) return corner;
    if (size > kOrvoLongestWidening) offset *= kOrvoLongestWidening / size;
    return corner + offset;
}

void main()
{
    int corner = gl_VertexIndex % 3;
    int first = gl_VertexIndex - corner;
    vec2 surface = surfaceOf(gl_VertexIndex);
    vec4 view = viewOf(surface);
    vec2 pixel = view.xy / view.w;
    vec2 screen[3] = vec2[3](vec2(0.0), vec2(0.0), vec2(0.0));
    vec4 edges[3] = vec4[3](vec4(0.0, 0.0, -1.0, 0.0), vec4(0.0, 0.0, -1.0, 0.0), vec4(0.0, 0.0, -1.0, 0.0));
    if (orvoJitter) {
        vec2 surfaces[3] = vec2[3](surfaceOf(first), surfaceOf(first + 1), surfaceOf(first + 2));
        bool inFront = true;
        for (int i = 0; i < 3; ++i) {
            vec4 v = viewOf(surfaces[i]);
            inFront = inFront && v.w > 0.0;
            screen[i] = v.xy / v.w;
        }
        float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) - (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
        if (inFront && abs(area) > 1e-12) {
            float turn = area > 0.0 ? 1.0 : -1.0;
            for (int i = 0; i < 3; ++i) {
                vec3 outward = outwardEdge(screen[i], screen[i < 2 ? i + 1 : 0], turn);
                vec2 n = -outward.xy;
                edges[i] = vec4(n, -dot(n, screen[i]), outward.z - 1.0 / 64.0);
            }
            vec2 widened = widenedCorner(screen[(corner + 2) % 3], screen[corner], screen[(corner + 1) % 3], turn);
            // The paint's surface position at the widened corner, carried on
            // from the triangle's own (exact while w is 1, as on the canvas).
            vec2 e1 = screen[1] - screen[0], e2 = screen[2] - screen[0], q = widened - screen[0];
            float l1 = (q.x * e2.y - q.y * e2.x) / area;
            float l2 = (e1.x * q.y - e1.y * q.x) / area;
            surface = surfaces[0] + l1 * (surfaces[1] - surfaces[0]) + l2 * (surfaces[2] - surfaces[0]);
            pixel = widened;
            view = vec4(widened * view.w, view.z, view.w);
        }
    }
    vec4 clip = vertexSettings.projection * view;
    surfacePosition = surface;
    viewPosition = pixel;
    paintBounds = vertexSettings.paintBounds;
    triangleFirstCorners = vec4(screen[0], screen[1]);
    triangleLastCorner = screen[2];
    pixelPosition = pixel;
    triangleEdges = edges;
    gl_Position = vec4(clip.x, -clip.y, clamp(clip.z, 0.0, clip.w), clip.w);
}
