/*
 * Checks the arithmetic of one-axis layouts: values read in a given parent size, edits by
 * attribute, conversions between kinds, pin toggles, reduction to a point, and the assertions
 * raised on bad calls. The tests build immutable-style layouts through two small factories, hand
 * them a test context carrying the parent dimension and the time, and compare numbers or provider
 * pointers. Value and edit tests run from tables of hand-computed results, while conversion tests
 * pair each sized kind with each converter and demand an unchanged frame. Pointer comparisons
 * matter as much as numbers here, because they tell a provider that was passed over from one that
 * was duplicated or computed anew.
 */
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"

#include "KesGeometryTestSupport.h"
#include "KesTestSupport.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "platform/core/NSCollections.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

using AL = KesAxisSizableLayout_AnchoredLeading;
using AT = KesAxisSizableLayout_AnchoredTrailing;
using FM = KesAxisSizableLayout_FixedMargins;
using FP = KesAxisSizableLayout_FloatingPosition;
using PR = KesAxisSizableLayout_ProportionalResizing;
using PAL = KesAxisPointLayout_AnchoredLeading;
using PAT = KesAxisPointLayout_AnchoredTrailing;
using PFP = KesAxisPointLayout_FloatingPosition;

// What first and second mean depends on K: position and dimension for AL and AT, the two margins
// for FM, a relative position and a dimension for FP, and two fractions of the parent for PR.
template <class K>
KesAxisSizableLayoutPtr sized(double first, double second, double anchor, KesAxis axis = KesAxis_X)
{
    // The constructor takes the anchor before the two values, whereas this helper takes it last.
    // All are plain doubles on the way in, so swapping them would compile and only change the
    // results.
    return std::make_shared<K>(axis, kesNum(anchor), kesNum(first), kesNum(second));
}
// A point layout stores one value and takes no anchor: a distance from an edge for PAL and PAT, a
// fraction of the parent for PFP.
template <class K>
KesAxisPointLayoutPtr point(double value, KesAxis axis = KesAxis_X)
{
    return std::make_shared<K>(axis, kesNum(value));
}

// Builds a fresh context for each call, so no time or list of known layouts carries over from one
// reading to the next.
double valueOf(const KesAxisLayoutPtr &layout, KesAxisAttribute attribute, double parent)
{
    KesLayoutTestContext context(parent);
    return layout->valueForAxisAttribute(attribute, context);
}

using A = KesAxisAttribute;
// Positions refer to the anchor point, margins to the edges of the frame. With AL at 10, dimension
// 100, anchor 0 and a parent of 300, kTP is 300 - 10 = 290 while kTM is 300 - 10 - 100 = 190.
constexpr A kNo = KesAxisAttribute_NoAttribute, kLP = KesAxisAttribute_LeadingPosition, kTP = KesAxisAttribute_TrailingPosition,
            kRP = KesAxisAttribute_RelativePosition, kD = KesAxisAttribute_Dimension, kRD = KesAxisAttribute_RelativeDimension,
            kLM = KesAxisAttribute_LeadingMargin, kTM = KesAxisAttribute_TrailingMargin, kAn = KesAxisAttribute_Anchor;

// One reading: the attribute of the layout in a parent of that dimension, and the number it must
// give.
struct ValueCase {
    const char *name;
    KesAxisLayoutPtr layout;
    double parent;
    A attribute;
    double expected;
};

// Each sized kind keeps one layout for its rows, so the rows of a kind must agree with each other
// as well as with the expected numbers.
TEST(KesAxisLayoutValues, EveryAttributeOfEveryKind)
{
    const auto al = sized<AL>(10, 100, 0), at = sized<AT>(20, 50, 1), fm = sized<FM>(10, 20, 0.5), fp = sized<FP>(0.5, 40, 0.5),
               pr = sized<PR>(0.25, 0.5, 0.5);
    // For FM the dimension is what the margins leave, 100 - 10 - 20 = 70, and the anchor point
    // lies at 10 + 0.5 * 70 = 45. In a parent of 20 the remainder would be -10; the dimension
    // stops at 0 and the anchor point falls on the leading margin, 10. For PR in 400 the dimension
    // is 0.5 * 400 = 200 and the leading margin 0.25 * 400 - 0.5 * 200 = 0.
    const ValueCase cases[] = {
        {"AL", al, 300, kNo, 0}, {"AL", al, 300, kLP, 10}, {"AL", al, 300, kLM, 10}, {"AL", al, 300, kTM, 190}, {"AL", al, 300, kTP, 290},
        {"AL", al, 300, kRP, 10.0 / 300}, {"AL", al, 300, kRD, 100.0 / 300}, {"AL", al, 300, kD, 100}, {"AL", al, 300, kAn, 0},
        {"AT", at, 200, kLP, 180}, {"AT", at, 200, kLM, 130}, {"AT", at, 200, kTM, 20}, {"AT", at, 200, kRP, 0.9}, {"AT", at, 200, kTP, 20},
        {"AT", at, 200, kD, 50}, {"AT", at, 200, kRD, 0.25}, {"AT", at, 200, kAn, 1},
        {"FM", fm, 100, kD, 70}, {"FM", fm, 100, kLP, 45}, {"FM", fm, 100, kTP, 55}, {"FM", fm, 100, kLM, 10}, {"FM", fm, 100, kTM, 20},
        {"FM", fm, 100, kRP, 0.45}, {"FM", fm, 100, kRD, 0.7}, {"FM", fm, 20, kD, 0}, {"FM", fm, 20, kLP, 10},
        {"FP", fp, 200, kLP, 100}, {"FP", fp, 200, kLM, 80}, {"FP", fp, 200, kTM, 80}, {"FP", fp, 200, kTP, 100}, {"FP", fp, 200, kRP, 0.5},
        {"FP", fp, 200, kRD, 0.2}, {"FP", fp, 200, kD, 40},
        {"PR", pr, 400, kLP, 100}, {"PR", pr, 400, kD, 200}, {"PR", pr, 400, kLM, 0}, {"PR", pr, 400, kTM, 200}, {"PR", pr, 400, kTP, 300},
        {"PR", pr, 400, kRP, 0.25}, {"PR", pr, 400, kRD, 0.5},
        // A parent without a usable dimension (a scene's root layer) never divides.
        {"AL/0", al, 0, kRP, 0}, {"AT/0", at, 0, kRP, 0}, {"FM/0", fm, 0, kRP, 0}, {"AL/0", al, 0, kRD, 0}, {"AT/0", at, 0, kRD, 0},
        {"FM/0", fm, 0, kRD, 0}, {"FP/0", fp, 0, kRD, 0}, {"AL/nan", al, NAN, kRP, 0}, {"FP/inf", fp, INFINITY, kRD, 0},
        // Points: no extent, so margins are positions; the anchor is the sized default.
        {"point AT", point<PAT>(30), 200, kLP, 170}, {"point AT", point<PAT>(30), 200, kTM, 30}, {"point AT", point<PAT>(30), 200, kRP, 0.85},
        {"point AT", point<PAT>(30), 200, kD, 0}, {"point AT", point<PAT>(30), 200, kRD, 0}, {"point AT", point<PAT>(30), 200, kAn, 0.5},
        {"point AL", point<PAL>(30), 200, kTP, 170}, {"point AL", point<PAL>(30), 200, kLM, 30}, {"point AL", point<PAL>(30), 0, kRP, 0},
        {"point FP", point<PFP>(0.25), 200, kLP, 50}, {"point FP", point<PFP>(0.25), 200, kTP, 150}, {"point FP", point<PFP>(0.25), 0, kLP, 0},
    };
    for (const ValueCase &c : cases)
        EXPECT_DOUBLE_EQ(valueOf(c.layout, c.attribute, c.parent), c.expected)
            << c.name << " P=" << c.parent << " " << NSStringFromKesAxisAttribute(c.attribute).toStdString();
}

