/*
 * Turns raw samples, JPEG data and masks into premultiplied pictures or alpha masks. Sample data
 * is first checked against the size limits, then each sample is unpacked, mapped through its
 * decode range and converted to sRGB, by plain arithmetic for simple spaces and through the colour
 * space otherwise. JPEG data is unpacked by libjpeg and joins the same decode and conversion
 * steps. Masks are kept as coverage, which can then be multiplied into a picture or filled with
 * one colour.
 */
#include "platform/imageio/CGImage+PDFSamples.h"

#include "platform/color/NSColor+WDMAdditions.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <jpeglib.h>

namespace cg {

namespace {

// The depths below 8 divide a byte evenly, so samplesRead never has to join a sample from two
// bytes.
bool samplesBitDepthIsValid(int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; }

// Reads the n-th sample of a row.
inline std::uint32_t samplesRead(const unsigned char *row, std::size_t index, int bits)
{
    switch (bits) {
    case 8: return row[index];
    case 16: return std::uint32_t(row[index * 2]) << 8 | row[index * 2 + 1];
    default: {
        const std::size_t bit = index * std::size_t(bits);
        const unsigned shift = unsigned(8 - bits - int(bit % 8));
        return (row[bit / 8] >> shift) & ((1u << bits) - 1);
    }
    }
}

// Decode ranges per component: the array's pairs, else the space's own.
std::vector<double> samplesDecodeRanges(const std::vector<double> &decode, const ColorSpace *space, std::size_t components, int bits)
{
    // A decode array that is too short is ignored as a whole, and extra entries are dropped.
    if (decode.size() >= components * 2) return std::vector<double>(decode.begin(), decode.begin() + long(components * 2));
    std::vector<double> ranges;
    for (std::size_t i = 0; i < components; ++i) {
        double low = 0, high = 1;
        // An index must come out as itself: with 4 bits the range is 0 to 15, so sample 7 decodes
        // to 7 × 15 / 15 = 7.
        if (space && space->model() == ColorSpaceModel::Indexed) high = double((1u << bits) - 1);
        else if (space && space->model() == ColorSpaceModel::Lab) {
            if (i == 0) high = 100;
            else low = -128, high = 127;
        }
        ranges.push_back(low);
        ranges.push_back(high);
    }
    return ranges;
}

// A space whose components go to sRGB by plain arithmetic.
enum class SamplesFastPath { None, Gray, RGB, CMYK };

SamplesFastPath samplesFastPathForSpace(const ColorSpace *space)
{
    // Profiles and separations need a real conversion whatever the space is called, so they are
    // ruled out before the name is looked at.
    if (!space || space->isICCBased() || space->separationTarget()) return SamplesFastPath::None;
    switch (space->name()) {
    case ColorSpaceName::DeviceGray:
    case ColorSpaceName::GenericGray: return SamplesFastPath::Gray;
    case ColorSpaceName::DeviceRGB:
    case ColorSpaceName::GenericRGB:
    case ColorSpaceName::SRGB: return SamplesFastPath::RGB;
    case ColorSpaceName::DeviceCMYK: return SamplesFastPath::CMYK;
    default: return SamplesFastPath::None;
    }
}

inline unsigned char samplesByte(double value) { return (unsigned char)std::lround(std::clamp(value, 0.0, 1.0) * 255.0); }

// Premultiplied RGBA from decoded components.
void samplesToRGBA(SamplesFastPath path, const ColorSpaceRef &space, const double *c, unsigned char out[4])
{
    double rgb[3] = {0, 0, 0};
    switch (path) {
    case SamplesFastPath::Gray: rgb[0] = rgb[1] = rgb[2] = c[0]; break;
    case SamplesFastPath::RGB: rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2]; break;
    case SamplesFastPath::CMYK:
        // Black is added to each ink and the sum capped at 1: cyan 0.2 with black 0.4 leaves red
        // at 1 − 0.6 = 0.4, or 102.
        for (int i = 0; i < 3; ++i) rgb[i] = 1 - std::min(1.0, c[i] + c[3]);
        break;
    case SamplesFastPath::None: {
        Color color{.space = space.get(), .components = {}, .alpha = 1, .spaceOwner = space};
        color.components.assign(c, c + space->numberOfComponents());
        double rgba[4] = {0, 0, 0, 1};
        // A colour that cannot be converted stays black.
        if (ColorGetSRGBComponents(color, rgba)) rgb[0] = rgba[0], rgb[1] = rgba[1], rgb[2] = rgba[2];
        break;
    }
    }
    out[0] = samplesByte(rgb[0]), out[1] = samplesByte(rgb[1]), out[2] = samplesByte(rgb[2]), out[3] = 255;
}

ImagePtr samplesImage(QImage &&image, bool interpolate)
{
    auto picture = std::make_shared<Image>(image, ColorSpaceGetNamed(ColorSpaceName::SRGB));
    picture->setShouldInterpolate(interpolate);
    return picture;
}

void samplesSetError(ImageSamplesError *error, ImageSamplesError value)
{
    if (error) *error = value;
}

} // namespace

