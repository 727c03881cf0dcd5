/*
 * Fixes the numeric kinds and behaviors of layers to their names, capabilities and merge results
 * through tables. Each kind from 0 to 9 is run through the name functions and nine capability
 * predicates, then values outside the range are tried. A second test does the same for the
 * behavior names and for merging two behaviors, where the order of the arguments counts.
 */
#include "model/KesLayerKindTraits.h"

#include "KesTestSupport.h"

TEST(KesLayerKind, NamesSuffixesAndCapabilities)
{
    struct Row {
        // Held as a plain number and cast in the loop, so the table also fixes the numeric value
        // of every kind.
        long kind;
        const char *name;
        const char *defaultName;
        const char *suffix;
        // convertible, boolean, fill, stroke, outer shadow, inner shadow, text, blur, symbol
        bool caps[9];
    };
    const Row rows[] = {
        {0, "Rectangle", "Rectangle 1", "##0", {1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {1, "Oval", "Oval 1", "##1", {1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {2, "Star", "Star 1", "##2", {1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {3, "Polygon", "Polygon 1", "##3", {1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {4, "Bezier", "Bezier 1", "##4", {0, 1, 1, 1, 1, 1, 0, 1, 0}},
        {5, "Text", "Text 1", "##5", {1, 1, 1, 0, 1, 1, 1, 1, 0}},
        {6, "Group", "Group 1", "##6", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {7, "Scroll", "Scroll 1", "##7", {0, 0, 1, 0, 1, 1, 0, 1, 0}},
        {8, "Root", "Root 1", "##8", {0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {9, "Symbol", "Symbol 1", "##9", {0, 0, 0, 0, 1, 0, 0, 1, 1}},
    };
    // The order must match the columns of `caps`, because index c picks both the predicate and its
    // expected value. A predicate added here needs a column in every row and a larger bound in the
    // loop.
    bool (*const predicates[9])(KesLayerKind) = {
        KesLayerKindIsConvertibleToBezier, KesLayerKindSupportsBooleanOperations, KesLayerKindSupportsFill,
        KesLayerKindSupportsStroke,        KesLayerKindSupportsOuterShadow,       KesLayerKindSupportsInnerShadow,
        KesLayerKindSupportsText,          KesLayerKindSupportsBlur,              KesLayerKindSupportsSymbol,
    };
    for (const Row &r : rows) {
        const auto kind = static_cast<KesLayerKind>(r.kind);
        EXPECT_EQ(NSStringFromKesLayerKind(kind), QString::fromLatin1(r.name));
        EXPECT_EQ(KesLayerKindGetDefaultName(kind), QString::fromLatin1(r.defaultName));
        EXPECT_EQ(KesLayerKindEqualityKeySuffix(kind), QString::fromLatin1(r.suffix));
        for (int c = 0; c < 9; ++c) EXPECT_EQ(predicates[c](kind), r.caps[c]) << r.name << " column " << c;
    }

    // Out of range: the names fall back, everything else is a broken invariant.
    for (long bad : {-1L, 10L, 12L}) {
        // -1 and 10 lie just outside either end of the range.
        const auto kind = static_cast<KesLayerKind>(bad);
        EXPECT_EQ(NSStringFromKesLayerKind(kind), QStringLiteral("<kind?>"));
        EXPECT_EQ(KesLayerKindGetDefaultName(kind), QStringLiteral("Layer 1"));
        EXPECT_KES_ASSERTION(KesLayerKindEqualityKeySuffix(kind), "kind: Unexpected enum KesLayerKind value of");
        for (auto predicate : predicates) EXPECT_KES_ASSERTION(predicate(kind), "kind: Unexpected enum KesLayerKind value of");
    }
    // The message carries the offending number itself.
    EXPECT_KES_ASSERTION(KesLayerKindSupportsFill(static_cast<KesLayerKind>(12)), "kind: Unexpected enum KesLayerKind value of 12. ");
}

TEST(KesLayerBehavior, NamesAndTheAsymmetricMerge)
{
    const char *names[] = {"None", "Draggable X", "Draggable Y", "Draggable X+Y", "Rotatable"};
    for (long b = 0; b < 5; ++b) EXPECT_EQ(NSStringFromKesLayerBehavior(static_cast<KesLayerBehavior>(b)), QString::fromLatin1(names[b]));
    // 5 and -1 are the nearest values beyond the five behaviors.
    EXPECT_EQ(NSStringFromKesLayerBehavior(static_cast<KesLayerBehavior>(5)), QStringLiteral("<behavior?>"));
    EXPECT_EQ(NSStringFromKesLayerBehavior(static_cast<KesLayerBehavior>(-1)), QStringLiteral("<behavior?>"));

    constexpr auto N = KesLayerBehavior_None, X = KesLayerBehavior_DraggableX, Y = KesLayerBehavior_DraggableY,
                   XY = KesLayerBehavior_DraggableXY, R = KesLayerBehavior_Rotatable;
    struct Case {
        KesLayerBehavior a, b, merged;
    };
    // The first argument leads: None and Rotatable come out unchanged whatever is merged into them
    // here. A single axis grows to both with the other axis, and X does so with None as well,
    // while Y merged with Rotatable stays Y. Swapping the arguments can change the result:
    // Rotatable with None gives Rotatable, None with Rotatable gives None.
    const Case cases[] = {
        {N, Y, N},  {X, N, XY}, {X, Y, XY}, {Y, X, XY}, {R, X, R}, {Y, R, Y},
        {R, N, R},  {N, R, N},  {XY, X, XY}, {X, X, X}, {R, R, R}, {XY, R, XY},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KesLayerBehaviorMerge(c.a, c.b), c.merged) << NSStringFromKesLayerBehavior(c.a).toStdString() << ", "
                                                             << NSStringFromKesLayerBehavior(c.b).toStdString();
}
