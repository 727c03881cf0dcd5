// The exact stored texts of the geometry field families (shapes, scroll
// areas, scenes and the axis layouts), and that reading them back writes the
// same bytes again. The texts are the ones documents already hold, so any
// change to how a family's fields are written shows here first.

#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "KesGeometryTestSupport.h"
#include "KesTestSupport.h"
#include "platform/core/KesDynamicType.h"

#include <gtest/gtest.h>

namespace {

using SAL = KesAxisSizableLayout_AnchoredLeading;

// One object with the texts it must be stored as. The name joins the two halves: cases() builds
// the object and copies the texts from the knownTexts() entry of the same name.
struct StoredCase {
    const char *name;
    KesObjectPtr object;
    std::vector<QByteArray> texts; // root first, then what it holds by reference
};

// Builds an anchored leading layout for either axis, with a as the leading position and b as the
// dimension. The anchor is left to the factory, and the known texts show it stored as 0.
KesAxisSizableLayoutPtr sized(KesAxis axis, double a, double b)
{
    return axis == KesAxis_X ? KesAxisSizableLayoutPtr(SAL::layoutForX(kesNum(a), kesNum(b))) : SAL::layoutForY(kesNum(a), kesNum(b));
}

// The stored texts, as written before the families moved to their field tables.
const std::vector<std::pair<const char *, std::vector<QByteArray>>> &knownTexts()
{
    // Records stand in the order the encoder emits them, root first as id0. Ids are handed out as
    // references are met, but waiting records are written last met first. In "paging both ways"
    // the root meets id1 to id4, so id4 comes next; it refers to a new id5, which follows at once,
    // and then come id3, id2 and id1. Reordering the reference fields of a class would therefore
    // change the ids and the order of the records too.
    static const std::vector<std::pair<const char *, std::vector<QByteArray>>> texts = {
        {"oval with its defaults",
         {
             R"({"#c":"KesGeometryOval","#r":"id0","z":0.0,"rotationX":0.0,"rotationY":0.0,"rotationZ":0.0,"scale":1.0,"layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"}})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"open animated arc",
         {
             R"({"#c":"KesGeometryOval","#r":"id0","z":3.0,"rotationX":0.0,"rotationY":0.0,"rotationZ":45.0,"scale":2.0,"layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"},"startAngle":{"#r":"id3"},"endAngle":200.0,"isClosed":false})",
             R"({"#c":"KesValueProvider_Keyframed","#r":"id3","type":1,"values":[10.0,90.0],"timingFunctions":[{"#c":"KesTimingFunction_Linear"}],"times":[0.0,1.0],"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"rounded rectangle with its defaults",
         {
             R"({"#c":"KesGeometryRoundRect","#r":"id0","z":0.0,"rotationX":0.0,"rotationY":0.0,"rotationZ":0.0,"scale":1.0,"layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"}})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"continuous corners on two sides",
         {
             R"({"#c":"KesGeometryRoundRect","#r":"id0","z":0.0,"rotationX":0.0,"rotationY":0.0,"rotationZ":0.0,"scale":1.0,"layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"},"cornerRadius":{"#r":"id3"},"roundedCorners":9,"cornerKind":1})",
             R"({"#c":"KesValueProvider_Keyframed","#r":"id3","type":1,"values":[4.0,12.0],"timingFunctions":[{"#c":"KesTimingFunction_Linear"}],"times":[0.0,1.0],"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"hexagon",
         {
             R"({"#c":"KesGeometryPolygon","#r":"id0","layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"},"numberOfSides":6})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"star",
         {
             R"({"#c":"KesGeometryStar","#r":"id0","z":1.0,"layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"},"numberOfSides":7,"innerRadiusRatio":0.30000001192092896})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"vertical scroll area",
         {
             R"({"#c":"KesGeometryScrollRect","#r":"id0","layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"},"scrollY":{"#r":"id3"}})",
             R"({"#c":"KesAxisScrollWithDimension","#r":"id3","axis":2,"offset":40.0,"dimension":600.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"paging both ways",
         {
             R"({"#c":"KesGeometryScrollRect","#r":"id0","layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"},"scrollX":{"#r":"id3"},"scrollY":{"#r":"id4"}})",
             R"({"#c":"KesAxisScrollWithPaging","#r":"id4","axis":2,"page":{"#r":"id5"},"pageCount":3})",
             R"({"#c":"KesValueProvider_Keyframed","#r":"id5","type":1,"values":[0.0,2.0],"timingFunctions":[{"#c":"KesTimingFunction_Linear"}],"times":[0.0,1.0],"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})",
             R"({"#c":"KesAxisScrollWithPaging","#r":"id3","axis":1,"page":2.0,"pageCount":4})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
             R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":0.0,"leadingPosition":10.0,"dimension":120.0})",
         }},
        {"scene with perspective",
         {
             R"({"#c":"KesGeometryScene","#r":"id0","x":1000.0,"y":2000.0,"width":375.0,"height":812.0,"perspective":{"#r":"id1"}})",
             R"({"#c":"KesPerspective","#r":"id1","vanishingPointX":0.5,"vanishingPointY":0.5,"fieldOfView":20.0})",
         }},
        {"scene without perspective",
         {
             R"({"#c":"KesGeometryScene","#r":"id0","x":-5.0,"y":7.5,"width":320.0,"height":0.05000000074505806})",
         }},
        {"perspective",
         {
             R"({"#c":"KesPerspective","#r":"id0","vanishingPointX":0.25,"vanishingPointY":{"#r":"id1"},"fieldOfView":30.0})",
             R"({"#c":"KesValueProvider_Keyframed","#r":"id1","type":1,"values":[0.5,1.0],"timingFunctions":[{"#c":"KesTimingFunction_Linear"}],"times":[0.0,1.0],"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})",
         }},
        {"anchored trailing layout",
         {
             R"({"#c":"KesAxisSizableLayout_AnchoredTrailing","#r":"id0","axis":1,"anchor":1.0,"trailingPosition":12.0,"dimension":0.05000000074505806})",
         }},
        {"fixed margins",
         {
             R"({"#c":"KesAxisSizableLayout_FixedMargins","#r":"id0","axis":2,"anchor":0.5,"leadingMargin":8.0,"trailingMargin":{"#r":"id1"}})",
             R"({"#c":"KesValueProvider_Keyframed","#r":"id1","type":1,"values":[8.0,16.0],"timingFunctions":[{"#c":"KesTimingFunction_Linear"}],"times":[0.0,1.0],"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})",
         }},
        {"floating position",
         {
             R"({"#c":"KesAxisSizableLayout_FloatingPosition","#r":"id0","axis":1,"anchor":0.5,"relativePosition":0.25,"dimension":40.0})",
         }},
        {"proportional resizing",
         {
             R"({"#c":"KesAxisSizableLayout_ProportionalResizing","#r":"id0","axis":2,"anchor":0.0,"relativePosition":0.10000000149011612,"relativeDimension":0.800000011920929})",
         }},
        {"point layout, leading",
         {
             R"({"#c":"KesAxisPointLayout_AnchoredLeading","#r":"id0","axis":1,"leadingPosition":15.0})",
         }},
        {"point layout, trailing",
         {
             R"({"#c":"KesAxisPointLayout_AnchoredTrailing","#r":"id0","axis":2,"trailingPosition":{"#r":"id1"}})",
             R"({"#c":"KesValueProvider_Keyframed","#r":"id1","type":1,"values":[1.0,2.0],"timingFunctions":[{"#c":"KesTimingFunction_Linear"}],"times":[0.0,1.0],"selectedKeyframeIndexes":{"#c":"NSIndexSet","indexes":[]},"selectedTimingFunctionIndexes":{"#c":"NSIndexSet","indexes":[]}})",
         }},
        {"point layout, floating",
         {
             R"({"#c":"KesAxisPointLayout_FloatingPosition","#r":"id0","axis":1,"relativePosition":0.5})",
         }},
    };
    return texts;
}

// Builds one object for each known text, then fills in the texts by name. An object whose name has
// no entry keeps an empty list, which the round-trip test treats as a failure. A new case needs an
// entry in both places under exactly the same name.
std::vector<StoredCase> cases()
{
    // Each call makes a new layout, so no two objects in the list share one. Position 10 with
    // width 120, and 20 with height 80, recur in the known texts.
    const auto x = [] { return sized(KesAxis_X, 10, 120); };
    const auto y = [] { return sized(KesAxis_Y, 20, 80); };
    const auto n = [](double v) { return kesNum(v); };
    std::vector<StoredCase> list;
    // After the layouts come z, the rotations about x, y and z, the scale, the start and end
    // angles and the closed flag. The oval writes the first five even at their defaults, while a
    // start of 0, an end of 360 and closed leave no keys.
    list.push_back({"oval with its defaults",
                    std::make_shared<KesGeometryOval>(x(), y(), n(0), n(0), n(0), n(0), n(1), n(0), n(360), true),
                    {}});
    // The constant end angle of 200 is written in place, but the keyframed start angle becomes a
    // record of its own, referred to as id3.
    list.push_back({"open animated arc",
                    std::make_shared<KesGeometryOval>(x(), y(), n(3), n(0), n(0), n(45), n(2), keyframed(10, 90), n(200), false),
                    {}});
    // Radius 0, all corners and the circular kind are defaults and leave no keys, so the root text
    // differs from that of the default oval only in its class name.
    list.push_back({"rounded rectangle with its defaults",
                    std::make_shared<KesGeometryRoundRect>(x(), y(), n(0), n(0), n(0), n(0), n(1), n(0), KesRoundedCorners_All, KesCornerKind_Circular),
                    {}});
    // Top left is 1 and bottom right is 8, so roundedCorners is stored as 9.
    list.push_back({"continuous corners on two sides",
                    std::make_shared<KesGeometryRoundRect>(x(), y(), n(0), n(0), n(0), n(0), n(1), keyframed(4, 12),
                                                           KesRoundedCorners_TopLeft | KesRoundedCorners_BottomRight, KesCornerKind_Continuous),
                    {}});
    // Unlike the oval and the rounded rectangle, a polygon leaves out transform values that are at
    // their defaults. The star below does the same, but its z of 1 is not the default and so is
    // written.
    list.push_back({"hexagon", std::make_shared<KesGeometryPolygon>(x(), y(), n(0), n(0), n(0), n(0), n(1), 6), {}});
    // 0.3 is rounded to single precision and written with the digits of a double, hence
    // 0.30000001192092896 in the known text. The 0.05, 0.1 and 0.8 of later cases change in the
    // same way.
    list.push_back({"star", std::make_shared<KesGeometryStar>(x(), y(), n(1), n(0), n(0), n(0), n(1), 7, n(0.3)), {}});
    // The null horizontal scroll leaves no scrollX key. The factory takes the height before the
    // offset, while the record holds the offset of 40 before the dimension of 600.
    list.push_back({"vertical scroll area",
                    std::make_shared<KesGeometryScrollRect>(x(), y(), n(0), n(0), n(0), n(0), n(1), nullptr,
                                                            KesAxisScrollWithDimension::scrollWithHeight(n(600), n(40))),
                    {}});
    // The factories take the page count first and the page second. The constant page 2 stays
    // inside its record; the page keyframed from 0 to 2 gets its own record, which is reached
    // through the vertical scroll and not from the root.
    list.push_back({"paging both ways",
                    std::make_shared<KesGeometryScrollRect>(x(), y(), n(0), n(0), n(0), n(0), n(1),
                                                            KesAxisScrollWithPaging::scrollWithHorizontalPageCount(4, n(2)),
                                                            KesAxisScrollWithPaging::scrollWithVerticalPageCount(3, keyframed(0, 2))),
                    {}});
    // No perspective is passed, yet the text holds one with its vanishing point at (0.5, 0.5) and
    // a field of view of 20, because the factory supplies it.
    list.push_back({"scene with perspective", KesGeometryScene::geometrySceneWithX(1000, 2000, 375, 812), {}});
    // With the perspective replaced by null, both the key and the second record disappear.
    list.push_back({"scene without perspective", KesGeometryScene::geometrySceneWithX(-5, 7.5, 320, 0.05)->replacingPerspective(nullptr), {}});
    list.push_back({"perspective", KesPerspective::perspectiveWithVanishingPointX(n(0.25), keyframed(0.5, 1), n(30)), {}});
    list.push_back({"anchored trailing layout",
                    std::make_shared<KesAxisSizableLayout_AnchoredTrailing>(KesAxis_X, n(1), n(12), n(0.05)), {}});
    list.push_back({"fixed margins", std::make_shared<KesAxisSizableLayout_FixedMargins>(KesAxis_Y, n(0.5), n(8), keyframed(8, 16)), {}});
    list.push_back({"floating position", std::make_shared<KesAxisSizableLayout_FloatingPosition>(KesAxis_X, n(0.5), n(0.25), n(40)), {}});
    list.push_back(
        {"proportional resizing", std::make_shared<KesAxisSizableLayout_ProportionalResizing>(KesAxis_Y, n(0), n(0.1), n(0.8)), {}});
    list.push_back({"point layout, leading", KesAxisPointLayout_AnchoredLeading::layoutForX(n(15)), {}});
    list.push_back({"point layout, trailing", std::make_shared<KesAxisPointLayout_AnchoredTrailing>(KesAxis_Y, keyframed(1, 2)), {}});
    list.push_back({"point layout, floating", std::make_shared<KesAxisPointLayout_FloatingPosition>(KesAxis_X, n(0.5)), {}});
    // The names are compared as text, because the pointers come from separate literals and need
    // not be equal.
    for (StoredCase &c : list)
        for (const auto &[name, texts] : knownTexts())
            if (QLatin1String(name) == QLatin1String(c.name)) c.texts = texts;
    return list;
}

// Joins the records with a line break after each, so one comparison covers their number and order
// as well as their content.
QString shown(const std::vector<QByteArray> &texts)
{
    QString all;
    for (const QByteArray &t : texts) all += QString::fromUtf8(t) + QLatin1Char('\n');
    return all;
}

} // namespace

// Encodes each case, compares it with its known text, decodes it and encodes the result again. The
// second text is compared with the first, not with the known one, so a change in how a field is
// written and a loss on reading fail at separate checks.
TEST(KesGeometryStoredForms, EveryFamilyWritesItsKnownTextAndReadsBackToTheSameBytes)
{
    KesRegisterGeometryClasses();
    for (const StoredCase &c : cases()) {
        SCOPED_TRACE(c.name);
        KesError error;
        const std::vector<QByteArray> first = kesEncodeStored(c.object, &error);
        // Encoding must yield at least the root record. A failed ASSERT ends the whole test, so
        // the cases after it don't run.
        ASSERT_FALSE(first.empty()) << error.message.toStdString();
        // Fails when no known text has this name, for example after only one of the two names was
        // changed.
        ASSERT_FALSE(c.texts.empty());
        EXPECT_EQ(shown(first), shown(c.texts));
        const ns::ArrayPtr read = kesDecodeStored(first, &error);
        ASSERT_TRUE(read) << error.message.toStdString();
        const std::vector<QByteArray> second = kesEncodeStored(read->objectAtIndex(0), &error);
        EXPECT_EQ(shown(second), shown(first));
    }
}

// A resizable geometry reads each sized kind of layout back as that kind
// (the kinds are told apart by their exact classes), and refuses a point
// layout where a sized one belongs.
TEST(KesGeometryStoredForms, ResizableGeometriesReadEverySizedKindAsItself)
{
    KesRegisterGeometryClasses();
    const auto n = [](double v) { return kesNum(v); };
    struct Kind {
        const char *name;
        KesAxisSizableLayoutPtr layout;
        bool refused; // the point layout of the same name reads, and the geometry refuses it
    };
    // The layouts here are all on the X axis, while the oval's other layout is on Y. The axis
    // number can then pick out the one record to alter below.
    const Kind kinds[] = {
        {"anchored leading", sized(KesAxis_X, 10, 120), true},
        {"anchored trailing", std::make_shared<KesAxisSizableLayout_AnchoredTrailing>(KesAxis_X, n(1), n(12), n(30)), true},
        {"fixed margins", std::make_shared<KesAxisSizableLayout_FixedMargins>(KesAxis_X, n(0.5), n(8), n(16)), false},
        {"floating position", std::make_shared<KesAxisSizableLayout_FloatingPosition>(KesAxis_X, n(0.5), n(0.25), n(40)), true},
        {"proportional resizing", std::make_shared<KesAxisSizableLayout_ProportionalResizing>(KesAxis_X, n(0), n(0.1), n(0.8)), false},
    };
    for (const auto &[name, layout, refused] : kinds) {
        SCOPED_TRACE(name);
        const auto oval = std::make_shared<KesGeometryOval>(layout, sized(KesAxis_Y, 20, 80), n(0), n(0), n(0), n(0), n(1), n(0), n(360), true);
        KesError error;
        const std::vector<QByteArray> texts = kesEncodeStored(oval, &error);
        ASSERT_FALSE(texts.empty()) << error.message.toStdString();
        const ns::ArrayPtr read = kesDecodeStored(texts, &error);
        ASSERT_TRUE(read) << error.message.toStdString();
        const auto back = kes_cast<KesGeometryOval>(read->objectAtIndex(0));
        ASSERT_TRUE(back && back->layoutX() && back->layoutY());
        // Compares the classes of the objects themselves. Both pointers have the sized base type,
        // which says nothing about the kind behind it.
        EXPECT_EQ(KesDynamicType(back->layoutX()), KesDynamicType(layout));
        EXPECT_EQ(KesDynamicType(back->layoutY()), typeid(SAL));
        EXPECT_EQ(shown(kesEncodeStored(back, &error)), shown(texts));

        // The same stored layout under a point layout's class is refused, not read as a sized one.
        std::vector<QByteArray> pointed = texts;
        // Only one record matches: the oval has no axis key and layoutY has axis 2. The rename
        // leaves the other keys in place, so an anchored leading record keeps its anchor and
        // dimension but names a point class. It works on a copy, and texts stays as encoded.
        for (QByteArray &text : pointed)
            if (text.contains("\"axis\":1")) text.replace("KesAxisSizableLayout_", "KesAxisPointLayout_");
        KesError refusal;
        EXPECT_FALSE(kesDecodeStored(pointed, &refusal));
        // Kinds without a point twin are refused as unknown classes.
        const QString expected = refused ? QStringLiteral("The \"layoutX\" of a resizable geometry is not a sized layout on its axis")
                                         : QStringLiteral("Unknown class KesAxisPointLayout_");
        // Only the start is compared, because the unknown-class message goes on with the rest of
        // the name, such as FixedMargins, which the rename left in place.
        EXPECT_TRUE(refusal.message.startsWith(expected)) << refusal.message.toStdString();
    }
}

// Layout numbers beyond the single-precision range that the coder writes
// are refused: positions and anchors at ±DBL_MAX overflow as soon as a
// layout adds or subtracts them. At the edge of the range they are read.
TEST(KesGeometryStoredForms, LayoutNumbersBeyondTheStoredRangeAreRefused)
{
    KesRegisterGeometryClasses();
    const QByteArray oval = R"({"#c":"KesGeometryOval","#r":"id0","z":0.0,"rotationX":0.0,"rotationY":0.0,"rotationZ":0.0,"scale":1.0,"layoutX":{"#r":"id1"},"layoutY":{"#r":"id2"}})";
    // The two numbers are spliced in as raw text, so a case can pass exact digits or a whole
    // object such as the long form. The oval, the dimension of 120 and the second layout stay the
    // same, which leaves the spliced values as the difference between a text that reads and one
    // that is refused.
    const auto layouts = [&](const char *anchor, const char *position) {
        return std::vector<QByteArray>{
            oval,
            QByteArray(R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id1","axis":1,"anchor":)") + anchor + R"(,"leadingPosition":)" +
                position + R"(,"dimension":120.0})",
            R"({"#c":"KesAxisSizableLayout_AnchoredLeading","#r":"id2","axis":2,"anchor":0.0,"leadingPosition":20.0,"dimension":80.0})",
        };
    };
    struct Case {
        const char *name, *anchor, *position;
        bool read;
    };
    // 3.4028234663852886e38 is the largest single-precision value, so the first case sits exactly
    // on the limit with both signs. 1.7976931348623157e308 and −1e300 are finite doubles, so their
    // range is what gets them refused, not a failure to parse them. The last case holds the long
    // form to the same limit.
    const Case cases[] = {
        {"at the edge of the range", "3.4028234663852886e38", "-3.4028234663852886e38", true},
        {"anchor at the largest double", "1.7976931348623157e308", "10.0", false},
        {"anchor at the most negative double", "-1.7976931348623157e308", "10.0", false},
        {"position at the largest double", "0.0", "1.7976931348623157e308", false},
        {"position in long form beyond the range", "0.0", R"({"#n":-1e300})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesError error;
        const ns::ArrayPtr read = kesDecodeStored(layouts(c.anchor, c.position), &error);
        EXPECT_EQ(read != nullptr, c.read) << error.message.toStdString();
        if (!c.read) {
            // The message has to name the limit, so a refusal for another reason, such as a
            // malformed record, doesn't pass.
            EXPECT_TRUE(error.message.contains(QStringLiteral("3.4e38"))) << error.message.toStdString();
        }
    }
}
