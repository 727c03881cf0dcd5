/*
 * Checks how resizing attributes translate between axis terms and layer attribute names, how a
 * toggle splits into an axis and a flexible part, and how a selection of layouts condenses into
 * one configuration. For the last, a Kind is wrapped in a TestLayout, the layouts go to
 * configurationForLayoutsX as one list for X and one for Y, and flexibility, attribute names and
 * titles are read back. The tests share only constants, so their order does not matter.
 */
#include "KesTestSupport.h"
#include "geometry/KesResizingConfiguration.h"

#include <gtest/gtest.h>

namespace {

// The eight layout kinds as the inspector sees them: fundamental attributes and flexibilities.
struct Kind {
    KesAxisAttribute a1, a2;
    // TestLayout returns these flags as they are and derives nothing from the attributes, so a new
    // Kind must keep both in step by hand: kFixedMargins fixes the two margins, which leaves the
    // dimension as its one flexible part.
    bool leading, dimension, trailing;
};
// Has no second attribute, yet the "point layout" case below still expects "width" and "Width" for
// the second field.
constexpr Kind kPointLeading{KesAxisAttribute_LeadingPosition, KesAxisAttribute_NoAttribute, false, false, true};
constexpr Kind kSizedLeading{KesAxisAttribute_LeadingPosition, KesAxisAttribute_Dimension, false, false, true};
constexpr Kind kSizedFloating{KesAxisAttribute_RelativePosition, KesAxisAttribute_Dimension, true, false, true};
constexpr Kind kFixedMargins{KesAxisAttribute_LeadingMargin, KesAxisAttribute_TrailingMargin, false, true, false};
constexpr Kind kProportional{KesAxisAttribute_RelativePosition, KesAxisAttribute_RelativeDimension, true, true, true};

class TestLayout final : public KesAxisLayout {
public:
    TestLayout(KesAxis axis, Kind kind) : KesAxisLayout(axis), m_kind(kind) {}
    KesAxisAttribute fundamentalAttribute1() const override { return m_kind.a1; }
    KesAxisAttribute fundamentalAttribute2() const override { return m_kind.a2; }
    bool isLeadingFlexible() const override { return m_kind.leading; }
    bool isDimensionFlexible() const override { return m_kind.dimension; }
    bool isTrailingFlexible() const override { return m_kind.trailing; }

private:
    Kind m_kind;
};

KesAxisLayoutPtr layout(KesAxis axis, Kind kind) { return std::make_shared<TestLayout>(axis, kind); }

} // namespace

