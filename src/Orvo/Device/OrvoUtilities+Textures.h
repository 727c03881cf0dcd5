#pragma once
// Textures read back to the CPU: a colour texture as a picture (bitmap info
// 0x2002, premultiplied blue, green, red, alpha) and into a pixel buffer for
// the video writer. Both wait for everything committed before them.

#include "Orvo/Surfaces/OrvoUtilities+Images.h"
#include "platform/gpu/MTLResources.h"

// The whole level 0 of a colour texture (pixel format 80) as a picture;
// another pixel format logs "Unsupported convertion" and answers nullptr.
cg::ImagePtr OrvoCGImageCreateFromTexture(const mtl::Texture &texture, WDMRGBSpace space);
// Reads level 0 of the texture into the locked pixel buffer at its bytes per
// row (the buffer at least as large as the texture).
void OrvoCopyTextureToPixelBuffer(const mtl::Texture &texture, cv::PixelBuffer &pixelBuffer);