// Answers 0 for arguments it refuses, so callers must test before dividing by it. The limits on
// side, components and depth keep the product within 64 bits. Rows end on whole bytes: 11 one-bit
// samples give (11 + 7) / 8 = 2.
std::int64_t ImageSamplesBytesPerRow(std::int64_t width, std::size_t components, int bitsPerComponent)
{
    if (width <= 0 || width > ImageSamplesMaximumSide || components == 0 || components > 32 || !samplesBitDepthIsValid(bitsPerComponent))
        return 0;
    const std::int64_t bits = width * std::int64_t(components) * bitsPerComponent;
    return (bits + 7) / 8;
}

ImageSamplesError ImageSamplesCheck(const ImageSampleFormat &format, std::size_t components, std::size_t dataSize)
{
    if (format.width <= 0 || format.height <= 0 || components == 0 || !samplesBitDepthIsValid(format.bitsPerComponent))
        return ImageSamplesError::Invalid;
    // The sides are tested before their product, which is therefore computed only for bounded
    // values.
    if (format.width > ImageSamplesMaximumSide || format.height > ImageSamplesMaximumSide
        || format.width * format.height > ImageSamplesMaximumPixels)
        return ImageSamplesError::TooLarge;
    const std::int64_t row = ImageSamplesBytesPerRow(format.width, components, format.bitsPerComponent);
    // Dividing avoids multiplying the row length by the height. With rows of 15 bytes and height
    // 4, 59 bytes hold only 3 rows and are refused; surplus bytes are accepted. A row length of 0
    // means too many components.
    if (row == 0 || std::int64_t(dataSize) / row < format.height) return ImageSamplesError::Invalid;
    return ImageSamplesError::None;
}