// The frame (leading edge, dimension) of each kind follows the parent as its pins say.
TEST(KesAxisLayoutValues, FramesInAGridOfParentSizes)
{
    struct Frame {
        double leadingEdge, dimension;
    };
    // The frames stand in the same order as the parents array below; the shared index i ties them
    // together, so a change to one needs the same change to the other.
    struct Row {
        const char *name;
        KesAxisLayoutPtr layout;
        Frame frames[4]; // for parents 0, 20, 100, 400
    };
    const double parents[4] = {0, 20, 100, 400};
    // AT in a parent of 0 starts at 0 - 20 - 50 = -70: a fixed dimension is not squeezed to fit,
    // and the frame may leave the parent. The two PR rows differ only in the anchor: in 400 the
    // anchor point is at 100 for both, so the edge is 100 - 0.5 * 200 = 0 with anchor 0.5 and 100
    // with anchor 0.
    const Row rows[] = {
        {"AL", sized<AL>(10, 100, 0), {{10, 100}, {10, 100}, {10, 100}, {10, 100}}},
        {"AL anchored mid", sized<AL>(60, 100, 0.5), {{10, 100}, {10, 100}, {10, 100}, {10, 100}}},
        {"AT", sized<AT>(20, 50, 1), {{-70, 50}, {-50, 50}, {30, 50}, {330, 50}}},
        {"FM", sized<FM>(10, 20, 0.5), {{10, 0}, {10, 0}, {10, 70}, {10, 370}}},
        {"FP", sized<FP>(0.5, 40, 0.5), {{-20, 40}, {-10, 40}, {30, 40}, {180, 40}}},
        {"PR", sized<PR>(0.25, 0.5, 0.5), {{0, 0}, {0, 10}, {0, 50}, {0, 200}}},
        {"PR anchored leading", sized<PR>(0.25, 0.5, 0), {{0, 0}, {5, 10}, {25, 50}, {100, 200}}},
    };
    for (const Row &row : rows)
        for (int i = 0; i < 4; ++i) {
            const double p = parents[i];
            SCOPED_TRACE(std::string(row.name) + " P=" + std::to_string(p));
            EXPECT_DOUBLE_EQ(valueOf(row.layout, kLM, p), row.frames[i].leadingEdge);
            EXPECT_DOUBLE_EQ(valueOf(row.layout, kD, p), row.frames[i].dimension);
            // The trailing margin closes the span (FM narrower than its margins keeps them).
            if (valueOf(row.layout, kD, p) > 0 || typeid(*row.layout) != typeid(FM)) {
                // FM in a parent of 20 shows why the condition is there: its dimension is 0 and
                // its trailing margin stays 20, but the span would ask for 20 - 10 - 0 = 10.
                EXPECT_NEAR(valueOf(row.layout, kTM, p), p - row.frames[i].leadingEdge - row.frames[i].dimension, 1e-9);
            }
        }
    // Points: the position alone, at a fixed distance from either edge or at a fixed fraction.
    struct PointRow {
        const char *name;
        KesAxisLayoutPtr layout;
        double positions[4];
    };
    // A distance from the trailing edge may put the point outside a small parent: 0 - 30 = -30 and
    // 20 - 30 = -10.
    const PointRow points[] = {
        {"point AL", point<PAL>(30), {30, 30, 30, 30}},
        {"point AT", point<PAT>(30), {-30, -10, 70, 370}},
        {"point FP", point<PFP>(0.25), {0, 5, 25, 100}},
    };
    for (const PointRow &row : points)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(row.name) + " P=" + std::to_string(parents[i]));
            EXPECT_DOUBLE_EQ(valueOf(row.layout, kLP, parents[i]), row.positions[i]);
            // The two positions of a point add up to the parent's dimension, even where one of
            // them is negative: -30 and 30 in a parent of 0.
            EXPECT_DOUBLE_EQ(valueOf(row.layout, kTP, parents[i]), parents[i] - row.positions[i]);
            EXPECT_DOUBLE_EQ(valueOf(row.layout, kD, parents[i]), 0);
        }
}

