// TIFF through libtiff, written into memory through its client procedures.
#include "platform/imageio/KesBitmapWriters.h"

#include <QtGui/QImage>
#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace imageio {

namespace {
// The file libtiff writes: bytes and a position it can seek.
struct KesTIFFMemory {
    QByteArray bytes;
    toff_t position = 0;
};

// Copies what is left, at most size bytes: at position 16 of 20 bytes, a request for 8 gives 4. At
// or past the end it gives 0.
tsize_t kesTIFFRead(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *m = static_cast<KesTIFFMemory *>(handle);
    const toff_t available = m->position < toff_t(m->bytes.size()) ? toff_t(m->bytes.size()) - m->position : 0;
    const tsize_t n = tsize_t(std::min<toff_t>(available, toff_t(size)));
    std::memcpy(buffer, m->bytes.constData() + m->position, std::size_t(n));
    m->position += toff_t(n);
    return n;
}
// Overwrites bytes that exist and grows the array for the rest. With 10 bytes and position 12,
// writing 4 makes it 16 long, with zeros at 10 and 11. libtiff relies on overwriting when it goes
// back to fill in offsets.
tsize_t kesTIFFWrite(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *m = static_cast<KesTIFFMemory *>(handle);
    const toff_t end = m->position + toff_t(size);
    if (end > toff_t(m->bytes.size())) m->bytes.resize(qsizetype(end), '\0');
    std::memcpy(m->bytes.data() + m->position, buffer, std::size_t(size));
    m->position = end;
    return size;
}
// Only moves the position, which may pass the end; the array grows at the next write, not here.
toff_t kesTIFFSeek(thandle_t handle, toff_t offset, int whence)
{
    auto *m = static_cast<KesTIFFMemory *>(handle);
    const toff_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? toff_t(m->bytes.size()) : 0;
    m->position = base + offset;
    return m->position;
}
// The caller owns the memory, so closing releases nothing and the bytes can still be read after
// TIFFClose.
int kesTIFFClose(thandle_t) { return 0; }
toff_t kesTIFFSize(thandle_t handle) { return toff_t(static_cast<KesTIFFMemory *>(handle)->bytes.size()); }
// Answering 0 says that the file cannot be mapped, so libtiff goes through kesTIFFRead instead.
int kesTIFFMap(thandle_t, tdata_t *, toff_t *) { return 0; }
void kesTIFFUnmap(thandle_t, tdata_t, toff_t) {}
} // namespace

QByteArray TIFFDataFromImage(const cg::Image &image, TIFFCompression compression, float)
{
    uint16_t scheme = COMPRESSION_NONE;
    switch (compression) {
    case TIFFCompression::None: scheme = COMPRESSION_NONE; break;
    case TIFFCompression::LZW: scheme = COMPRESSION_LZW; break;
    case TIFFCompression::PackBits: scheme = COMPRESSION_PACKBITS; break;
    default: return QByteArray(); // fax kinds need one-bit images; JPEG kinds are not written
    }
    const QImage straight = image.qImage().convertToFormat(QImage::Format_RGBA8888);
    if (straight.isNull()) return QByteArray();
    KesTIFFMemory memory;
    TIFF *tiff = TIFFClientOpen("memory", "w", &memory, kesTIFFRead, kesTIFFWrite, kesTIFFSeek, kesTIFFClose, kesTIFFSize, kesTIFFMap,
                                kesTIFFUnmap);
    if (!tiff) return QByteArray();
    // Marks the fourth sample as alpha that is not multiplied into the colours, as in the RGBA8888
    // rows written below.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(straight.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(straight.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, scheme);
    // The default is worked out from the size of a scanline, so width, sample and layout fields
    // must be set before this.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    bool ok = true;
    for (int y = 0; ok && y < straight.height(); ++y)
        ok = TIFFWriteScanline(tiff, const_cast<uchar *>(straight.constScanLine(y)), uint32_t(y), 0) >= 0;
    // Closing writes out the last strip and the directory, so memory.bytes is a whole file only
    // after this call, which is also needed when a row failed.
    TIFFClose(tiff);
    return ok ? memory.bytes : QByteArray();
}

namespace {

// libtiff reports through process-wide handlers; reading keeps them quiet.
struct QuietTIFF {
    // The member initialisers install the silence and keep the previous handlers. Both readers
    // declare this object first, so it is destroyed last, after libtiff has been closed.
    TIFFErrorHandler error = TIFFSetErrorHandler(nullptr);
    TIFFErrorHandler warning = TIFFSetWarningHandler(nullptr);
    ~QuietTIFF()
    {
        TIFFSetErrorHandler(error);
        TIFFSetWarningHandler(warning);
    }
};

// The handle keeps the address of memory, which must therefore outlive it.
TIFF *openForReading(KesTIFFMemory &memory)
{
    return TIFFClientOpen("memory", "r", &memory, kesTIFFRead, kesTIFFWrite, kesTIFFSeek, kesTIFFClose, kesTIFFSize, kesTIFFMap, kesTIFFUnmap);
}

} // namespace

bool TIFFDataHasSignature(const QByteArray &data)
{
    // The length is given because each signature contains a zero byte, at which a plain C string
    // would end.
    return data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4)) || data.startsWith(QByteArray("II+\0", 4))
        || data.startsWith(QByteArray("MM\0+", 4));
}

std::size_t TIFFImageCount(const QByteArray &data)
{
    const QuietTIFF quiet;
    KesTIFFMemory memory{data, 0};
    TIFF *tiff = openForReading(memory);
    if (!tiff) return 0;
    std::size_t count = 0;
    // Opening has already read the first directory, so counting starts at one: a file of three
    // gives two successful reads and then stops.
    do ++count;
    while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return count;
}

QImage TIFFImageFromData(const QByteArray &data, std::size_t index, QString *message)
{
    const QuietTIFF quiet;
    KesTIFFMemory memory{data, 0};
    TIFF *tiff = openForReading(memory);
    if (!tiff) {
        if (message) *message = QStringLiteral("The picture cannot be decoded: not a readable TIFF file.");
        return QImage();
    }
    // Stays null unless the decoding succeeds, so the single test at the end covers a missing
    // directory, missing or refused sizes and a failed read.
    QImage image;
    uint32_t width = 0;
    uint32_t height = 0;
    // The directory is selected first because the fields are read from the current one. The sizes
    // are checked before the allocation, which at 32768 × 32768 would already take 4 GiB.
    if (TIFFSetDirectory(tiff, tdir_t(index)) && TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)
        && width > 0 && height > 0 && width <= 32768 && height <= 32768) {
        QImage pixels(int(width), int(height), QImage::Format_RGBA8888);
        // Four bytes per pixel leave no padding between Qt's rows, as libtiff expects of its
        // raster. The orientation is given because libtiff otherwise puts the bottom row first.
        if (TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t *>(pixels.bits()), ORIENTATION_TOPLEFT, 0)) {
            // libtiff answers ABGR words, which are R, G, B, A bytes on a little-endian machine.
            if (QSysInfo::ByteOrder == QSysInfo::BigEndian) pixels = pixels.rgbSwapped();
            image = pixels;
        }
    }
    TIFFClose(tiff);
    if (image.isNull() && message) *message = QStringLiteral("The picture cannot be decoded: a damaged TIFF file.");
    return image;
}

} // namespace imageio
