#pragma once
// The GPU suites' fixture and readback. `KesGPUTest` runs each test on the
// shared device (the CPU device, lavapipe, unless TIRRA_GPU_DEVICE says
// otherwise), skips it when the machine has no device, unless
// TIRRA_REQUIRE_GPU_DEVICE=1 (CI) makes that a failure, and fails a test
// during which the validation layer (TIRRA_VULKAN_VALIDATION=1) reported an
// error.

#include "platform/gpu/MTLDevice.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

class KesGPUTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    mtl::DevicePtr device;
    std::uint64_t validationErrorsBefore = 0;
};

// The shared device for tests (the CPU device unless asked otherwise).
mtl::DevicePtr kesTestGPUDevice();

// A colour texture's pixels as an image (premultiplied, as the bytes are).
QImage kesReadTexture(const mtl::TexturePtr &texture, std::uint32_t level = 0);
// Writes an image into a colour texture of its size.
void kesWriteTexture(const mtl::TexturePtr &texture, const QImage &image);
// A texture of the size filled with one premultiplied colour (0xAARRGGBB).
QImage kesSolidImage(int width, int height, QRgb premultiplied);
