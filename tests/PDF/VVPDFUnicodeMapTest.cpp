/*
 * Exercises the decoding of PDF character codes to text, through a ToUnicode CMap or, without one,
 * through a string encoding. CMap source is placed in a stream of a small PDF, reached through the
 * page's font dictionary and handed to the map, whose entries, code size and log messages are
 * compared with tables. The static helpers that read codes, hex strings and keyword sections are
 * also called directly. Where messages matter, the log capture starts before the map is built,
 * since building it is what logs.
 */
#include "PDF/VVPDFUnicodeMap.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "VVPDFContentFixtures.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// A font /F1 whose ToUnicode stream holds the text (and the extra stream entries); the page keeps it alive.
struct CMapFixture {
    VVPDFTestPage page;
    // Null when the page could not be made or the font has no such stream. A map built from null
    // falls back to the plain encoding, so tests assert on this first to fail at the real cause.
    VVPDFStreamPtr stream;
};

CMapFixture cmapFixture(const QByteArray &text, const QByteArray &entries = QByteArray())
{
    CMapFixture fixture;
    // The stream is the first extra object, which is why the font's reference reads 1 0 R. The
    // page content stays empty because just the font resources are looked up.
    fixture.page = vvTestPage("", "<< /Font << /F1 << /Type /Font /BaseFont /Helvetica /ToUnicode 1 0 R >> >> >>",
                              {kesTestPDFStream(entries, text)});
    if (!fixture.page.page) return fixture;
    const ns::DictionaryPtr font = VVPDFContent::contentWithPage(fixture.page.page)->fontDictionaryForName(QStringLiteral("F1"));
    fixture.stream = font ? kes_cast<VVPDFStream>(font->objectForKey(QStringLiteral("ToUnicode"))) : nullptr;
    return fixture;
}

// Both bounds arrive with their angle brackets, so a case can vary how many digits each is written
// with. The sections land between the code space and endcmap.
QByteArray cmap(const QByteArray &low, const QByteArray &high, const QByteArray &sections)
{
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test def\n1 begincodespacerange " + low + " "
           + high + " endcodespacerange\n" + sections + "\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

// Codes missing from the CMap are not decoded with the Mac Roman given here; the decoding test
// shows this with 0x99.
VVPDFUnicodeMapPtr mapOf(const CMapFixture &fixture)
{
    return VVPDFUnicodeMap::unicodeMapWithEncoding(cf::kStringEncodingMacRoman, fixture.stream);
}

// Two different markers separate a map that lacks the code from no map at all, so a failed
// comparison shows which it was.
QString mapped(const VVPDFUnicodeMapPtr &map, quint64 code)
{
    return map->map() ? map->map()->value(code, QStringLiteral("<none>")) : QStringLiteral("<no map>");
}

} // namespace

TEST(VVPDFUnicodeMapTest, theCodeSpaceGivesTheBytesPerCode)
{
    struct Case {
        QByteArray low, high;
        std::size_t size;
    };
    // The size is the fewest bytes that hold the high end's value, not the digits written:
    // <0001FFFF> is four bytes long, but 0x1FFFF needs three. <0100> needs two although its low
    // end is written with one.
    const Case cases[] = {{"<00>", "<FF>", 1}, {"<0000>", "<FFFF>", 2}, {"<00>", "<0100>", 2}, {"<00000000>", "<0001FFFF>", 3}};
    for (const Case &c : cases) {
        const CMapFixture fixture = cmapFixture(cmap(c.low, c.high, "1 beginbfchar <20> <0041> endbfchar"));
        ASSERT_NE(fixture.stream, nullptr);
        const VVPDFUnicodeMapPtr map = mapOf(fixture);
        EXPECT_EQ(map->characterSize(), c.size) << c.high.constData();
        EXPECT_TRUE(map->source().has_value());
    }
}

