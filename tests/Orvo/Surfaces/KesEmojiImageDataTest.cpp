#include "Orvo/Surfaces/KesEmojiImageData.h"

#include "platform/text/CTFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

void putUInt16(QByteArray &out, quint32 value)
{
    out.append(char(value >> 8 & 0xff));
    out.append(char(value & 0xff));
}

void putUInt32(QByteArray &out, quint32 value)
{
    putUInt16(out, value >> 16);
    putUInt16(out, value & 0xffff);
}

void setUInt32(QByteArray &out, qsizetype at, quint32 value)
{
    QByteArray word;
    putUInt32(word, value);
    out.replace(at, 4, word);
}

// An sbix table: each strike a list of glyph records (8-byte header plus image bytes, or empty).
QByteArray sbixTable(const std::vector<std::vector<QByteArray>> &strikes)
{
    QByteArray table;
    putUInt32(table, 0x00010001);
    putUInt32(table, quint32(strikes.size()));
    QByteArray bodies;
    const quint32 headerSize = quint32(8 + 4 * strikes.size());
    for (const auto &records : strikes) {
        putUInt32(table, headerSize + quint32(bodies.size()));
        QByteArray strike;
        putUInt32(strike, 0x00a00048); // ppem 160, ppi 72
        quint32 offset = quint32(4 + 4 * (records.size() + 1));
        for (const QByteArray &record : records) {
            putUInt32(strike, offset);
            offset += quint32(record.size());
        }
        putUInt32(strike, offset);
        for (const QByteArray &record : records) strike.append(record);
        bodies.append(strike);
    }
    return table + bodies;
}

QByteArray sbixRecord(const QByteArray &image) { return QByteArray("\0\0\0\0png ", 8) + image; }

} // namespace

TEST(KesEmojiImageData, SbixWordsAnswerZeroPastTheEnd)
{
    const QByteArray data("\x00\x00\x00\x2a\x01\x02\x03", 7);
    EXPECT_EQ(KesSbixTableReadUInt32(data, 0), 42u);
    EXPECT_EQ(KesSbixTableReadUInt32(data, 1), 0u); // 7 bytes are fewer than 8
    EXPECT_EQ(KesSbixTableReadUInt32(data + QByteArray("\x04", 1), 1), 0x01020304u);
    EXPECT_EQ(KesSbixTableReadUInt32(data, std::uint64_t(1) << 62), 0u);
}