// One edit: the attribute is to take the given value in that parent, and expected holds the
// complete set of entries the layout must answer with, named by its own stored properties rather
// than by the attribute edited.
struct EditCase {
    const char *name;
    KesAxisLayoutPtr layout;
    double parent;
    A attribute;
    double value;
    std::vector<std::pair<const char *, double>> expected; // empty: the edit is ignored
};

// An adjustment translates the wanted attribute into the values the kind really stores. These
// layouts are only asked for the dictionary; applying it is tested separately below.
TEST(KesAxisLayoutEdits, AdjustmentDictionaries)
{
    const auto fm = sized<FM>(10, 20, 0.5), fp = sized<FP>(0.5, 40, 0.5), pr = sized<PR>(0.25, 0.5, 0.5), at = sized<AT>(20, 50, 1);
    // The entries are solved for the stored value. AL's trailing margin of 50 gives left = 300 -
    // 50 - 100 = 150. FM's dimension of 50 around the anchor point at 45 gives margins 45 - 25 =
    // 20 and 100 - 20 - 50 = 30, while its leading position of 55 shifts both margins by 10 and
    // keeps the dimension. FP's trailing margin of 60 puts the anchor point at 200 - 60 - 20 =
    // 120, thus 0.6. The axis picks the key: left on X, top on Y.
    const EditCase cases[] = {
        {"AL trailing margin", sized<AL>(0, 100, 0), 300, kTM, 50, {{"left", 150}}},
        {"AL leading margin", sized<AL>(0, 100, 0.5), 300, kLM, 50, {{"left", 100}}},
        {"AL relative dimension", sized<AL>(0, 100, 0), 300, kRD, 0.5, {{"width", 150}}},
        {"AL on Y", sized<AL>(0, 100, 0, KesAxis_Y), 300, kTP, 50, {{"top", 250}}},
        {"AL anchor", sized<AL>(0, 100, 0), 300, kAn, 0.5, {{"anchorX", 0.5}}},
        {"AL nothing", sized<AL>(0, 100, 0), 300, kNo, 5, {}},
        {"AT leading margin", at, 200, kLM, 100, {{"right", 50}}},
        {"AT trailing margin", at, 200, kTM, 10, {{"right", 10}}},
        {"AT relative position", at, 200, kRP, 0.25, {{"right", 150}}},
        {"FM dimension", fm, 100, kD, 50, {{"leftMargin", 20}, {"rightMargin", 30}}},
        {"FM leading position", fm, 100, kLP, 55, {{"leftMargin", 20}, {"rightMargin", 10}}},
        {"FM trailing margin", fm, 100, kTM, 5, {{"rightMargin", 5}}},
        {"FP trailing margin", fp, 200, kTM, 60, {{"leftRelative", 0.6}}},
        {"FP leading position", fp, 200, kLP, 50, {{"leftRelative", 0.25}}},
        {"PR leading margin", pr, 400, kLM, 40, {{"leftRelative", 0.35}}},
        {"PR dimension", pr, 400, kD, 100, {{"widthRelative", 0.25}}},
        {"point AT relative position", point<PAT>(30), 200, kRP, 0.25, {{"right", 150}}},
        {"point AL trailing margin", point<PAL>(30), 200, kTM, 50, {{"left", 150}}},
        {"point AL dimension", point<PAL>(30), 200, kD, 50, {}},
        {"point AT anchor", point<PAT>(30), 200, kAn, 0.2, {}},
        {"point FP relative dimension", point<PFP>(0.3), 200, kRD, 0.2, {}},
        // A parent of 0: only edits that do not divide by it go through.
        {"FP/0 leading position", fp, 0, kLP, 10, {}},
        {"FP/0 trailing position", fp, 0, kTP, 10, {}},
        {"FP/0 leading margin", fp, 0, kLM, 10, {}},
        {"FP/0 trailing margin", fp, 0, kTM, 10, {}},
        {"FP/0 dimension", fp, 0, kD, 30, {{"width", 30}}},
        {"PR/0 leading position", pr, 0, kLP, 10, {}},
        {"PR/0 trailing margin", pr, 0, kTM, 10, {}},
        {"PR/0 dimension", pr, 0, kD, 10, {}},
        {"PR/0 relative dimension", pr, 0, kRD, 0.3, {{"widthRelative", 0.3}}},
        {"point FP/0 leading position", point<PFP>(0.3), 0, kLP, 10, {}},
        {"point FP/0 trailing position", point<PFP>(0.3), 0, kTP, 10, {}},
        {"point FP/0 relative position", point<PFP>(0.3), 0, kRP, 0.6, {{"leftRelative", 0.6}}},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        KesLayoutTestContext context(c.parent);
        const KesAttributeDictionaryPtr d = c.layout->adjustmentForAxisAttribute(c.attribute, c.value, context);
        // Comparing the count first catches entries that should not be there, which the lookups
        // below would miss. Being an ASSERT, a mismatch ends the whole test, so later rows are not
        // run.
        ASSERT_EQ(d->count(), c.expected.size());
        for (const auto &[key, value] : c.expected) EXPECT_NEAR(numberOf(d->objectForKey(QString::fromLatin1(key))), value, 1e-12) << key;
    }
}

