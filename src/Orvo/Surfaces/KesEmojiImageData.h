#pragma once
// The encoded bitmap of an emoji glyph, read straight out of the colour
// emoji font: emoji have no outlines, so the GPU composer and the vector
// export draw this image in the glyph's place.
//
// A font with an `sbix` table gives the bitmap of its last strike; a font
// with `CBLC`/`CBDT` tables (the packaged colour font) gives the PNG data of
// the glyph in its last strike (image formats 17, 18 and 19). Every read is
// bounds-checked against its table: a truncated or damaged table, an offset
// reaching past it or a glyph without a bitmap answers an empty buffer (no
// bitmap), never an out-of-range read. Nothing is cached: each call makes
// the font and copies its tables.

#include <QtCore/QByteArray>

#include <cstdint>

// The bitmap data of the glyph in the colour emoji font, empty when it has none.
QByteArray KesEmojiImageDataForGlyph(std::uint16_t glyph);

// The big-endian word at byte offset 4 * index, or 0 when the data is
// shorter than 4 * index + 4 bytes.
std::uint32_t KesSbixTableReadUInt32(const QByteArray &data, std::uint64_t index);

// The glyph's image data in an `sbix` table (its last strike), without the
// record's 8-byte header; empty when there is none.
QByteArray KesEmojiImageDataFromSbixTable(const QByteArray &sbix, std::uint16_t glyph);

// The glyph's PNG data in the last strike of a `CBLC`/`CBDT` pair; empty when
// there is none or its image format carries no PNG data.
QByteArray KesEmojiImageDataFromColorBitmapTables(const QByteArray &cblc, const QByteArray &cbdt, std::uint16_t glyph);
