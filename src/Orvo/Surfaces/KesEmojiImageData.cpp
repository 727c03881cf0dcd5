#include "Orvo/Surfaces/KesEmojiImageData.h"

#include "platform/text/CTFont.h"

#include <QtCore/QByteArrayView>

namespace {

// Big-endian reads at a byte offset, 0 past the end of the data: a damaged
// table ends in a nil result, never in a read out of range. Offsets are
// 64-bit, so no sum of stored 32-bit words can wrap.
std::uint32_t kesEmojiReadUInt32(QByteArrayView data, std::uint64_t offset)
{
    if (offset + 4 > std::uint64_t(data.size())) return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(data.data()) + offset;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

std::uint32_t kesEmojiReadUInt16(QByteArrayView data, std::uint64_t offset)
{
    if (offset + 2 > std::uint64_t(data.size())) return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(data.data()) + offset;
    return std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]);
}

// Where one glyph's record lies in the CBDT table, [start, end).
struct KesEmojiBitmapRecord {
    std::uint64_t start = 0, end = 0;
};

// The record of the glyph in one index subtable of CBLC, whose glyph range
// [first, last] holds the glyph; end <= start when it has none.
KesEmojiBitmapRecord kesEmojiRecordInIndexSubtable(QByteArrayView cblc, std::uint64_t subtable, std::uint32_t first,
                                                   std::uint32_t last, std::uint32_t glyph, std::uint32_t *imageFormat)
{
    const std::uint32_t indexFormat = kesEmojiReadUInt16(cblc, subtable);
    *imageFormat = kesEmojiReadUInt16(cblc, subtable + 2);
    const std::uint64_t imageData = kesEmojiReadUInt32(cblc, subtable + 4);
    const std::uint64_t index = glyph - first;
    const std::uint64_t body = subtable + 8;
    KesEmojiBitmapRecord record;
    switch (indexFormat) {
    case 1: // 32-bit offsets, one per glyph plus one
    case 3: { // 16-bit offsets
        const std::uint64_t width = indexFormat == 1 ? 4 : 2;
        if (body + (std::uint64_t(last - first) + 2) * width > std::uint64_t(cblc.size())) return record;
        const auto offset = [&](std::uint64_t i) {
            return indexFormat == 1 ? kesEmojiReadUInt32(cblc, body + 4 * i) : kesEmojiReadUInt16(cblc, body + 2 * i);
        };
        record.start = imageData + offset(index);
        record.end = imageData + offset(index + 1);
        return record;
    }
    case 2: { // every glyph's record of one size
        const std::uint64_t size = kesEmojiReadUInt32(cblc, body);
        record.start = imageData + size * index;
        record.end = record.start + size;
        return record;
    }
    case 4: { // (glyph, offset) pairs for the glyphs present, plus one closing pair
        const std::uint64_t count = kesEmojiReadUInt32(cblc, body);
        const std::uint64_t pairs = body + 4;
        if (pairs + (count + 1) * 4 > std::uint64_t(cblc.size())) return record;
        for (std::uint64_t j = 0; j < count; ++j) {
            if (kesEmojiReadUInt16(cblc, pairs + 4 * j) != glyph) continue;
            record.start = imageData + kesEmojiReadUInt16(cblc, pairs + 4 * j + 2);
            record.end = imageData + kesEmojiReadUInt16(cblc, pairs + 4 * (j + 1) + 2);
            return record;
        }
        return record;
    }
    case 5: { // records of one size for a listed set of glyphs
        const std::uint64_t size = kesEmojiReadUInt32(cblc, body);
        const std::uint64_t count = kesEmojiReadUInt32(cblc, body + 12); // after the 8 bytes of big metrics
        const std::uint64_t glyphs = body + 16;
        if (glyphs + count * 2 > std::uint64_t(cblc.size())) return record;
        for (std::uint64_t j = 0; j < count; ++j) {
            if (kesEmojiReadUInt16(cblc, glyphs + 2 * j) != glyph) continue;
            record.start = imageData + size * j;
            record.end = record.start + size;
            return record;
        }
        return record;
    }
    default:
        return record;
    }
}

} // namespace

std::uint32_t KesSbixTableReadUInt32(const QByteArray &data, std::uint64_t index)
{
    if (index > (std::uint64_t(1) << 40)) return 0; // far past any buffer; 4 * index cannot wrap below it
    return kesEmojiReadUInt32(QByteArrayView(data), 4 * index);
}