TEST(KesAxisLayoutEdits, ApplyingKeepsTheRestAndPassesLimits)
{
    // This context serves the whole test, and its time is moved only for the animated case at the
    // end. A step added after that point is evaluated at time 1.
    KesLayoutTestContext context(100);
    // FM: a dimension edit keeps the anchor point where it is.
    const auto fm = sized<FM>(10, 20, 0.5);
    // The anchor point stays at 45, so the new leading margin is 45 - 0.5 * 50 = 20, which the
    // last check reads from the stored provider.
    const auto narrower = fm->adjustingAxisAttribute(kD, 50, context);
    EXPECT_DOUBLE_EQ(narrower->valueForAxisAttribute(kD, context), 50);
    EXPECT_DOUBLE_EQ(narrower->valueForAxisAttribute(kLP, context), 45);
    EXPECT_DOUBLE_EQ(numberOf(narrower->providerForAxisAttribute(kLM)), 20);

    // The dimension's limit applies on the way in; other stored values stay the very same.
    const auto al = sized<AL>(10, 100, 0);
    // The wanted 0 is raised to 0.1, since a dimension of 0 would not pass assertValidity.
    const auto tiny = std::static_pointer_cast<const AL>(al->adjustingAxisAttribute(kD, 0, context));
    EXPECT_DOUBLE_EQ(numberOf(tiny->dimension()), 0.1);
    // Comparing pointers, not numbers: a copy of the position with the same value would fail here.
    // An untouched animated provider thus survives an edit of its neighbour.
    EXPECT_EQ(tiny->leadingPosition().get(), std::static_pointer_cast<const AL>(al)->leadingPosition().get());
    EXPECT_NO_THROW(tiny->assertValidity());

    // Nothing to change, or nothing that can change: the receiver itself.
    EXPECT_EQ(al->adjustingAxisAttribute(kNo, 3, context).get(), al.get());

    // The combined edit: both entries for AL, only the expressible one for FP in a parent of 0.
    const auto moved = std::static_pointer_cast<const AL>(std::static_pointer_cast<const KesAxisSizableLayout>(al)->adjustingLeadingPosition(30, 60, context));
    EXPECT_DOUBLE_EQ(numberOf(moved->leadingPosition()), 30);
    EXPECT_DOUBLE_EQ(numberOf(moved->dimension()), 60);
    KesLayoutTestContext root(0);
    const auto fp = sized<FP>(0.5, 40, 0.5);
    const auto resized = std::static_pointer_cast<const FP>(fp->adjustingLeadingPosition(30, 60, root));
    // A position of 30 cannot be expressed as a fraction of 0, so the stored 0.5 stays, while the
    // absolute dimension of 60 still goes through.
    EXPECT_DOUBLE_EQ(numberOf(resized->relativePosition()), 0.5);
    EXPECT_DOUBLE_EQ(numberOf(resized->dimension()), 60);
    // FM answers its own combined edit: margins that put the anchor point at 30 with 60.
    const auto fmCombined = sized<FM>(10, 20, 0.5)->adjustmentForLeadingPosition(30, 60, context);
    // The anchor point at 30 with a dimension of 60 starts at 30 - 0.5 * 60 = 0 and leaves 100 - 0
    // - 60 = 40 behind it.
    EXPECT_DOUBLE_EQ(numberOf(fmCombined->objectForKey(QStringLiteral("leftMargin"))), 0);
    EXPECT_DOUBLE_EQ(numberOf(fmCombined->objectForKey(QStringLiteral("rightMargin"))), 40);

    // An animated position is edited at the context's time rather than replaced.
    const auto animated = std::make_shared<AL>(KesAxis_X, kesNum(0), keyframed(0, 100), kesNum(10));
    // The time must be set before the edit, because it decides where in the animation the 40 is
    // placed; the check below reads at the same time.
    context.time = 1;
    const auto edited = std::static_pointer_cast<const AL>(animated->adjustingAxisAttribute(kLP, 40, context));
    EXPECT_TRUE(kes_isKind<KesValueProvider_Keyframed>(edited->leadingPosition().get()));
    EXPECT_DOUBLE_EQ(edited->leadingPositionInContext(context), 40);
}

TEST(KesAxisLayoutEdits, AnchorChanges)
{
    // The edges of AL move around the anchor point; FM keeps its edges.
    KesLayoutTestContext context(100);
    // Only the anchor changes: the stored position remains 10, so the leading edge goes to 10 -
    // 0.5 * 40 = -10.
    const auto al = sized<AL>(10, 40, 0)->adjustingAxisAttribute(kAn, 0.5, context);
    EXPECT_DOUBLE_EQ(al->valueForAxisAttribute(kLP, context), 10);
    EXPECT_DOUBLE_EQ(al->valueForAxisAttribute(kLM, context), -10);
    // FM stores its edges, so with anchor 0 the anchor point moves from 45 onto the leading margin
    // at 10.
    const auto fm = sized<FM>(10, 20, 0.5)->adjustingAxisAttribute(kAn, 0, context);
    EXPECT_DOUBLE_EQ(fm->valueForAxisAttribute(kLM, context), 10);
    EXPECT_DOUBLE_EQ(fm->valueForAxisAttribute(kLP, context), 10);
    // The argument is a distance the anchor point moves, here 7. FM answers 0 because its edges do
    // not depend on the anchor, whereas AL must shift its position by the full 7.
    EXPECT_DOUBLE_EQ(fm->changeOfLeadingPositionForChangeOfAnchorPosition(7), 0);
    EXPECT_DOUBLE_EQ(al->changeOfLeadingPositionForChangeOfAnchorPosition(7), 7);
}

// ---- conversions and pin toggles

