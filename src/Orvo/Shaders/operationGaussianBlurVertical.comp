#version 450
#extension GL_GOOGLE_include_directive : require
// The Gaussian blur along columns.
#define ORVO_BLUR_STEP ivec2(0, 1)
#include "OrvoGaussianBlur.glsl"