ImagePtr ImageCreateWithSamples(const QByteArray &data, const ImageSampleFormat &format, const ColorSpaceRef &space,
                                const std::vector<double> &maskingColors, ImageSamplesError *error)
{
    // A missing space counts as zero components, which the check reports as invalid, so the code
    // after it can rely on a space.
    const std::size_t components = space ? space->numberOfComponents() : 0;
    const ImageSamplesError check = ImageSamplesCheck(format, components, std::size_t(data.size()));
    samplesSetError(error, check);
    if (check != ImageSamplesError::None) return nullptr;

    const int bits = format.bitsPerComponent;
    const std::int64_t rowBytes = ImageSamplesBytesPerRow(format.width, components, bits);
    const std::vector<double> ranges = samplesDecodeRanges(format.decode, space.get(), components, bits);
    const double maxSample = double((std::uint64_t(1) << bits) - 1);
    // Colour keying needs exactly a low and a high bound per component; a list of another length
    // turns it off.
    const bool keyed = maskingColors.size() == components * 2;
    const SamplesFastPath path = samplesFastPathForSpace(space.get());

    QImage image(int(format.width), int(format.height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        samplesSetError(error, ImageSamplesError::TooLarge);
        return nullptr;
    }
    // Colours met before, by their raw samples: most pictures repeat few
    // colours, and a conversion through a profile is the slow part.
    std::unordered_map<std::uint64_t, std::uint32_t> cache;
    // The key packs the raw samples side by side, so it identifies a colour only while they fit in
    // 64 bits: four 16-bit components do, five do not. The fast paths are cheap enough without a
    // cache.
    const bool cacheable = path == SamplesFastPath::None && components * std::size_t(bits) <= 64;
    std::vector<std::uint32_t> raw(components);
    std::vector<double> decoded(std::max<std::size_t>(components, 4));
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (std::int64_t y = 0; y < format.height; ++y) {
        const unsigned char *row = bytes + y * rowBytes;
        unsigned char *out = image.scanLine(int(y));
        for (std::int64_t x = 0; x < format.width; ++x, out += 4) {
            std::uint64_t key = 0;
            bool masked = keyed;
            for (std::size_t k = 0; k < components; ++k) {
                raw[k] = samplesRead(row, std::size_t(x) * components + k, bits);
                key = key << bits | raw[k];
                // The bounds are inclusive and apply to raw samples, before decoding. With 250 to
                // 255 for three components, (252, 255, 250) is masked out and (252, 255, 249) is
                // drawn.
                if (keyed && (raw[k] < maskingColors[k * 2] || raw[k] > maskingColors[k * 2 + 1])) masked = false;
            }
            if (masked) {
                // In a premultiplied format a clear pixel must have zero colour as well as zero
                // alpha.
                std::fill(out, out + 4, 0);
                continue;
            }
            if (cacheable) {
                const auto found = cache.find(key);
                if (found != cache.end()) {
                    std::memcpy(out, &found->second, 4);
                    continue;
                }
            }
            // A reversed range inverts the component: with 1 to 0 at 8 bits, sample 255 gives 1 +
            // 255 × (−1) / 255 = 0 and sample 0 gives 1.
            for (std::size_t k = 0; k < components; ++k)
                decoded[k] = ranges[k * 2] + raw[k] * (ranges[k * 2 + 1] - ranges[k * 2]) / maxSample;
            samplesToRGBA(path, space, decoded.data(), out);
            if (cacheable) {
                // Emptying the cache bounds its memory for pictures with very many colours; the
                // only cost is converting some of them again.
                if (cache.size() > 65536) cache.clear();
                // The word is the four output bytes copied as they lie in memory, so it goes back
                // unchanged whatever the machine's byte order.
                std::uint32_t word;
                std::memcpy(&word, out, 4);
                cache.emplace(key, word);
            }
        }
    }
    return samplesImage(std::move(image), format.interpolate);
}

// Decodes one component straight to coverage, without a colour space. By default a one-bit sample
// of 1 becomes 255, and a decode of 1 to 0 makes it 0. The Alpha8 format of the result is what
// later tells ImageCreateWithMask to read alpha instead of a gray level.
ImagePtr ImageMaskCreateWithSamples(const QByteArray &data, const ImageSampleFormat &format, ImageSamplesError *error)
{
    const ImageSamplesError check = ImageSamplesCheck(format, 1, std::size_t(data.size()));
    samplesSetError(error, check);
    if (check != ImageSamplesError::None) return nullptr;
    const int bits = format.bitsPerComponent;
    const std::int64_t rowBytes = ImageSamplesBytesPerRow(format.width, 1, bits);
    const double low = format.decode.size() >= 2 ? format.decode[0] : 0;
    const double high = format.decode.size() >= 2 ? format.decode[1] : 1;
    const double maxSample = double((std::uint64_t(1) << bits) - 1);
    QImage image(int(format.width), int(format.height), QImage::Format_Alpha8);
    if (image.isNull()) {
        samplesSetError(error, ImageSamplesError::TooLarge);
        return nullptr;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (std::int64_t y = 0; y < format.height; ++y) {
        const unsigned char *row = bytes + y * rowBytes;
        unsigned char *out = image.scanLine(int(y));
        for (std::int64_t x = 0; x < format.width; ++x)
            out[x] = samplesByte(low + samplesRead(row, std::size_t(x), bits) * (high - low) / maxSample);
    }
    return samplesImage(std::move(image), format.interpolate);
}

namespace {

// The manager must stay the first member: libjpeg knows only its address, and samplesJPEGExit
// casts that address back to the whole struct to reach the jump buffer.
struct SamplesJPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects its error exit not to return, so control jumps back to the setjmp in
// samplesDecodeJPEG.
[[noreturn]] void samplesJPEGExit(j_common_ptr info)
{
    auto *error = reinterpret_cast<SamplesJPEGError *>(info->err);
    std::longjmp(error->jump, 1);
}

// Replaces the library's printing to stderr. Warnings are dropped too, so data the decoder can
// recover from still gives a picture.
void samplesJPEGSilence(j_common_ptr, int) {}
void samplesJPEGSilenceMessage(j_common_ptr) {}

// Decodes into `out` (width × height × components bytes); a C frame of its
// own, since the decoder's errors jump out of it. Answers the error.
ImageSamplesError samplesDecodeJPEG(const QByteArray &data, std::vector<unsigned char> &out, int *width, int *height, int *components)
{
    jpeg_decompress_struct info;
    SamplesJPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = samplesJPEGExit;
    error.manager.emit_message = samplesJPEGSilence;
    error.manager.output_message = samplesJPEGSilenceMessage;
    // Must be set before the first call that can fail. The sample buffer belongs to the caller, so
    // the jump skips no destructor in this frame.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return ImageSamplesError::Undecodable;
    }
    jpeg_create_decompress(&info);
    // The decoder reads from these bytes without copying them, so the data must outlive the
    // decompression.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return ImageSamplesError::Undecodable;
    }
    const std::int64_t w = info.image_width, h = info.image_height;
    if (w <= 0 || h <= 0) {
        jpeg_destroy_decompress(&info);
        return ImageSamplesError::Invalid;
    }
    // Judged from the header alone, before the pixel buffer is allocated.
    if (w > ImageSamplesMaximumSide || h > ImageSamplesMaximumSide || w * h > ImageSamplesMaximumPixels) {
        jpeg_destroy_decompress(&info);
        return ImageSamplesError::TooLarge;
    }
    // The output space follows the number of components in the file, so the caller can tell gray,
    // RGB and CMYK apart by the count it gets back.
    switch (info.num_components) {
    case 1: info.out_color_space = JCS_GRAYSCALE; break;
    case 3: info.out_color_space = JCS_RGB; break;
    case 4: info.out_color_space = JCS_CMYK; break;
    default: jpeg_destroy_decompress(&info); return ImageSamplesError::Undecodable;
    }
    jpeg_start_decompress(&info);
    // The output component count is known only once decompression has started.
    const int n = info.output_components;
    out.assign(std::size_t(w * h * n), 0);
    while (info.output_scanline < info.output_height) {
        // The decoder advances output_scanline itself, so it serves as both loop condition and row
        // index.
        JSAMPROW row = out.data() + std::size_t(info.output_scanline) * std::size_t(w * n);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *width = int(w), *height = int(h), *components = n;
    return ImageSamplesError::None;
}

} // namespace

ImagePtr ImageCreateWithJPEGData(const QByteArray &data, const std::vector<double> &decode, bool interpolate, ImageSamplesError *error)
{
    std::vector<unsigned char> samples;
    int width = 0, height = 0, components = 0;
    // Empty data never reaches the decoder and is reported as undecodable.
    const ImageSamplesError decoded = data.isEmpty() ? ImageSamplesError::Undecodable
                                                     : samplesDecodeJPEG(data, samples, &width, &height, &components);
    samplesSetError(error, decoded);
    if (decoded != ImageSamplesError::None) return nullptr;
    const ColorSpace *space = ColorSpaceGetNamed(components == 1 ? ColorSpaceName::DeviceGray
                                                 : components == 3 ? ColorSpaceName::DeviceRGB
                                                                   : ColorSpaceName::DeviceCMYK);
    const std::vector<double> ranges = samplesDecodeRanges(decode, space, std::size_t(components), 8);
    const SamplesFastPath path = samplesFastPathForSpace(space);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        samplesSetError(error, ImageSamplesError::TooLarge);
        return nullptr;
    }
    double c[4] = {0, 0, 0, 0};
    const unsigned char *in = samples.data();
    for (int y = 0; y < height; ++y) {
        unsigned char *out = image.scanLine(y);
        // The decoded samples have no padding between rows, so the input pointer runs on across
        // them, while the output pointer is fetched anew for each row because QImage may pad its
        // lines.
        for (int x = 0; x < width; ++x, out += 4, in += components) {
            for (int k = 0; k < components; ++k) c[k] = ranges[std::size_t(k) * 2] + in[k] * (ranges[std::size_t(k) * 2 + 1] - ranges[std::size_t(k) * 2]) / 255.0;
            // No space is passed because the device spaces chosen above convert by arithmetic
            // alone.
            samplesToRGBA(path, nullptr, c, out);
        }
    }
    return samplesImage(std::move(image), interpolate);
}