TEST(KesAxisAttribute, NamesAndLookups)
{
    EXPECT_EQ(KesAxisAttributeFromLayerAttribute("anchorY"), KesAxisAttribute_Anchor);
    EXPECT_EQ(KesAxisAttributeFromLayerAttribute("bottomMargin"), KesAxisAttribute_TrailingMargin);
    // "left" and "top" give the same attribute because this lookup drops the axis;
    // KesAxisFromLayerAttribute supplies the other half.
    EXPECT_EQ(KesAxisAttributeFromLayerAttribute("left"), KesAxisAttribute_LeadingPosition);
    EXPECT_EQ(KesAxisAttributeFromLayerAttribute("top"), KesAxisAttribute_LeadingPosition);
    EXPECT_EQ(KesAxisAttributeFromLayerAttribute("opacity"), KesAxisAttribute_NoAttribute);
    EXPECT_EQ(KesAxisFromLayerAttribute("widthRelative"), KesAxis_X);
    EXPECT_EQ(KesAxisFromLayerAttribute("topMargin"), KesAxis_Y);
    EXPECT_EQ(KesAxisFromLayerAttribute("opacity"), KesAxis_None);
    // Round trip over 8 attributes and 2 axes: each of the 16 names must lead back to the pair it
    // came from, so no two pairs may share a name.
    for (long a = 1; a <= 8; ++a)
        for (KesAxis axis : {KesAxis_X, KesAxis_Y}) {
            const QString name = KesLayerAttributeFromAxisAttribute(static_cast<KesAxisAttribute>(a), axis);
            EXPECT_EQ(KesAxisAttributeFromLayerAttribute(name), a) << name.toStdString();
            EXPECT_EQ(KesAxisFromLayerAttribute(name), axis) << name.toStdString();
        }
    // A value outside the enum yields placeholder text here instead of an assertion, so
    // descriptions can be built from bad values.
    EXPECT_EQ(NSStringFromKesAxisAttribute(static_cast<KesAxisAttribute>(9)), "<attribute?>");
    EXPECT_EQ(NSStringFromKesAxisAttribute(KesAxisAttribute_RelativeDimension), "RelativeDimension");
    EXPECT_EQ(NSStringFromKesAxis(static_cast<KesAxis>(5)), "<axis?>");
    EXPECT_EQ(NSStringFromKesAxis(KesAxis_Y), "axis Y");
    // An out-of-range axis gives a null string, whereas the explicit NoAttribute and None values
    // below raise assertions.
    EXPECT_TRUE(KesLayerAttributeFromAxisAttribute(KesAxisAttribute_Anchor, static_cast<KesAxis>(3)).isNull());
    EXPECT_KES_ASSERTION(KesLayerAttributeFromAxisAttribute(KesAxisAttribute_NoAttribute, KesAxis_X), "attribute: Unexpected enum");
    EXPECT_KES_ASSERTION(KesLayerAttributeFromAxisAttribute(KesAxisAttribute_Anchor, KesAxis_None), "axis: Unexpected enum");
    // The axis is checked while the layout is constructed, so no layout without an axis reaches a
    // configuration.
    EXPECT_KES_ASSERTION(TestLayout(KesAxis_None, kSizedLeading), "X or Y");
}

TEST(KesResizingToggle, AxesAndPins)
{
    // Toggles 1 to 4 are the edges, X before Y and leading before trailing; 5 and 6 are the
    // dimensions. 0 and 7 lie on either side of that range and must answer no axis and no part.
    struct Case { long toggle; KesAxis axis; bool leading, dimension, trailing; } cases[] = {
        {0, KesAxis_None, false, false, false}, {1, KesAxis_X, true, false, false}, {2, KesAxis_X, false, false, true},
        {3, KesAxis_Y, true, false, false},     {4, KesAxis_Y, false, false, true}, {5, KesAxis_X, false, true, false},
        {6, KesAxis_Y, false, true, false},     {7, KesAxis_None, false, false, false},
    };
    for (const auto &c : cases) {
        const auto t = static_cast<KesResizingToggle>(c.toggle);
        EXPECT_EQ(KesResizingToggleGetAxis(t), c.axis) << c.toggle;
        EXPECT_EQ(KesResizingToggleIsLeading(t), c.leading) << c.toggle;
        EXPECT_EQ(KesResizingToggleIsDimension(t), c.dimension) << c.toggle;
        EXPECT_EQ(KesResizingToggleIsTrailing(t), c.trailing) << c.toggle;
    }
}

TEST(KesResizingConfiguration, EmptySelection)
{
    const auto c = KesResizingConfiguration::configurationForLayoutsX({}, {});
    // -1 means there is no layout on the toggle's axis, which differs from 0, where layouts exist
    // but none is flexible.
    for (long t = 0; t <= 7; ++t) EXPECT_EQ(c->isFlexible(static_cast<KesResizingToggle>(t)), -1);
    // With no layouts there is nothing to agree on, so consistency is false rather than vacuously
    // true.
    EXPECT_FALSE(c->hasConsistentX1() || c->hasConsistentX2() || c->hasConsistentY1() || c->hasConsistentY2());
    EXPECT_TRUE(c->titleX1().isNull());
    EXPECT_FALSE(c->isPercentualY2() || c->isAlwaysPositiveX2());
}

