// What every paint fragment function shares. Under the jitter constant the
// paint is weighed by the part of the pixel its triangle covers (the exact
// area of the triangle inside the pixel's square; the vertex function widens
// the triangle so that every pixel it touches gets a fragment), and inside
// the triangle it is evaluated at four positions in the pixel and averaged,
// which smooths gradients and images.
layout(constant_id = 0) const bool orvoJitter = false;
layout(location = 0) in vec2 orvoSurfacePosition;
layout(location = 1) in vec2 orvoViewPosition;
layout(location = 3) flat in vec4 orvoTriangleFirstCorners;
layout(location = 4) flat in vec2 orvoTriangleLastCorner;
layout(location = 5) noperspective in vec2 orvoPixelPosition;
layout(location = 6) flat in vec4 orvoTriangleEdges[3];
layout(location = 0) out vec4 orvoResult;

const vec2 kOrvoJitterOffsets[4] = vec2[4](vec2(-0.25, -0.125), vec2(0.125, -0.25), vec2(0.25, 0.125), vec2(-0.125, 0.25));

// How much of the pixel the triangle covers, and where inside the triangle
// its paint is read: the pixel's centre when it lies inside, otherwise the
// nearest point of the triangle, a little inwards.
struct OrvoCoverage {
    float amount;
    bool whole;
    vec2 paintOffset; // in view pixels from the pixel's centre
};

// The mean of max(0, u − k) over u from u0 to u1 (either way round): the
// part of the range above k times the mean height above k there.
float orvoMeanAbove(float u0, float u1, float k)
{
    float lo = min(u0, u1), hi = max(u0, u1);
    float width = hi - lo;
    float above = width > 0.0 ? clamp((hi - max(lo, k)) / width, 0.0, 1.0) : (hi > k ? 1.0 : 0.0);
    return above * 0.5 * (max(0.0, hi - k) + max(0.0, lo - k));
}

// What the edge from a to b adds to the signed area of its polygon inside
// the pixel's square: over the rows of the square it spans, the length of
// each row left of the edge (its crossing clamped into the square),
// integrated along y. The crossings at the two clipped rows are each taken
// from the nearer end, so the edge from b to a adds exactly the negative.
float orvoEdgeAreaInPixel(vec2 a, vec2 b)
{
    float y0 = clamp(a.y, -0.5, 0.5), y1 = clamp(b.y, -0.5, 0.5);
    float dy = b.y - a.y;
    float slope = (b.x - a.x) / (dy != 0.0 ? dy : 1.0);
    float u0 = a.x + (y0 - a.y) * slope, u1 = b.x + (y1 - b.y) * slope;
    return (y1 - y0) * (orvoMeanAbove(u0, u1, -0.5) - orvoMeanAbove(u0, u1, 0.5));
}

// The area of the triangle (corners relative to the pixel's centre) inside
// the pixel's square: the sum of its edges' parts, in closed form without
// branches or arrays (the device runs every path of a shader for every
// fragment of a block, so clipping the polygon side by side cost each
// fragment thousands of steps).
float orvoTriangleAreaInPixel(vec2 a, vec2 b, vec2 c)
{
    float area = abs(orvoEdgeAreaInPixel(a, b) + orvoEdgeAreaInPixel(b, c) + orvoEdgeAreaInPixel(c, a));
    // On a grid of 1/4096: the parts two triangles take of one pixel then
    // add up to exactly the whole, though each was computed with its own
    // rounding, so no seam shows along the edges inside a shape.
    return clamp(floor(area * 4096.0 + 0.5) / 4096.0, 0.0, 1.0);
}

vec2 orvoNearestOnSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 d = b - a;
    float t = clamp(dot(p - a, d) / max(dot(d, d), 1e-20), 0.0, 1.0);
    return a + t * d;
}

OrvoCoverage orvoPixelCoverage()
{
    // View pixels lie on whole units: the centre is snapped so that it does
    // not carry the interpolation's rounding, which would differ with the
    // place of the scratch region the pass draws into.
    vec2 p = floor(orvoPixelPosition) + 0.5;
    // The centre's distances inside each edge against the half width of the
    // pixel across it: the quick answers for whole and missed pixels.
    bool inside = true;
    int partial = 0;
    int crossing = 0;
    float crossingInward = 0.0;
    for (int i = 0; i < 3; ++i) {
        vec4 edge = orvoTriangleEdges[i];
        float inward = dot(edge.xy, p) + edge.z;
        if (inward <= -edge.w) return OrvoCoverage(0.0, false, vec2(0.0));
        if (inward < edge.w) {
            ++partial;
            crossing = i;
            crossingInward = inward;
        }
        inside = inside && inward >= 0.0;
    }
    bool whole = partial == 0;
    if (whole) return OrvoCoverage(1.0, true, vec2(0.0));
    if (partial == 1) {
        // One edge crosses the pixel, the others leave it whole: the part of
        // the square inside a line, in closed form (linear across the middle,
        // quadratic where the line cuts a corner).
        vec2 n = orvoTriangleEdges[crossing].xy;
        float a = max(abs(n.x), abs(n.y)), b = min(abs(n.x), abs(n.y));
        float t = abs(crossingInward);
        float part = t <= 0.5 * (a - b) || b < 1e-6 ? 0.5 + t / a : 1.0 - (0.5 * (a + b) - t) * (0.5 * (a + b) - t) / (2.0 * a * b);
        float amount = clamp(floor((crossingInward >= 0.0 ? part : 1.0 - part) * 4096.0 + 0.5) / 4096.0, 0.0, 1.0);
        vec2 offset = inside ? vec2(0.0) : n * (-crossingInward + 1.0 / 256.0);
        return OrvoCoverage(amount, false, offset);
    }
    vec2 corners[3] = vec2[3](orvoTriangleFirstCorners.xy - p, orvoTriangleFirstCorners.zw - p, orvoTriangleLastCorner - p);
    float amount = orvoTriangleAreaInPixel(corners[0], corners[1], corners[2]);
    vec2 offset = vec2(0.0);
    if (!inside) {
        vec2 best = orvoNearestOnSegment(vec2(0.0), corners[0], corners[1]);
        vec2 other = orvoNearestOnSegment(vec2(0.0), corners[1], corners[2]);
        if (dot(other, other) < dot(best, best)) best = other;
        other = orvoNearestOnSegment(vec2(0.0), corners[2], corners[0]);
        if (dot(other, other) < dot(best, best)) best = other;
        vec2 middle = (corners[0] + corners[1] + corners[2]) / 3.0;
        offset = mix(best, middle, min(1.0, 1.0 / 256.0 / max(distance(best, middle), 1e-20)));
    }
    return OrvoCoverage(amount, false, offset);
}

// The surface position at a view offset from the pixel's centre, through
// the derivatives of both positions across the pixel (the framebuffer's
// rows run against the view's y).
vec2 orvoSurfaceAtOffset(vec2 offset, vec2 surfaceDx, vec2 surfaceDy, vec2 viewDx, vec2 viewDy)
{
    float det = viewDx.x * viewDy.y - viewDx.y * viewDy.x;
    if (abs(det) < 1e-12) return orvoSurfacePosition;
    vec2 f = vec2(offset.x * viewDy.y - offset.y * viewDy.x, viewDx.x * offset.y - viewDx.y * offset.x) / det;
    return orvoSurfacePosition + f.x * surfaceDx + f.y * surfaceDy;
}