TEST(KesEmojiImageData, SbixReadsTheLastStrike)
{
    const QByteArray three = sbixTable({{sbixRecord("a0"), sbixRecord("a1")},
                                        {sbixRecord("b0"), sbixRecord("b1")},
                                        {sbixRecord("c0"), QByteArray(), sbixRecord(""), sbixRecord("c3")}});
    // The last record ends past the strike (its end offset, word 3 of the strike at byte 12), as in a damaged font.
    QByteArray pastTheStrike = sbixTable({{sbixRecord("x0"), sbixRecord("x1")}});
    setUInt32(pastTheStrike, 12 + 4 * 3, quint32(pastTheStrike.size()));
    struct Case {
        const char *name;
        QByteArray table;
        std::uint16_t glyph;
        QByteArray expected;
    } cases[] = {
        {"third of three strikes", three, 0, "c0"},
        {"last glyph of the strike", three, 3, "c3"},
        {"equal offsets", three, 1, ""},
        {"record of exactly 8 bytes", three, 2, ""},
        {"glyph past the offsets", three, 9, ""},
        {"glyph 0xFFFF", three, 0xFFFF, ""},
        {"empty table", QByteArray(), 0, ""},
        {"no strikes", sbixTable({}), 0, ""},
        {"strike offset past the table", three.left(12), 0, ""},
        {"table cut inside the offsets", three.left(three.size() - 40), 3, ""},
        {"record reaching past the strike", pastTheStrike, 1, ""},
        {"record before it intact", pastTheStrike, 0, "x0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesEmojiImageDataFromSbixTable(c.table, c.glyph), c.expected);
    }
}

namespace {

// One strike of CBLC/CBDT tables for glyphs 10..(10 + images.size() - 1) in
// one index subtable of the given index and image format. An empty image is a
// glyph without bitmap.
struct ColorBitmapTables {
    QByteArray cblc, cbdt;
};

QByteArray cbdtRecord(int imageFormat, const QByteArray &png)
{
    QByteArray record;
    if (imageFormat == 17) record.append(5, '\x01');
    if (imageFormat == 18) record.append(8, '\x02');
    putUInt32(record, quint32(png.size()));
    return record + png;
}

ColorBitmapTables colorBitmapTables(int indexFormat, int imageFormat, const std::vector<QByteArray> &images, int extraStrikes = 0)
{
    const quint32 first = 10, last = quint32(10 + images.size() - 1);
    ColorBitmapTables t;
    putUInt32(t.cbdt, 0x00030000);
    const quint32 imageDataOffset = quint32(t.cbdt.size());
    // Records of one size for formats 2 and 5: pad every PNG to the longest.
    qsizetype longest = 0;
    for (const QByteArray &image : images) longest = std::max(longest, image.size());
    std::vector<quint32> offsets;
    for (const QByteArray &image : images) {
        offsets.push_back(quint32(t.cbdt.size()) - imageDataOffset);
        if (indexFormat == 2 || (indexFormat == 5 && !image.isEmpty())) {
            t.cbdt.append(cbdtRecord(imageFormat, image).leftJustified(cbdtRecord(imageFormat, QByteArray(longest, 'p')).size(), '\0'));
        } else if (!image.isEmpty()) {
            t.cbdt.append(cbdtRecord(imageFormat, image));
        }
    }
    offsets.push_back(quint32(t.cbdt.size()) - imageDataOffset);
    const quint32 recordSize = quint32(cbdtRecord(imageFormat, QByteArray(longest, 'p')).size());

    QByteArray subtable;
    putUInt16(subtable, quint32(indexFormat));
    putUInt16(subtable, quint32(imageFormat));
    putUInt32(subtable, imageDataOffset);
    switch (indexFormat) {
    case 1:
        for (quint32 offset : offsets) putUInt32(subtable, offset);
        break;
    case 3:
        for (quint32 offset : offsets) putUInt16(subtable, offset);
        break;
    case 2:
        putUInt32(subtable, recordSize);
        subtable.append(8, '\0');
        break;
    case 4: {
        std::vector<std::pair<quint32, quint32>> pairs;
        for (std::size_t i = 0; i < images.size(); ++i)
            if (!images[i].isEmpty()) pairs.emplace_back(first + quint32(i), offsets[i]);
        putUInt32(subtable, quint32(pairs.size()));
        for (const auto &[glyph, offset] : pairs) {
            putUInt16(subtable, glyph);
            putUInt16(subtable, offset);
        }
        putUInt16(subtable, 0);
        putUInt16(subtable, offsets.back());
        break;
    }
    case 5: {
        putUInt32(subtable, recordSize);
        subtable.append(8, '\0');
        std::vector<quint32> glyphs;
        for (std::size_t i = 0; i < images.size(); ++i)
            if (!images[i].isEmpty()) glyphs.push_back(first + quint32(i));
        putUInt32(subtable, quint32(glyphs.size()));
        // Format 5 lists only the glyphs present: their records follow one another.
        for (quint32 glyph : glyphs) putUInt16(subtable, glyph);
        break;
    }
    }
    const quint32 strikes = quint32(1 + extraStrikes);
    putUInt32(t.cblc, 0x00030000);
    putUInt32(t.cblc, strikes);
    const quint32 arrayOffset = 8 + 48 * strikes;
    for (quint32 s = 0; s < strikes; ++s) {
        const bool lastStrike = s + 1 == strikes;
        // Earlier strikes point at nothing that holds the glyph.
        putUInt32(t.cblc, lastStrike ? arrayOffset : 0);
        putUInt32(t.cblc, quint32(8 + subtable.size()));
        putUInt32(t.cblc, lastStrike ? 1 : 0);
        putUInt32(t.cblc, 0);
        t.cblc.append(24, '\0');
        putUInt16(t.cblc, first);
        putUInt16(t.cblc, last);
        t.cblc.append("\x6d\x6d\x20\x01", 4);
    }
    putUInt16(t.cblc, first);
    putUInt16(t.cblc, last);
    putUInt32(t.cblc, 8);
    t.cblc.append(subtable);
    return t;
}

} // namespace

TEST(KesEmojiImageData, ColorBitmapTablesGivePNGData)
{
    for (int indexFormat : {1, 2, 3, 4, 5}) {
        for (int imageFormat : {17, 18, 19}) {
            SCOPED_TRACE(testing::Message() << "index format " << indexFormat << ", image format " << imageFormat);
            // Formats 2 and 5 pad their records to one size: the stored length still bounds the PNG.
            const ColorBitmapTables t = colorBitmapTables(indexFormat, imageFormat, {"first", "", "third!"}, 2);
            EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(t.cblc, t.cbdt, 10), QByteArray("first"));
            EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(t.cblc, t.cbdt, 12), QByteArray("third!"));
            EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(t.cblc, t.cbdt, 11), QByteArray()) << "glyph without bitmap";
            EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(t.cblc, t.cbdt, 9), QByteArray()) << "glyph before the range";
            EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(t.cblc, t.cbdt, 13), QByteArray()) << "glyph after the range";
        }
    }
}