using Maker = std::function<KesAxisSizableLayoutPtr(double anchor)>;
// A sized kind with the anchor left open, so that a test can build the same layout with the kind's
// default anchor or with another one.
struct Kind {
    const char *name;
    Maker make;
    double defaultAnchor;
};

// The order is part of the contract: the pin toggle test matches its own table to this list by
// index.
std::vector<Kind> kinds()
{
    // The values leave a dimension well above zero in both parents used, 100 and 300; FM for
    // instance keeps 100 - 20 - 30 = 50. A smaller one would be raised during conversion and the
    // frame could not stay the same.
    return {
        {"AL", [](double a) { return sized<AL>(30, 40, a); }, 0},
        {"AT", [](double a) { return sized<AT>(50, 40, a); }, 1},
        {"FM", [](double a) { return sized<FM>(20, 30, a); }, 0.5},
        {"FP", [](double a) { return sized<FP>(0.4, 40, a); }, 0.5},
        {"PR", [](double a) { return sized<PR>(0.4, 0.3, a); }, 0.5},
    };
}

using Converter = std::function<KesAxisSizableLayoutPtr(const KesAxisLayout &, const KesLayoutContext &)>;
// Wraps each kind's static conversion in one common signature, which lets a test loop over target
// kinds although each conversion belongs to a different class.
std::vector<std::pair<const char *, Converter>> converters()
{
    return {
        {"AL", [](const KesAxisLayout &s, const KesLayoutContext &c) { return AL::convertFromAxisLayout(s, c); }},
        {"AT", [](const KesAxisLayout &s, const KesLayoutContext &c) { return AT::convertFromAxisLayout(s, c); }},
        {"FM", [](const KesAxisLayout &s, const KesLayoutContext &c) { return FM::convertFromAxisLayout(s, c); }},
        {"FP", [](const KesAxisLayout &s, const KesLayoutContext &c) { return FP::convertFromAxisLayout(s, c); }},
        {"PR", [](const KesAxisLayout &s, const KesLayoutContext &c) { return PR::convertFromAxisLayout(s, c); }},
    };
}

// Compares the edges and the dimension but leaves out the positions: a conversion may move the
// anchor, and the anchor point then moves within an unchanged frame. The tolerance covers rounding
// in divisions by the parent.
void expectSameFrame(const KesAxisLayout &before, const KesAxisLayout &after, const KesLayoutContext &context)
{
    for (A attribute : {kLM, kD, kTM})
        EXPECT_NEAR(after.valueForAxisAttribute(attribute, context), before.valueForAxisAttribute(attribute, context), 1e-9)
            << NSStringFromKesAxisAttribute(attribute).toStdString();
}

// Runs the full product of parents, source kinds, anchors and targets, a kind into itself
// included. The anchor 0.3 is no kind's default and so exercises the other branch of the anchor
// rule.
TEST(KesAxisLayoutConversion, EveryKindIntoEveryKindKeepsTheFrame)
{
    for (double parent : {100.0, 300.0})
        for (const Kind &kind : kinds())
            for (double anchor : {kind.defaultAnchor, 0.3})
                for (const auto &[target, convert] : converters()) {
                    SCOPED_TRACE(std::string(kind.name) + " → " + target + " anchor " + std::to_string(anchor) + " P=" + std::to_string(parent));
                    KesLayoutTestContext context(parent);
                    const auto source = kind.make(anchor);
                    const auto converted = convert(*source, context);
                    EXPECT_EQ(converted->className(), QStringLiteral("KesAxisSizableLayout_") + QString::fromLatin1(
                        std::string(target) == "AL" ? "AnchoredLeading" : std::string(target) == "AT" ? "AnchoredTrailing"
                        : std::string(target) == "FM" ? "FixedMargins" : std::string(target) == "FP" ? "FloatingPosition" : "ProportionalResizing"));
                    expectSameFrame(*source, *converted, context);
                    EXPECT_NO_THROW(converted->assertValidity());
                    // A default anchor moves to the target's default; any other stays.
                    const bool moves = anchor == kind.defaultAnchor;
                    if (moves) {
                        EXPECT_DOUBLE_EQ(converted->anchorInContext(context),
                                         std::string(target) == "AL" ? 0 : std::string(target) == "AT" ? 1 : 0.5);
                    } else if (typeid(*converted) != typeid(*source)) {
                        // The very same anchor provider is expected, not an equal one. The own
                        // kind is exempt because such a conversion duplicates its providers.
                        EXPECT_EQ(converted->anchor().get(), source->anchor().get());
                    }
                }
}