QByteArray KesEmojiImageDataFromSbixTable(const QByteArray &sbix, std::uint16_t glyph)
{
    if (sbix.isEmpty()) return QByteArray();
    const std::uint32_t strikes = KesSbixTableReadUInt32(sbix, 1);
    if (strikes == 0) return QByteArray();
    // The last strike runs to the end of the table.
    const std::uint64_t start = KesSbixTableReadUInt32(sbix, std::uint64_t(strikes) + 1);
    const std::uint64_t end = std::uint64_t(sbix.size());
    if (end <= start) return QByteArray();
    const QByteArrayView strike = QByteArrayView(sbix).sliced(qsizetype(start), qsizetype(end - start));
    if (strike.isEmpty() || glyph == 0xFFFF) return QByteArray();
    const std::uint64_t a = kesEmojiReadUInt32(strike, 4 * (std::uint64_t(glyph) + 1));
    const std::uint64_t b = kesEmojiReadUInt32(strike, 4 * (std::uint64_t(glyph) + 2));
    // A record reaching past the strike (a damaged or foreign font) has no bitmap.
    if (b <= a || b > std::uint64_t(strike.size())) return QByteArray();
    const QByteArrayView record = strike.sliced(qsizetype(a), qsizetype(b - a));
    // Origin offsets and graphic type (8 bytes) are skipped; the type is not looked at.
    if (record.size() <= 8) return QByteArray();
    return record.sliced(8).toByteArray();
}

QByteArray KesEmojiImageDataFromColorBitmapTables(const QByteArray &cblc, const QByteArray &cbdt, std::uint16_t glyph)
{
    if (cblc.isEmpty() || cbdt.isEmpty() || glyph == 0xFFFF) return QByteArray();
    const QByteArrayView index(cblc);
    const std::uint64_t strikes = kesEmojiReadUInt32(index, 4);
    if (strikes == 0) return QByteArray();
    // The last strike's 48-byte size record.
    const std::uint64_t size = 8 + 48 * (strikes - 1);
    if (size + 48 > std::uint64_t(index.size())) return QByteArray();
    const std::uint64_t array = kesEmojiReadUInt32(index, size);
    const std::uint64_t subtables = kesEmojiReadUInt32(index, size + 8);
    if (array + subtables * 8 > std::uint64_t(index.size())) return QByteArray();
    KesEmojiBitmapRecord record;
    std::uint32_t imageFormat = 0;
    for (std::uint64_t k = 0; k < subtables; ++k) {
        const std::uint64_t entry = array + 8 * k;
        const std::uint32_t first = kesEmojiReadUInt16(index, entry), last = kesEmojiReadUInt16(index, entry + 2);
        if (glyph < first || glyph > last) continue;
        record = kesEmojiRecordInIndexSubtable(index, array + kesEmojiReadUInt32(index, entry + 4), first, last, glyph, &imageFormat);
        break;
    }
    // A record reaching past the data table has no bitmap, as in sbix.
    const QByteArrayView data(cbdt);
    if (record.end <= record.start || record.end > std::uint64_t(data.size())) return QByteArray();
    // PNG formats: small metrics (5 bytes), big metrics (8 bytes) or none, then the length and the PNG bytes.
    std::uint64_t header = 0;
    switch (imageFormat) {
    case 17: header = 5; break;
    case 18: header = 8; break;
    case 19: header = 0; break;
    default: return QByteArray();
    }
    const std::uint64_t length = kesEmojiReadUInt32(data, record.start + header);
    const std::uint64_t bytes = record.start + header + 4;
    if (length == 0 || bytes + length > record.end) return QByteArray();
    return data.sliced(qsizetype(bytes), qsizetype(length)).toByteArray();
}

QByteArray KesEmojiImageDataForGlyph(std::uint16_t glyph)
{
    const ct::FontRef font = ct::Font::create(QStringLiteral("AppleColorEmoji"), 1);
    if (!font) return QByteArray();
    const QByteArray sbix = font->copyTable(ct::FontTableTag("sbix"));
    if (!sbix.isEmpty()) return KesEmojiImageDataFromSbixTable(sbix, glyph);
    return KesEmojiImageDataFromColorBitmapTables(font->copyTable(ct::FontTableTag("CBLC")), font->copyTable(ct::FontTableTag("CBDT")),
                                                  glyph);
}
