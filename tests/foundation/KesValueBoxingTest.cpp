/*
 * Checks that geometry and timeline records survive a round trip through boxed values, that a box
 * read with the wrong reader fails in a defined way, and that movie headers are recognised. The
 * boxing tests pair each valueWith function with its reader, then hand a reader a box of another
 * kind. The media tests pass hand-built atoms to isMovie, movieUTI and qtFormatHeader, which must
 * agree on what counts as a header. No test depends on another having run.
 */
#include "foundation/KesDataMedia.h"
#include "foundation/KesValueBoxing.h"

#include "KesTestSupport.h"

#include <QtCore/QtEndian>

#include <cmath>

namespace {
// The shape of the animation subsystem's time interval.
struct Interval { double min, max; };

// Writes a big-endian length, the type, the four-byte groups and then zero bytes that the length
// does not count. With {"isom"} the body is 8 bytes, so the length field says 12 while the array
// holds 28.
QByteArray atom(const char *type, std::initializer_list<const char *> groups, int trailing = 16)
{
    QByteArray body(type, 4);
    // The explicit 4 keeps groups such as "\0\0\2\0" whole; without it the copy would stop at the
    // first zero byte.
    for (const char *g : groups) body.append(g, 4);
    QByteArray out(4, 0);
    qToBigEndian<quint32>(quint32(body.size() + 4), out.data());
    return out + body + QByteArray(trailing, 0);
}
} // namespace

TEST(KesValueBoxing, TwoDimensionalRecordsShareTheirBoxes)
{
    const ns::ValuePtr v = kes::valueWithKesVector2D({1.5, -2});
    // The vector is boxed under the point type string, which is why the scale reader can open the
    // same box.
    EXPECT_EQ(v->objCType(), "{CGPoint=dd}");
    const KesScale2D s = kes::KesScale2DValue(*v);
    EXPECT_EQ(s.x, 1.5);
    EXPECT_EQ(s.y, -2);
    EXPECT_EQ(kes::KesSize2DValue(*kes::valueWithKesSize2D({3, 4})).height, 4);
    EXPECT_EQ(kes::CGRectValue(*kes::valueWithCGRect(cg::Rect(1, 2, 3, 4))).size.width, 3);
    EXPECT_TRUE(kes::valueWithKesPoint2D({1, 2})->isEqual(kes::valueWithKesRectPoint({1, 2}).get()));
    // Sharing ends here: a point box is not read as a size, nor a size box as a point. Both
    // readers assert.
    EXPECT_KES_ASSERTION(kes::CGSizeValue(*kes::valueWithCGPoint(cg::Point(1, 2))), "Wrong type");
    EXPECT_KES_ASSERTION(kes::KesPoint2DValue(*kes::valueWithCGSize(cg::Size(1, 2))), "Wrong type");
}