// Flips one pin at a time, starting from the original layout each time, and checks both the kind
// that results and the frame.
TEST(KesAxisLayoutConversion, PinTogglesTargetsAndTheFrameStays)
{
    struct Toggle {
        const char *kind;
        const char *leading, *dimension, *trailing; // targets
    };
    // Rows follow the order of kinds(). Fixing a third measure releases another: AL, which pins
    // its leading edge and dimension, becomes FM when the trailing edge is pinned too, and the
    // dimension then gives way.
    const Toggle toggles[] = {
        {"AL", "FloatingPosition", "FixedMargins", "FixedMargins"}, {"AT", "FixedMargins", "FixedMargins", "FloatingPosition"},
        {"FM", "AnchoredTrailing", "FloatingPosition", "AnchoredLeading"}, {"FP", "AnchoredLeading", "ProportionalResizing", "AnchoredTrailing"},
        {"PR", "AnchoredLeading", "FloatingPosition", "AnchoredTrailing"},
    };
    const auto all = kinds();
    for (double parent : {100.0, 300.0})
        for (std::size_t i = 0; i < all.size(); ++i)
            for (double anchor : {all[i].defaultAnchor, 0.3}) {
                KesLayoutTestContext context(parent);
                const auto layout = all[i].make(anchor);
                // The current flags are read first, so that each call below asks for the opposite
                // state and truly flips a pin, whichever state the kind starts in.
                const bool flags[3] = {layout->isLeadingFlexible(), layout->isDimensionFlexible(), layout->isTrailingFlexible()};
                // The order leading, dimension, trailing must match the targets array, as t
                // indexes both.
                const KesAxisLayoutPtr flipped[3] = {layout->changingLeadingToFlexible(!flags[0], context),
                                                     layout->changingDimensionToFlexible(!flags[1], context),
                                                     layout->changingTrailingToFlexible(!flags[2], context)};
                const char *targets[3] = {toggles[i].leading, toggles[i].dimension, toggles[i].trailing};
                for (int t = 0; t < 3; ++t) {
                    SCOPED_TRACE(std::string(all[i].name) + " toggle " + std::to_string(t) + " P=" + std::to_string(parent));
                    EXPECT_EQ(flipped[t]->className(), QStringLiteral("KesAxisSizableLayout_") + QString::fromLatin1(targets[t]));
                    expectSameFrame(*layout, *flipped[t], context);
                }
                // The requested state equal to the current one: the receiver itself.
                EXPECT_EQ(layout->changingLeadingToFlexible(flags[0], context).get(), layout.get());
                EXPECT_EQ(layout->changingDimensionToFlexible(flags[1], context).get(), layout.get());
                EXPECT_EQ(layout->changingTrailingToFlexible(flags[2], context).get(), layout.get());
            }
}

TEST(KesAxisLayoutConversion, ExactValuesAndWhatPassesOver)
{
    KesLayoutTestContext context(300);
    // Default anchor: all new plain numbers, the anchor moved.
    const auto al = std::make_shared<AL>(KesAxis_X, kesNum(0), kesNum(10), kesNum(100));
    const auto fp = FP::convertFromAxisLayout(*al, context);
    EXPECT_DOUBLE_EQ(numberOf(fp->anchor()), 0.5);
    // The anchor moves from the leading edge to the middle, so the anchor point is at 10 + 0.5 *
    // 100 = 60, and 60 / 300 = 0.2. The leading edge is still at 10, as checked below.
    EXPECT_DOUBLE_EQ(numberOf(fp->relativePosition()), 0.2);
    EXPECT_DOUBLE_EQ(numberOf(fp->dimension()), 100);
    // Even the unchanged 100 comes as a new provider here, in contrast to the case of a
    // non-default anchor further down.
    EXPECT_NE(fp->dimension().get(), al->dimension().get());
    EXPECT_DOUBLE_EQ(fp->valueForAxisAttribute(kLM, context), 10);

    KesLayoutTestContext narrow(200);
    const auto base = AL::layoutForX(kesNum(10), kesNum(40));
    EXPECT_DOUBLE_EQ(numberOf(FP::convertFromAxisLayout(*base, narrow)->relativePosition()), 0.15);
    // A non-default anchor passes over with the width; the relative position is a constant.
    const auto offAnchor = std::make_shared<AL>(KesAxis_X, kesNum(0.3), kesNum(10), kesNum(40));
    const auto fpOff = FP::convertFromAxisLayout(*offAnchor, narrow);
    EXPECT_EQ(fpOff->anchor().get(), offAnchor->anchor().get());
    EXPECT_EQ(fpOff->dimension().get(), offAnchor->dimension().get());
    // With the anchor kept, the anchor point itself is carried over: 10 / 200 = 0.05, without any
    // share of the width.
    EXPECT_DOUBLE_EQ(numberOf(fpOff->relativePosition()), 0.05);

    const auto atOff = AT::convertFromAxisLayout(*std::make_shared<AL>(KesAxis_X, kesNum(0.3), kesNum(10), kesNum(100)), context);
    // The position is now measured from the other edge: 300 - 10 = 290, again for the unmoved
    // anchor point.
    EXPECT_DOUBLE_EQ(numberOf(atOff->trailingPosition()), 290);
    EXPECT_DOUBLE_EQ(numberOf(atOff->anchor()), 0.3);

    // Keyframed providers: a derived value is a constant at the context's time; a stored one passes over
    // only when the anchor does not move.
    context.time = 0.5;
    const auto animatedAL = std::make_shared<AL>(KesAxis_X, kesNum(0), keyframed(0, 60), kesNum(100));
    const auto fromAnimated = FP::convertFromAxisLayout(*animatedAL, context);
    EXPECT_TRUE(kes_isKind<KesNumber>(fromAnimated->relativePosition().get()));
    // Halfway between the keyframes the position is 30; moving the anchor from 0 to 0.5 adds 50.
    // The animation is lost, and the frame is kept only for this moment.
    EXPECT_DOUBLE_EQ(numberOf(fromAnimated->relativePosition()), (30 + 50) / 300.0);
    const auto animatedFP = std::make_shared<FP>(KesAxis_X, kesNum(0.3), keyframed(0, 1), kesNum(100));
    EXPECT_EQ(PR::convertFromAxisLayout(*animatedFP, context)->relativePosition().get(), animatedFP->relativePosition().get());
    const auto animatedFPDefault = std::make_shared<FP>(KesAxis_X, kesNum(0.5), keyframed(0, 1), kesNum(100));
    // FP and PR share the default anchor 0.5, yet the position still becomes a constant. What
    // counts is whether the source has its default anchor, not whether the number would differ.
    EXPECT_TRUE(kes_isKind<KesNumber>(PR::convertFromAxisLayout(*animatedFPDefault, context)->relativePosition().get()));
    // Through a flip, the keyframed leading position becomes a constant too.
    const auto flipped = std::static_pointer_cast<const FP>(animatedAL->changingLeadingToFlexible(true, context));
    EXPECT_TRUE(kes_isKind<KesNumber>(flipped->relativePosition().get()));

    // AL → FM by the trailing gap: margins as plain numbers and anchor 0.5, or AL's own anchor.
    const auto fm = std::static_pointer_cast<const FM>(al->changingTrailingToFlexible(false, context));
    EXPECT_DOUBLE_EQ(numberOf(fm->leadingMargin()), 10);
    // The trailing margin is what the frame leaves of the parent: 300 - 10 - 100 = 190.
    EXPECT_DOUBLE_EQ(numberOf(fm->trailingMargin()), 190);
    EXPECT_DOUBLE_EQ(numberOf(fm->anchor()), 0.5);
    const auto fmOff = std::static_pointer_cast<const FM>(offAnchor->changingTrailingToFlexible(false, context));
    EXPECT_EQ(fmOff->anchor().get(), offAnchor->anchor().get());

    // Converting to the own kind duplicates: new layout, fresh providers.
    const auto same = AL::convertFromAxisLayout(*al, context);
    EXPECT_NE(same.get(), al.get());
    // A duplicate shares no position provider with its source, even though the value is equal.
    EXPECT_NE(same->leadingPosition().get(), al->leadingPosition().get());
    EXPECT_DOUBLE_EQ(numberOf(same->leadingPosition()), 10);

    // The default conversion of a sized layout is AL, of a point layout the point AL.
    const auto sizedDefault = fp->convertToDefaultInContext(context);
    const auto pointDefault = point<PFP>(0.5)->convertToDefaultInContext(context);
    EXPECT_EQ(typeid(*sizedDefault), typeid(AL));
    EXPECT_EQ(typeid(*pointDefault), typeid(PAL));
}

