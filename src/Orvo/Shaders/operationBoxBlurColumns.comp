#version 450
#extension GL_GOOGLE_include_directive : require
// The box blur along columns, one thread per column.
#define ORVO_BOX_STEP ivec2(0, 1)
#include "OrvoBoxBlur.glsl"
