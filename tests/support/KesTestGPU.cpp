/*
 * Chooses the device the GPU tests run on, brackets each test with a count of validation errors,
 * and copies pixels between textures and images. Both copy directions use the same premultiplied
 * 32-bit format, so the bytes pass through without swapping channels.
 */
#include "KesTestGPU.h"

#include <QtCore/QByteArray>

mtl::DevicePtr kesTestGPUDevice()
{
    // This must come before the device is asked for. A value already set is kept, and the default
    // then holds for the rest of the process.
    if (qEnvironmentVariableIsEmpty("TIRRA_GPU_DEVICE")) qputenv("TIRRA_GPU_DEVICE", "cpu");
    return mtl::Device::systemDefaultDevice();
}

void KesGPUTest::SetUp()
{
    device = kesTestGPUDevice();
    if (!device) {
        const QByteArray required = qgetenv("TIRRA_REQUIRE_GPU_DEVICE");
        // Unset, empty and 0 all mean that a missing device only skips the test.
        if (!required.isEmpty() && required != "0") {
            FAIL() << "No GPU device, and TIRRA_REQUIRE_GPU_DEVICE asks for one";
        }
        GTEST_SKIP() << "No GPU device on this machine";
    }
    // The counter is compared by difference, so errors from earlier tests are not charged to this
    // one.
    validationErrorsBefore = mtl::Device::validationErrorCount();
}

void KesGPUTest::TearDown()
{
    // TearDown also runs after a skipped or failed SetUp, when there is no device and no starting
    // count was taken.
    if (device) {
        EXPECT_EQ(mtl::Device::validationErrorCount(), validationErrorsBefore) << "the validation layer reported errors (see the log)";
    }
}

QImage kesReadTexture(const mtl::TexturePtr &texture, std::uint32_t level)
{
    // Each level halves the size and stops at 1: a width of 5 gives 2 at level 1, and the 0 at
    // level 3 is raised to 1.
    const int width = std::max<int>(1, int(texture->width() >> level));
    const int height = std::max<int>(1, int(texture->height() >> level));
    // Format_ARGB32_Premultiplied holds blue, green, red, alpha bytes on
    // little-endian machines: the layer's boundary order.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    texture->getBytes(image.bits(), size_t(image.bytesPerLine()), mtl::Region::make2D(0, 0, width, height), level);
    return image;
}

void kesWriteTexture(const mtl::TexturePtr &texture, const QImage &image)
{
    const QImage bytes = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    texture->replaceRegion(mtl::Region::make2D(0, 0, bytes.width(), bytes.height()), 0, bytes.constBits(), size_t(bytes.bytesPerLine()));
}

QImage kesSolidImage(int width, int height, QRgb premultiplied)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultiplied);
    return image;
}