TEST(KesValueBoxing, TaggedRecordsAndWrongTags)
{
    const KesPoint3D p{1, 2, 3};
    EXPECT_EQ(kes::KesPoint3DValue(*kes::valueWithKesPoint3D(p)).z, 3);
    const KesLine3D l{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(kes::KesLine3DValue(*kes::valueWithKesLine3D(l)).b.y, 5);
    const KesCurve c{{0, 0}, {1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ(kes::KesCurveValue(*kes::valueWithKesCurve(c)).controlPoint2.x, 3);
    const Interval i = kes::KesTimeIntervalValue<Interval>(*kes::valueWithKesTimeInterval(Interval{0.5, 2}));
    EXPECT_EQ(i.min, 0.5);
    EXPECT_EQ(i.max, 2);
    const KesTimelinePosition t = kes::KesTimelinePositionValue(*kes::valueWithKesTimelinePosition({3, -1}));
    EXPECT_EQ(t.timelinesAbove, 3);
    EXPECT_EQ(t.dividersAbove, -1);

    // The readers below do not assert on a foreign box. They return NaN fields, or zeros for a
    // timeline position. NaN never equals itself, so isnan is needed.
    const ns::ValuePtr rect = kes::valueWithCGRect(cg::Rect(1, 2, 3, 4));
    const KesCurve bad = kes::KesCurveValue(*rect);
    EXPECT_TRUE(std::isnan(bad.startPoint.x) && std::isnan(bad.endPoint.y));
    EXPECT_TRUE(std::isnan(kes::KesPoint3DValue(*rect).x));
    EXPECT_TRUE(std::isnan(kes::KesLine3DValue(*rect).a.z));
    const Interval null = kes::KesTimeIntervalValue<Interval>(*rect);
    EXPECT_TRUE(std::isnan(null.min) && std::isnan(null.max));
    const KesTimelinePosition zero = kes::KesTimelinePositionValue(*rect);
    EXPECT_EQ(zero.timelinesAbove, 0);
    EXPECT_EQ(zero.dividersAbove, 0);
}

TEST(KesDataMedia, MovieHeaders)
{
    // movie and uti are separate answers: "zzzz" and "wide" count as movies but have no known
    // type, so uti is empty.
    struct Case { QByteArray data; bool movie; const char *uti; };
    const Case cases[] = {
        {atom("ftyp", {"isom", "\0\0\2\0", "isom", "iso2", "avc1", "mp41"}), true, "public.mpeg-4"},
        {atom("ftyp", {"qt  ", "\0\0\2\0", "qt  "}), true, "com.apple.quicktime-movie"},
        {atom("ftyp", {"M4V ", "\0\0\0\1"}), true, "com.apple.m4v-video"},
        {atom("ftyp", {"3gp4"}), true, "public.3gpp"},
        {atom("ftyp", {"3g2a"}), true, "public.3gpp2"},
        {atom("ftyp", {"zzzz"}), true, ""},
        {atom("wide", {}), true, ""},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, ""},
        {QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), false, ""},
        {QByteArray("abc"), false, ""},
        {atom("ftyp", {"isom"}, 0), false, ""}, // the atom is the whole data: too short to trust
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.left(8).toHex().toStdString());
        EXPECT_EQ(kes::isMovie(c.data), c.movie);
        EXPECT_EQ(kes::movieUTI(c.data), QString::fromLatin1(c.uti));
    }
    // The length is 8, four bytes of length plus four of type; the sixteen trailing zeros stay out
    // of it.
    const ns::DictionaryPtr wide = kes::qtFormatHeader(atom("wide", {}));
    EXPECT_EQ(wide->count(), 2u);
    EXPECT_EQ(kes_cast<ns::Number>(wide->objectForKey(QStringLiteral("AtomeLength")))->integerValue(), 8);
    const ns::DictionaryPtr ftyp = kes::qtFormatHeader(atom("ftyp", {"isom", "\xff\xff\xff\xff", "mp41"}));
    EXPECT_EQ(kes_cast<ns::String>(ftyp->objectForKey(QStringLiteral("SubType0")))->text(), "isom");
    // Skipping leaves no gap in the numbering: mp41 is the third group but gets index 1.
    EXPECT_EQ(kes_cast<ns::String>(ftyp->objectForKey(QStringLiteral("SubType1")))->text(), "mp41"); // the non-ASCII group is skipped
    // The header claims 2147483647 bytes but only eight exist, so nothing is parsed. The literal
    // is split because "f" would otherwise be read as part of the hex escape.
    EXPECT_TRUE(kes::qtFormatHeader(QByteArray("\x7f\xff\xff\xff" "ftyp", 8))->isEmpty());
}

TEST(KesDataMedia, SmallExtensions)
{
    // A boolean and the integer 1 stay distinct inside a number box, hence "YES" here and "1"
    // below.
    EXPECT_EQ(kes::shortDescription(*ns::num(true)), "YES");
    EXPECT_EQ(kes::shortDescription(*ns::num(false)), "NO");
    EXPECT_EQ(kes::shortDescription(*ns::num(1)), "1");
    EXPECT_EQ(kes::shortDescription(*ns::num(0.5)), "0.5");
    const auto twoDecimals = [](const KesObjectPtr &o) {
        const auto n = kes_cast<ns::Number>(o);
        return n ? QString::asprintf("%.2f", n->doubleValue()) : QString();
    };
    // Equality is judged on the formatted text: 1.004 becomes "1.00" like 1.0, while 1.01 stays
    // "1.01".
    EXPECT_TRUE(kes::areObjectsFormattedEqually(twoDecimals, {ns::num(1.0), ns::num(1.004)}));
    EXPECT_FALSE(kes::areObjectsFormattedEqually(twoDecimals, {ns::num(1.0), ns::num(1.01)}));
    EXPECT_TRUE(kes::areObjectsFormattedEqually(twoDecimals, {}));
    EXPECT_TRUE(kes::areObjectsFormattedEqually(twoDecimals, {ns::str("a"), ns::str("b")})); // no text counts as empty
    EXPECT_FALSE(kes::isEventNavigator(*ns::Null::null()));
}
