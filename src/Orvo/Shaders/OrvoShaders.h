#pragma once
// The renderer's shader library: every vertex, fragment and compute function
// of the GPU renderer, compiled from the GLSL files of this folder (one
// function per file, named as the function) at build time.

#include "platform/gpu/MTLLibrary.h"

mtl::LibrarySource OrvoShaderLibrary();
