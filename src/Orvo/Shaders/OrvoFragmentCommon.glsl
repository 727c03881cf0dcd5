// What every paint fragment function shares: the jitter constant. With it
// set the paint is evaluated at four positions inside the pixel and averaged,
// which smooths gradients and images under the jittered triangles.
layout(constant_id = 0) const bool orvoJitter = false;
layout(location = 0) in vec2 orvoSurfacePosition;
layout(location = 1) in vec2 orvoViewPosition;
layout(location = 0) out vec4 orvoResult;

const vec2 kOrvoJitterOffsets[4] = vec2[4](vec2(-0.25, -0.125), vec2(0.125, -0.25), vec2(0.25, 0.125), vec2(-0.125, 0.25));