// A point has only two pins to flip. The position must survive each flip, whereas the provider may
// be replaced.
TEST(KesAxisLayoutConversion, PointFlipsAndConversions)
{
    KesLayoutTestContext context(200);
    struct Row {
        KesAxisPointLayoutPtr layout;
        const char *leading, *trailing;
    };
    const Row rows[] = {
        {point<PAL>(30), "KesAxisPointLayout_FloatingPosition", "KesAxisPointLayout_AnchoredTrailing"},
        {point<PAT>(30), "KesAxisPointLayout_AnchoredLeading", "KesAxisPointLayout_FloatingPosition"},
        {point<PFP>(0.25), "KesAxisPointLayout_AnchoredLeading", "KesAxisPointLayout_AnchoredTrailing"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.layout->className().toStdString());
        const auto leading = row.layout->changingLeadingToFlexible(!row.layout->isLeadingFlexible(), context);
        const auto trailing = row.layout->changingTrailingToFlexible(!row.layout->isTrailingFlexible(), context);
        EXPECT_EQ(leading->className(), QString::fromLatin1(row.leading));
        EXPECT_EQ(trailing->className(), QString::fromLatin1(row.trailing));
        for (const auto &flipped : {leading, trailing}) {
            EXPECT_DOUBLE_EQ(flipped->valueForAxisAttribute(kLP, context), row.layout->valueForAxisAttribute(kLP, context));
            // Which attribute a kind stores differs, so the test asks the new layout for its
            // fundamental attribute and checks that the provider behind it is a plain number.
            EXPECT_TRUE(kes_isKind<KesNumber>(flipped->providerForAxisAttribute(flipped->fundamentalAttribute1()).get()));
        }
        EXPECT_EQ(row.layout->changingLeadingToFlexible(row.layout->isLeadingFlexible(), context).get(), row.layout.get());
        EXPECT_EQ(row.layout->changingTrailingToFlexible(row.layout->isTrailingFlexible(), context).get(), row.layout.get());
    }
    // A sized layout hands a duplicate of its own stored position to the point kind of the same name.
    const auto animated = std::make_shared<FP>(KesAxis_X, kesNum(0.5), keyframed(0, 1), kesNum(10));
    const auto fromSized = PFP::convertFromAxisLayout(*animated, context);
    EXPECT_TRUE(kes_isKind<KesValueProvider_Keyframed>(fromSized->provider().get()));
    // The animation is kept but not shared: the point layout gets a keyframed provider of its own.
    EXPECT_NE(fromSized->provider().get(), animated->relativePosition().get());
    // A keyframed point position becomes a constant in another point kind.
    const auto animatedPoint = PAL::layoutForX(keyframed(0, 100));
    EXPECT_TRUE(kes_isKind<KesNumber>(PFP::convertFromAxisLayout(*animatedPoint, context)->provider().get()));
}

// ---- mended faults

TEST(KesAxisLayoutMends, ReducingFixedMarginsKeepsTheAnchorPoint)
{
    KesLayoutTestContext context(100);
    const auto fm = std::make_shared<FM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(50));
    const auto reduced = fm->reducingToPointLayout(context);
    EXPECT_EQ(typeid(*reduced), typeid(PFP));
    // The dimension is 100 - 10 - 50 = 40, so the anchor point is at 10 + 0.5 * 40 = 30, or 0.3 of
    // the parent. Taking the leading margin alone would give 0.1 and make the point jump.
    EXPECT_DOUBLE_EQ(numberOf(reduced->provider()), 0.3);
    EXPECT_DOUBLE_EQ(reduced->valueForAxisAttribute(kLP, context), fm->valueForAxisAttribute(kLP, context));
    // Without a usable parent dimension the point goes to the middle.
    KesLayoutTestContext root(0);
    EXPECT_DOUBLE_EQ(numberOf(fm->reducingToPointLayout(root)->provider()), 0.5);
    // The other kinds hand over their own position provider.
    const auto fp = sized<FP>(0.4, 40, 0.5);
    // The provider is shared, not copied or evaluated, so an animated position would stay animated
    // in the point layout.
    EXPECT_EQ(fp->reducingToPointLayout(context)->provider().get(), fp->firstProvider().get());
    const auto at = sized<AT>(20, 40, 1);
    const auto reducedAT = at->reducingToPointLayout(context);
    EXPECT_EQ(typeid(*reducedAT), typeid(PAT));
}

