#pragma once
// The shaders of the GPU layer's tests (shaders/, compiled by kes_spirv).

#include "platform/gpu/MTLLibrary.h"

mtl::LibrarySource KesGPUTestShaders();
