#pragma once
// A bitmap encoded as PNG, TIFF, JPEG or GIF data with the platform's
// defaults, and the alpha test and removal of four-channel bitmaps. Each
// encoder answers empty bytes when the bitmap cannot be encoded.

#include "platform/imageio/KesBitmapWriters.h"
#include "platform/imageio/NSBitmapImageRep.h"

namespace ns {

// Whether every alpha byte is 255. Only bitmaps of four 8-bit samples with
// alpha last, not planar, rows right after one another are read; any other
// layout answers false.
bool BitmapIsOpaque(const BitmapImageRep &bitmap);
// A three-channel bitmap of the same pixel size with the colours of such a
// bitmap (its colour space and name kept); nullptr for any other layout.
BitmapImageRepPtr BitmapImageRepWithoutAlphaChannel(const BitmapImageRep &bitmap);

QByteArray BitmapPNGData(const BitmapImageRep &bitmap);
QByteArray BitmapPNGDataWithInterlacing(const BitmapImageRep &bitmap, bool interlaced);
// Uncompressed.
QByteArray BitmapTIFFData(const BitmapImageRep &bitmap);
QByteArray BitmapTIFFDataWithCompression(const BitmapImageRep &bitmap, imageio::TIFFCompression compression, float factor);
// At 0.8.
QByteArray BitmapJPEGData(const BitmapImageRep &bitmap);
QByteArray BitmapJPEGDataWithCompression(const BitmapImageRep &bitmap, double factor);
// Without dithering.
QByteArray BitmapGIFData(const BitmapImageRep &bitmap);
QByteArray BitmapGIFDataWithDithering(const BitmapImageRep &bitmap, bool dither);

} // namespace ns