TEST(VVPDFUnicodeMapTest, rangesAndListsMapTheirCodes)
{
    struct Case {
        const char *name;
        QByteArray sections;
        std::vector<std::pair<quint64, QString>> expected; // "<none>": not mapped
        // Size of the whole map, which catches stray entries that the expected codes would not
        // reveal.
        std::size_t count;
    };
    // A range steps the last byte of its destination without a carry: from <00FE>, code 0x100 is
    // two steps on and gives 0x0000, not 0x0100. Destinations are read as UTF-16 units, so
    // <00660069> gives two letters, and <004142> keeps 0041 and loses the 42.
    const Case cases[] = {
        {"a range", "1 beginbfrange <0020> <0022> <0041> endbfrange",
         {{0x1F, "<none>"}, {0x20, "A"}, {0x21, "B"}, {0x22, "C"}, {0x23, "<none>"}}, 3},
        {"the last byte wraps", "1 beginbfrange <00FE> <0101> <00FE> endbfrange",
         {{0xFE, QString(QChar(0xFE))}, {0xFF, QString(QChar(0xFF))}, {0x100, QString(QChar(0))}, {0x101, QString(QChar(1))}}, 4},
        {"a list, then a range", "2 beginbfrange <0001> <0003> [<0041> <0042> <0043>] <0010> <0010> <0061> endbfrange",
         {{1, "A"}, {2, "B"}, {3, "C"}, {0x10, "a"}, {4, "<none>"}}, 4},
        {"chars, then a range replacing one", "1 beginbfchar <0041> <0058> endbfchar 1 beginbfrange <0041> <0041> <0059> endbfrange",
         {{0x41, "Y"}}, 1},
        {"a two-unit destination", "1 beginbfchar <0001> <00660069> endbfchar", {{1, "fi"}}, 1},
        {"an odd destination drops its last byte", "1 beginbfchar <0001> <004142> endbfchar", {{1, "A"}}, 1},
        {"a destination without digits maps nothing", "1 beginbfchar <0001> <  > <0002> <0042> endbfchar",
         {{1, "<none>"}, {2, "B"}}, 1},
        {"a section without its end keyword", "1 beginbfchar <0001> <0041>", {{1, "A"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CMapFixture fixture = cmapFixture(cmap("<0000>", "<FFFF>", c.sections));
        ASSERT_NE(fixture.stream, nullptr);
        // Created after the fixture, so a message from opening the PDF cannot break the check for
        // silence below.
        KesLogCapture log;
        const VVPDFUnicodeMapPtr map = mapOf(fixture);
        ASSERT_NE(map->map(), nullptr);
        EXPECT_EQ(std::size_t(map->map()->size()), c.count);
        for (const auto &[code, text] : c.expected) EXPECT_EQ(mapped(map, code), text) << code;
        // Silence is required even where a range replaces the 0x41 of an earlier bfchar section;
        // the duplicate message tested below comes from a repeat within one section.
        EXPECT_TRUE(log.lines.isEmpty()) << log.text().toStdString();
    }
}

TEST(VVPDFUnicodeMapTest, damagedMapsAreLoggedAndReadOn)
{
    struct Case {
        QByteArray text;
        const char *log;
        bool hasMap;
    };
    // The message gives the code in decimal, so <0041> appears as 65. A faulty entry still leaves
    // a map, while a missing code space leaves none, even though the bfchar section itself is well
    // formed.
    const Case cases[] = {
        {cmap("<0000>", "<FFFF>", "2 beginbfchar <0041> <0061> <0041> <0062> endbfchar"),
         "PDF Import Error: CMap contains duplicated source code-point: 65", true},
        {cmap("<0000>", "<FFFF>", "2 beginbfrange <0005> <0003> <0041> <0001> <0001> <0061> endbfrange"),
         "PDF Import Error: CMap contains decreasing range of characters.", true},
        {cmap("<0000>", "<FFFF>", "1 beginbfrange <0001> <0003> [<0041> [<0042>]] endbfrange"),
         "PDF Import Error: CMap character range contains nested brackets.", true},
        {"1 beginbfchar <0001> <0041> endbfchar", "PDF Import Error: Failed to load CMap, code-space range was not found", false},
    };
    for (const Case &c : cases) {
        const CMapFixture fixture = cmapFixture(c.text);
        ASSERT_NE(fixture.stream, nullptr);
        KesLogCapture log;
        const VVPDFUnicodeMapPtr map = mapOf(fixture);
        EXPECT_TRUE(log.contains(c.log)) << c.log << " / " << log.text().toStdString();
        EXPECT_EQ(map->map() != nullptr, c.hasMap);
    }
    // The duplicate's later destination wins; a decreasing range maps nothing but the entries after it.
    const CMapFixture duplicate = cmapFixture(cases[0].text);
    EXPECT_EQ(mapped(mapOf(duplicate), 0x41), QStringLiteral("b"));
    const CMapFixture decreasing = cmapFixture(cases[1].text);
    EXPECT_EQ(mapped(mapOf(decreasing), 5), QStringLiteral("<none>"));
    EXPECT_EQ(mapped(mapOf(decreasing), 1), QStringLiteral("a"));
}

TEST(VVPDFUnicodeMapTest, aUsedCMapComesFirstAndAPredefinedOneIsLeftOut)
{
    // /UseCMap names a stream: its mappings come first and this CMap's replace them.
    CMapFixture fixture;
    // Object 1 is the font's own CMap and names object 2. Code 1 exists in object 2 alone and must
    // come through as A; code 2 is in both, so its b shows that object 1 was applied last.
    fixture.page = vvTestPage("", "<< /Font << /F1 << /Type /Font /ToUnicode 1 0 R >> >> >>",
                              {kesTestPDFStream("/UseCMap 2 0 R", cmap("<0000>", "<FFFF>", "1 beginbfchar <0002> <0062> endbfchar")),
                               kesTestPDFStream("", cmap("<0000>", "<FFFF>", "2 beginbfchar <0001> <0041> <0002> <0042> endbfchar"))});
    const auto font = VVPDFContent::contentWithPage(fixture.page.page)->fontDictionaryForName(QStringLiteral("F1"));
    fixture.stream = kes_cast<VVPDFStream>(font->objectForKey(QStringLiteral("ToUnicode")));
    ASSERT_NE(fixture.stream, nullptr);
    const VVPDFUnicodeMapPtr map = mapOf(fixture);
    EXPECT_EQ(mapped(map, 1), QStringLiteral("A"));
    EXPECT_EQ(mapped(map, 2), QStringLiteral("b"));

    // A /UseCMap given as a name has no stream to read: the CMap's own entry must still work, and
    // the name must turn up in the log.
    const CMapFixture predefined = cmapFixture(cmap("<00>", "<FF>", "1 beginbfchar <41> <0061> endbfchar"), "/UseCMap /Identity-H");
    ASSERT_NE(predefined.stream, nullptr);
    KesLogCapture log;
    EXPECT_EQ(mapped(mapOf(predefined), 0x41), QStringLiteral("a"));
    EXPECT_TRUE(log.contains("\u201CIdentity-H\u201D")) << log.text().toStdString();
}

TEST(VVPDFUnicodeMapTest, decodesBytesThroughTheMapOrTheEncoding)
{
    const CMapFixture fixture = cmapFixture(cmap("<0000>", "<FFFF>", "1 beginbfchar <0041> <0041> endbfchar"));
    const VVPDFUnicodeMapPtr map = mapOf(fixture);
    // Read in pairs: 0x0041 gives A, 0x0099 has no entry and adds nothing, and the lone fifth byte
    // is dropped. The explicit length is needed because the literal holds zero bytes.
    EXPECT_EQ(map->stringFromData(QByteArray("\x00\x41\x00\x99\x00", 5)), QStringLiteral("A"));
    EXPECT_EQ(map->stringFromData(QByteArray()), QString());
    // Absent data stays absent, unlike empty data, which decodes to empty text.
    EXPECT_EQ(map->stringFromData(std::nullopt), std::nullopt);

    struct Case {
        cf::StringEncoding encoding;
        QByteArray bytes;
        std::optional<QString> text;
        const char *name;
    };
    // Byte 0x80 is the euro sign in Windows Latin 1 but Ä in Mac Roman, so a mixed-up encoding
    // shows. Three bytes of UTF-16BE fail as a whole, where the CMap path above drops an odd last
    // byte.
    const Case cases[] = {
        {cf::kStringEncodingWindowsLatin1, "\x80 \xE9", QStringLiteral("\u20AC \u00E9"), "Western (Windows Latin 1)"},
        {cf::kStringEncodingMacRoman, "\x80\xDB\x8E", QStringLiteral("\u00C4\u20AC\u00E9"), "Western (Mac OS Roman)"},
        {cf::kStringEncodingUTF16BE, QByteArray("\x00\x41\x20\xAC", 4), QStringLiteral("A\u20AC"), "Unicode (UTF-16BE)"},
        {cf::kStringEncodingUTF16BE, QByteArray("\x00\x41\x00", 3), std::nullopt, "Unicode (UTF-16BE)"},
    };
    for (const Case &c : cases) {
        const VVPDFUnicodeMapPtr plain = VVPDFUnicodeMap::unicodeMapWithEncoding(c.encoding, nullptr);
        EXPECT_EQ(plain->stringFromData(c.bytes), c.text) << c.name;
        EXPECT_EQ(plain->description(), QString::fromUtf8(c.name));
        EXPECT_EQ(plain->map(), nullptr);
        // Zero stands for no code size, as there is no code space to take one from.
        EXPECT_EQ(plain->characterSize(), 0u);
    }
    const VVPDFUnicodeMapPtr fallback = VVPDFUnicodeMap::unicodeMap();
    EXPECT_EQ(fallback->encoding(), cf::kStringEncodingMacRoman);
    EXPECT_FALSE(fallback->source().has_value());
}

TEST(VVPDFUnicodeMapTest, readsCodesAndHexStrings)
{
    const unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        std::size_t count;
        quint64 value;
    };
    // Bytes are read big-endian, so two give 0x0102. Counts of 3, 5 and 7 give 0, while 9 reads
    // the first eight; the array has nine bytes so that this last count stays inside it.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 0x0102}, {3, 0}, {4, 0x01020304}, {5, 0}, {7, 0}, {8, 0x0102030405060708}, {9, 0x0102030405060708}};
    for (const Case &c : cases) EXPECT_EQ(VVPDFUnicodeMap::integerAtAddress(bytes, c.count), c.value) << c.count;
    // Digits of either case are taken, and the unpaired fifth one is dropped.
    EXPECT_EQ(VVPDFUnicodeMap::dataFromHex(QStringLiteral("0aFf1")), QByteArray("\x0a\xff"));
    std::vector<quint64> codes;
    // Five bytes at size 2 make two codes; the incomplete third is not reported.
    VVPDFUnicodeMap::enumerateCodePointsOfSize(2, QByteArray("\x00\x41\x00\x42\x00", 5), [&](quint64 code) { codes.push_back(code); });
    EXPECT_EQ(codes, std::vector<quint64>({0x41, 0x42}));
    QStringList seen;
    // The index runs on through brackets instead of restarting, and the flag tells a list's
    // members from strings outside it. The blank inside <0 2> is skipped, giving the byte 02.
    VVPDFUnicodeMap::enumerateHexesInString(QStringLiteral("<01> [<0 2> <03>] << /A >> <04>"),
                                            [&](std::size_t index, const QByteArray &data, bool inBrackets) {
                                                seen << QStringLiteral("%1:%2:%3").arg(index).arg(QString::fromLatin1(data.toHex())).arg(inBrackets);
                                            });
    // "<<" followed by a space counts as a hex string without digits.
    EXPECT_EQ(seen, QStringList({"0:01:0", "1:02:1", "2:03:1", "3::0", "4:04:0"}));
    EXPECT_EQ(VVPDFUnicodeMap::substringFromString(QStringLiteral("a begin x end"), QStringLiteral("begin"), QStringLiteral("end")),
              QStringLiteral(" x "));
    // The end keyword counts only after the begin keyword, so this reversed pair finds nothing.
    EXPECT_EQ(VVPDFUnicodeMap::substringFromString(QStringLiteral("end begin"), QStringLiteral("begin"), QStringLiteral("end")),
              std::nullopt);
    // The search starts at the given offset, so the b at index 1 is passed over. An offset beyond
    // the text, 9 of 4, answers -1.
    EXPECT_EQ(VVPDFUnicodeMap::rangeOfSubstring(QStringLiteral("b"), QStringLiteral("abab"), 2), 3);
    EXPECT_EQ(VVPDFUnicodeMap::rangeOfSubstring(QStringLiteral("b"), QStringLiteral("abab"), 9), -1);
}
