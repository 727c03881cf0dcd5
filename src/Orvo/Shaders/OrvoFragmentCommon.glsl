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

// The area of the convex polygon left after clipping the triangle (corners
// relative to the pixel's centre) to the pixel's square.
float orvoTriangleAreaInPixel(vec2 a, vec2 b, vec2 c)
{
    vec2 polygon[8];
    vec2 clipped[8];
    polygon[0] = a;
    polygon[1] = b;
    polygon[2] = c;
    int count = 3;
    for (int side = 0; side < 4; ++side) {
        int axis = side & 1;
        float sense = side < 2 ? 1.0 : -1.0;
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            vec2 u = polygon[i];
            vec2 v = polygon[i + 1 < count ? i + 1 : 0];
            float du = 0.5 - sense * u[axis];
            float dv = 0.5 - sense * v[axis];
            if (du >= 0.0) clipped[kept++] = u;
            if ((du >= 0.0) != (dv >= 0.0)) clipped[kept++] = mix(u, v, du / (du - dv));
        }
        count = kept;
        if (count < 3) return 0.0;
        for (int i = 0; i < count; ++i) polygon[i] = clipped[i];
    }
    float twice = 0.0;
    for (int i = 0; i < count; ++i) {
        vec2 u = polygon[i];
        vec2 v = polygon[i + 1 < count ? i + 1 : 0];
        twice += u.x * v.y - u.y * v.x;
    }
    // On a grid of 1/4096: the parts two triangles take of one pixel then
    // add up to exactly the whole, though each was computed with its own
    // rounding, so no seam shows along the edges inside a shape.
    return clamp(floor(0.5 * abs(twice) * 4096.0 + 0.5) / 4096.0, 0.0, 1.0);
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
