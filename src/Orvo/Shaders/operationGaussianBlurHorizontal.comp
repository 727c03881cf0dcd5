#version 450
#extension GL_GOOGLE_include_directive : require
// The Gaussian blur along rows.
#define ORVO_BLUR_STEP ivec2(1, 0)
#include "OrvoGaussianBlur.glsl"
