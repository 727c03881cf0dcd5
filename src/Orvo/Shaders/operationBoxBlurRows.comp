#version 450
#extension GL_GOOGLE_include_directive : require
// The box blur along rows, one thread per row.
#define ORVO_BOX_STEP ivec2(1, 0)
#include "OrvoBoxBlur.glsl"
