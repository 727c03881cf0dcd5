// The colour picker's palette without a widget: the twelve built-in colours,
// the stored palette read back equal, and every kind of unreadable data
// giving the built-in palette with a line in the log.
#include "editors/core/KesColorPalette.h"

#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "values/KesColor.h"

#include "KesLogCapture.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A preferences file in a temporary folder of its own, so no test sees another's palette. The
// folder must be declared first: the defaults take their path from it when they are initialised,
// and they are destroyed before the folder is removed.
struct KesPaletteDefaults {
    QTemporaryDir folder;
    KesDefaults defaults{folder.filePath(QStringLiteral("preferences.json"))};
};

KesColorPtr kesColorOf(const cg::Color &color) { return KesColor::colorWithNSColor(color); }

// Compares through KesColor rather than by raw components, so equality here is the one
// isEqualForAnimationTo defines. The size check comes first because the loop indexes both palettes
// by the length of the first.
bool kesSameColours(const KesColorPaletteColors &a, const KesColorPaletteColors &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!kesColorOf(a[i])->isEqualForAnimationTo(kesColorOf(b[i]).get())) return false;
    return true;
}

// A palette record by record, as the encoding lays it out.
QByteArray kesPaletteBytes(quint32 version, quint32 count, const std::vector<std::array<double, 4>> &records)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Byte order and precision are set explicitly, so each component takes eight bytes, highest
    // byte first. A palette is then 12 bytes of header and 32 bytes per record.
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // writeRawData puts down just the four letters; streaming them as a C string would add a
    // length in front and shift all that follows.
    stream.writeRawData("KPAL", 4);
    // The count is written as given and not taken from the records, which lets a test state a
    // count that does not match them.
    stream << version << count;
    for (const auto &record : records)
        for (double component : record) stream << component;
    return data;
}

} // namespace

TEST(KesColorPaletteTest, TheBuiltInPaletteIsTheTwelveColoursInOrder)
{
    const std::vector<KesColorPtr> expected = {
        KesColor::colorWithHue(0, 0, 0, 0),          KesColor::colorWithHue(0, 0, 0, 1),
        KesColor::colorWithHue(0, 0, 0.25, 1),       KesColor::colorWithHue(0, 0, 0.5, 1),
        KesColor::colorWithHue(0, 0, 0.75, 1),       KesColor::colorWithHue(0, 0, 1, 1),
        KesColor::colorWithRed(1.0, 0.157, 0.169, 1), KesColor::colorWithRed(0.976, 0.573, 0.0, 1),
        KesColor::colorWithRed(1.0, 0.82, 0.263, 1), KesColor::colorWithRed(0.431, 0.812, 0.294, 1),
        KesColor::colorWithRed(0.392, 0.757, 1.0, 1), KesColor::colorWithRed(0.867, 0.451, 0.949, 1),
    };
    const KesColorPaletteColors palette = KesColorPaletteDefaultColors();
    // Must stop the test on a mismatch, since the loop indexes the expected colours by the
    // palette's size.
    ASSERT_EQ(palette.size(), expected.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kesColorOf(palette[i])->isEqualForAnimationTo(expected[i].get())) << kesColorOf(palette[i])->description().toStdString();
    }
}

TEST(KesColorPaletteTest, AStoredPaletteReadsBackEqualByteForByte)
{
    KesPaletteDefaults store;
    KesColorPaletteColors palette = KesColorPaletteDefaultColors();
    // One colour is changed before saving. With the built-in palette unchanged, a read that failed
    // and fell back to it would look like a success.
    palette[3] = KesColor::colorWithRed(0.1, 0.2, 0.3, 0.4)->CGColor();
    KesColorPaletteSave(store.defaults, palette);
    const KesColorPaletteColors read = KesColorPaletteRead(store.defaults);
    EXPECT_TRUE(kesSameColours(read, palette));
    // Compares the encoded bytes as well, which does not depend on how isEqualForAnimationTo
    // judges two colours.
    EXPECT_EQ(KesColorPaletteEncode(read), KesColorPaletteEncode(palette));

    // The file itself, reopened.
    KesDefaults reopened(store.defaults.filePath());
    // The second KesDefaults reads the same path while the first is still alive, so the save must
    // already have reached the file.
    EXPECT_TRUE(kesSameColours(KesColorPaletteRead(reopened), palette));
}

TEST(KesColorPaletteTest, UnreadablePalettesGiveTheBuiltInOneWithALogLine)
{
    // A valid record, used to build the damaged palettes so that each has a single thing wrong
    // with it.
    const std::array<double, 4> grey = {0.5, 0.5, 0.5, 1};
    // The built-in palette is expected in every row; only the log line differs. Having nothing
    // stored, or empty data, is an ordinary state and stays silent.
    struct Case {
        const char *name;
        KesObjectPtr stored;
        bool logged;
    };
    // The cut record leaves 41 of 44 bytes, and a count of 3 with two records leaves 76 bytes
    // where 108 are announced. The 7 stands in the second record, so one bad component rejects the
    // whole palette, including the good record before it.
    const std::vector<Case> cases = {
        {"nothing stored", nullptr, false},
        {"empty data", ns::Data::data(QByteArray()), false},
        {"damaged data", ns::Data::data(QByteArrayLiteral("\x04\x0b\x73treamtyped\x81\xe8\x03")), true},
        {"not data", ns::String::string(QStringLiteral("palette")), true},
        {"no colours", ns::Data::data(kesPaletteBytes(1, 0, {})), true},
        {"an unknown version", ns::Data::data(kesPaletteBytes(2, 1, {grey})), true},
        {"a count beyond the records", ns::Data::data(kesPaletteBytes(1, 3, {grey, grey})), true},
        {"a cut record", ns::Data::data(kesPaletteBytes(1, 1, {grey}).chopped(3)), true},
        {"a component of 7", ns::Data::data(kesPaletteBytes(1, 2, {grey, {0.5, 7, 0.5, 1}})), true},
        {"a NaN component", ns::Data::data(kesPaletteBytes(1, 1, {{0.5, 0.5, NAN, 1}})), true},
        {"a negative alpha", ns::Data::data(kesPaletteBytes(1, 1, {{0.5, 0.5, 0.5, -0.1}})), true},
        {"an infinite component", ns::Data::data(kesPaletteBytes(1, 1, {{INFINITY, 0.5, 0.5, 1}})), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesPaletteDefaults store;
        // A null value leaves the key unset, which is the "nothing stored" case.
        if (c.stored) store.defaults.setObject(c.stored, KesColorPaletteDefaultsKey);
        // Capturing starts once the value is stored and just before the read, so the text checked
        // below belongs to the read.
        KesLogCapture log;
        EXPECT_TRUE(kesSameColours(KesColorPaletteRead(store.defaults), KesColorPaletteDefaultColors()));
        EXPECT_EQ(log.text().contains(QStringLiteral("built-in palette")), c.logged) << log.text().toStdString();
    }
    // One good record decodes.
    const auto one = KesColorPaletteDecode(kesPaletteBytes(1, 1, {grey}));
    // Ends the test if decoding gave nothing, because the next line dereferences the result. This
    // success also shows that the hand-built layout is the one the decoder accepts, so the
    // failures above come from their damage.
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 1u);
}