TEST(KesEmojiImageData, DamagedColorBitmapTablesGiveNothing)
{
    const ColorBitmapTables t = colorBitmapTables(1, 17, {"first", "second"});
    ColorBitmapTables bitmapFormat = t;
    bitmapFormat.cblc[8 + 48 + 8 + 3] = 1; // image format 1: a bitmap, not PNG data
    ColorBitmapTables longLength = t;
    setUInt32(longLength.cbdt, 4 + 5, 6); // "first" claims 6 bytes: past its record into the next
    ColorBitmapTables pastTheTable = t;
    setUInt32(pastTheTable.cblc, 8 + 48 + 8 + 8 + 8, quint32(t.cbdt.size())); // the last record ends past CBDT
    struct Case {
        const char *name;
        QByteArray cblc, cbdt;
        std::uint16_t glyph;
    } cases[] = {
        {"no index table", QByteArray(), t.cbdt, 10},
        {"no data table", t.cblc, QByteArray(), 10},
        {"glyph 0xFFFF", t.cblc, t.cbdt, 0xFFFF},
        {"index cut inside the size record", t.cblc.left(30), t.cbdt, 10},
        {"index cut inside the offsets", t.cblc.left(t.cblc.size() - 2), t.cbdt, 11},
        {"data table cut inside the record", t.cblc, t.cbdt.left(t.cbdt.size() - 1), 11},
        {"image format without PNG", bitmapFormat.cblc, bitmapFormat.cbdt, 10},
        {"PNG length past the record", longLength.cblc, longLength.cbdt, 10},
        {"record reaching past the data table", pastTheTable.cblc, pastTheTable.cbdt, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(c.cblc, c.cbdt, c.glyph), QByteArray());
    }
    EXPECT_EQ(KesEmojiImageDataFromColorBitmapTables(pastTheTable.cblc, pastTheTable.cbdt, 10), QByteArray("first"));
}

TEST(KesEmojiImageData, TheInstalledColourFontGivesPNGs)
{
    const ct::FontRef emoji = ct::Font::create(QStringLiteral("AppleColorEmoji"), 20);
    ASSERT_TRUE(emoji);
    const QByteArray png = KesEmojiImageDataForGlyph(emoji->glyphForCharacter(U'\U0001F600'));
    ASSERT_GT(png.size(), 8);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(KesEmojiImageDataForGlyph(0xFFFF), QByteArray());
}