// In this parent FM's dimension is 0, which the target kinds may not store. The conversions, and
// the toggle that fixes the dimension, must raise it to 0.1 for both a default and another anchor.
TEST(KesAxisLayoutMends, NarrowFixedMarginsConvertIntoAValidDimension)
{
    KesLayoutTestContext context(20); // narrower than the margins 10 + 20
    for (double anchor : {0.5, 0.3}) {
        const auto fm = std::make_shared<FM>(KesAxis_X, kesNum(anchor), kesNum(10), kesNum(20));
        // The casts give the entries one common type, which the braced list needs because the
        // conversions return different pointer types. The frame is not compared here, since a
        // raised dimension cannot match the source.
        for (const KesAxisSizableLayoutPtr &converted :
             {std::static_pointer_cast<const KesAxisSizableLayout>(AL::convertFromAxisLayout(*fm, context)),
              std::static_pointer_cast<const KesAxisSizableLayout>(AT::convertFromAxisLayout(*fm, context)),
              std::static_pointer_cast<const KesAxisSizableLayout>(FP::convertFromAxisLayout(*fm, context)),
              std::static_pointer_cast<const KesAxisSizableLayout>(fm->changingDimensionToFlexible(false, context))}) {
            SCOPED_TRACE(converted->className().toStdString());
            EXPECT_NO_THROW(converted->assertValidity());
            EXPECT_DOUBLE_EQ(converted->valueForAxisAttribute(kD, context), 0.1);
        }
    }
    // A point converted into a sized kind gets the smallest dimension too.
    EXPECT_NO_THROW(AL::convertFromAxisLayout(*point<PAL>(5), context)->assertValidity());
}

TEST(KesAxisLayoutMends, ConversionKeepsASmallComputedDimension)
{
    // FM with no margins: its dimension is the parent's. Only a dimension the
    // validity check refuses (not more than 1e-4 above zero) is raised.
    const struct {
        double parent;
        double expected;
    } cases[] = {{0.05, 0.05}, {0.0002, 0.0002}, {0.00005, 0.1}, {0, 0.1}};
    // The parents lie on both sides of the limit: 0.0002 is kept as it is, while 0.00005 and 0
    // become 0.1. The replacement is thus much larger than the smallest value accepted, and 0.05
    // must not be rounded up to it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parent);
        KesLayoutTestContext context(c.parent);
        for (double anchor : {0.5, 0.3}) {
            const auto fm = std::make_shared<FM>(KesAxis_X, kesNum(anchor), kesNum(0), kesNum(0));
            for (const KesAxisSizableLayoutPtr &converted :
                 {std::static_pointer_cast<const KesAxisSizableLayout>(AL::convertFromAxisLayout(*fm, context)),
                  std::static_pointer_cast<const KesAxisSizableLayout>(AT::convertFromAxisLayout(*fm, context)),
                  std::static_pointer_cast<const KesAxisSizableLayout>(FP::convertFromAxisLayout(*fm, context))}) {
                SCOPED_TRACE(converted->className().toStdString());
                EXPECT_NO_THROW(converted->assertValidity());
                // Reads the stored provider instead of evaluating the layout, so the check covers
                // exactly the number the conversion wrote.
                EXPECT_DOUBLE_EQ(numberOf(converted->providerForAxisAttribute(kD)), c.expected);
            }
        }
    }
}

TEST(KesAxisLayoutFailures, WrongContextAndUnknownAttributes)
{
    KesLayoutTestContext stranger(100);
    // From here the context vouches only for layouts entered in its known set, which is still
    // empty, so reading, adjusting and applying must each refuse it.
    stranger.knowsEveryLayout = false;
    const auto al = sized<AL>(10, 40, 0);
    EXPECT_KES_ASSERTION(al->valueForAxisAttribute(kLP, stranger), "Sending wrong context to this KesAxisLayout.");
    EXPECT_KES_ASSERTION(al->adjustmentForAxisAttribute(kLP, 1, stranger), "Sending wrong context to this KesAxisLayout.");
    EXPECT_KES_ASSERTION(al->adjustingAttributes(KesEmptyAdjustment(), stranger), "Sending wrong context to this KesAxisLayout.");
    EXPECT_KES_ASSERTION(point<PFP>(0.2)->valueForAxisAttribute(kLP, stranger), "Sending wrong context to this KesAxisLayout.");
    // Entering this one layout is enough to make the same call succeed; the set holds bare
    // pointers, so al must outlive its use here.
    stranger.known.insert(al.get());
    EXPECT_DOUBLE_EQ(al->valueForAxisAttribute(kLP, stranger), 10);

    KesLayoutTestContext context(100);
    // The casts make values outside the enumeration. This context knows the layouts, so it is the
    // attribute check that fires and not the context check.
    EXPECT_KES_ASSERTION(al->valueForAxisAttribute(static_cast<A>(9), context), "attribute: Unexpected enum KesAxisAttribute value of 9.");
    EXPECT_KES_ASSERTION(sized<PR>(0, 1, 0)->adjustmentForAxisAttribute(static_cast<A>(12), 1, context),
                         "attribute: Unexpected enum KesAxisAttribute value of 12.");
    EXPECT_KES_ASSERTION(point<PAT>(1)->valueForAxisAttribute(static_cast<A>(9), context), "Unexpected enum KesAxisAttribute");
}

} // namespace