TEST(KesResizingConfiguration, SummarisesTheSelectionsLayouts)
{
    struct Case {
        const char *name;
        std::vector<Kind> kinds;
        KesAxis axis;
        // 0 means no layout is flexible in that part, 1 all of them, 2 a mixture. In "leading and
        // floating" the leading flags are false and true, giving 2, the trailing flags are both
        // true, giving 1, and the dimension flags are both false, giving 0.
        KesTriState leading, trailing, dimension;
        // A null pointer stands for a null string, expected when the layouts disagree:
        // LeadingPosition against RelativePosition leaves no first attribute, while the shared
        // Dimension still gives "width".
        const char *attribute1, *title1, *attribute2, *title2;
        bool percentual1, percentual2, positive2;
    } cases[] = {
        {"sized leading", {kSizedLeading}, KesAxis_X, 0, 1, 0, "left", "Left", "width", "Width", false, false, true},
        {"leading and floating", {kSizedLeading, kSizedFloating}, KesAxis_X, 2, 1, 0, nullptr, nullptr, "width", "Width", false, false, true},
        {"fixed margins", {kFixedMargins}, KesAxis_Y, 0, 0, 1, "topMargin", "Top", "bottomMargin", "Bottom", false, false, false},
        {"proportional", {kProportional}, KesAxis_X, 1, 1, 1, "leftRelative", "Left", "widthRelative", "Width", true, true, true},
        {"point layout", {kPointLeading}, KesAxis_X, 0, 1, 0, "left", "Left", "width", "Width", false, false, true},
    };
    for (const auto &c : cases) {
        KesResizingConfiguration::Layouts layouts;
        for (const Kind &k : c.kinds) layouts.push_back(layout(c.axis, k));
        // The layouts fill one axis and the other list stays empty, which is why the toggle of the
        // opposite axis must read -1 further down.
        const auto config = c.axis == KesAxis_X ? KesResizingConfiguration::configurationForLayoutsX(layouts, {})
                                                : KesResizingConfiguration::configurationForLayoutsX({}, layouts);
        const bool x = c.axis == KesAxis_X;
        EXPECT_EQ(config->isFlexible(x ? KesResizingToggle_Left : KesResizingToggle_Top), c.leading) << c.name;
        EXPECT_EQ(config->isFlexible(x ? KesResizingToggle_Right : KesResizingToggle_Bottom), c.trailing) << c.name;
        EXPECT_EQ(config->isFlexible(x ? KesResizingToggle_Width : KesResizingToggle_Height), c.dimension) << c.name;
        EXPECT_EQ(config->isFlexible(x ? KesResizingToggle_Top : KesResizingToggle_Left), -1) << c.name;
        const QString a1 = x ? config->attributeX1() : config->attributeY1();
        const QString a2 = x ? config->attributeX2() : config->attributeY2();
        EXPECT_EQ(a1, c.attribute1 ? QString(c.attribute1) : QString()) << c.name;
        // Qt compares a null QString equal to an empty one, so the equality above cannot tell them
        // apart and nullness needs its own check.
        EXPECT_EQ(a1.isNull(), c.attribute1 == nullptr) << c.name;
        EXPECT_EQ(a2, QString(c.attribute2)) << c.name;
        EXPECT_EQ(x ? config->titleX1() : config->titleY1(), c.title1 ? QString(c.title1) : QString()) << c.name;
        EXPECT_EQ(x ? config->titleX2() : config->titleY2(), QString(c.title2)) << c.name;
        EXPECT_EQ(x ? config->isPercentualX1() : config->isPercentualY1(), c.percentual1) << c.name;
        EXPECT_EQ(x ? config->isPercentualX2() : config->isPercentualY2(), c.percentual2) << c.name;
        // True where the second attribute is a width, relative or not, and false for the bottom
        // margin.
        EXPECT_EQ(x ? config->isAlwaysPositiveX2() : config->isAlwaysPositiveY2(), c.positive2) << c.name;
    }
    // anchorX belongs to the layout attributes but has no title, so it answers null just like the
    // unrelated opacity.
    EXPECT_TRUE(KesResizingConfiguration::titleForAttribute("anchorX").isNull());
    EXPECT_TRUE(KesResizingConfiguration::titleForAttribute("opacity").isNull());
}