ImagePtr ImageCreateWithMask(const Image &image, const Image &mask)
{
    QImage pixels = image.qImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // A mask of alpha gives its alpha; a picture (a soft mask stored as
    // JPEG) its gray level.
    QImage alpha = mask.qImage().format() == QImage::Format_Alpha8 ? mask.qImage() : mask.qImage().convertToFormat(QImage::Format_Grayscale8);
    if (pixels.isNull() || alpha.isNull()) return nullptr;
    // The mask is fitted to the picture, whose pixel size the result keeps, and the mask's own
    // interpolation flag decides whether scaling smooths it.
    if (alpha.size() != pixels.size())
        alpha = alpha.scaled(pixels.size(), Qt::IgnoreAspectRatio, mask.shouldInterpolate() ? Qt::SmoothTransformation : Qt::FastTransformation);
    for (int y = 0; y < pixels.height(); ++y) {
        unsigned char *p = pixels.scanLine(y);
        const unsigned char *a = alpha.constScanLine(y);
        // Colour and alpha are scaled together, which keeps the pixel premultiplied. Adding 127
        // rounds to the nearest value: 100 × 130 = 13000, and 13127 / 255 gives 51 where plain
        // division would give 50.
        for (int x = 0; x < pixels.width(); ++x, p += 4)
            for (int k = 0; k < 4; ++k) p[k] = (unsigned char)((p[k] * a[x] + 127) / 255);
    }
    return samplesImage(std::move(pixels), image.shouldInterpolate());
}

// Paints one colour through the mask's alpha, at the mask's pixel size. The colour's four values
// are plain rather than premultiplied and are clamped to 0 to 1.
ImagePtr ImageCreateStencil(const Image &mask, const double rgba[4])
{
    const QImage alpha = mask.qImage().convertToFormat(QImage::Format_Alpha8);
    if (alpha.isNull()) return nullptr;
    QImage pixels(alpha.size(), QImage::Format_RGBA8888_Premultiplied);
    const double colorAlpha = std::clamp(rgba[3], 0.0, 1.0);
    for (int y = 0; y < pixels.height(); ++y) {
        unsigned char *p = pixels.scanLine(y);
        const unsigned char *a = alpha.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x, p += 4) {
            const double coverage = a[x] / 255.0 * colorAlpha;
            // The colour is multiplied by the coverage, as the format requires: full mask, alpha
            // 0.5 and red 1 give 128 for both red and alpha.
            for (int k = 0; k < 3; ++k) p[k] = samplesByte(std::clamp(rgba[k], 0.0, 1.0) * coverage);
            p[3] = samplesByte(coverage);
        }
    }
    return samplesImage(std::move(pixels), mask.shouldInterpolate());
}

} // namespace cg
