/*
 * Checks how the optimizer simplifies a layer tree without changing what it draws. The helpers
 * below build groups, rectangles and lines, and outline() writes the resulting tree as one line of
 * text, so each case reads as a tree before and a string after. Most of the trees go through
 * optimizeForDocumentSize() on the root, which edits the tree in place; other tests call a single
 * pass or the path intersection directly. The last tests cover clips that cannot be combined and
 * very deep nesting.
 */
#include "PDF/VVPDFOptimizer.h"

#include "PDF/VVPDFBezierLayer.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

#include "VVPDFLayerFixtures.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace {

// Each default leaves the group without that attribute, so a case names just the ones it is about.
struct GroupLooks {
    double opacity = 1;
    int blendMode = 0;
    std::optional<cg::Rect> clip = std::nullopt;
    bool mask = false;
};

VVPDFGroupLayerPtr group(std::vector<VVPDFLayerPtr> sublayers, const GroupLooks &looks = {})
{
    auto g = VVPDFGroupLayer::layer();
    g->setSublayers(std::move(sublayers));
    g->setOpacity(looks.opacity);
    g->setBlendMode(looks.blendMode);
    // The clip gets no fill, since its outline is what cuts the content.
    if (looks.clip) g->setClip(kesPDFRectangleLayer(*looks.clip, false));
    // An empty group is enough, because the tests look only at whether a mask is present.
    if (looks.mask) g->setMask(VVPDFGroupLayer::layer());
    return g;
}

VVPDFLayerPtr rect(const cg::Rect &r, double opacity = 1, int blendMode = 0)
{
    auto layer = kesPDFRectangleLayer(r);
    layer->setOpacity(opacity);
    layer->setBlendMode(blendMode);
    return layer;
}

// A stroked line from (x0, y) to (x1, y), two units wide.
VVPDFLayerPtr line(double x0, double x1, double y)
{
    // A line has no fill and is no rectangle, so a clip cannot be folded into its path. Cases
    // where a clip has to survive therefore use lines that reach out of it.
    auto layer = VVPDFBezierLayer::layer();
    auto path = ns::BezierPath::bezierPath();
    path->moveToPoint({x0, y});
    path->lineToPoint({x1, y});
    path->setLineWidth(2);
    layer->setPath(path);
    layer->setStroke(VVPDFPaint::paint());
    return layer;
}

// Ten significant digits hide rounding noise in products such as 0.8 times 0.5, and still write
// 10000000 in full where six digits would give an exponent.
QString number(double value) { return QString::number(value, 'g', 10); }

// The tree as one line: G[attributes](children), R(x y w h) with its own
// opacity and blend, L for a stroked line, T for text.
QString outline(const VVPDFLayerPtr &layer)
{
    // Attributes at their defaults are left out, so a bare R or G in an expected string also
    // asserts full opacity and blend mode 0.
    QStringList attributes;
    if (layer->opacity() != 1) attributes << QStringLiteral("o") + number(layer->opacity());
    if (layer->blendMode() != 0) attributes << QStringLiteral("b") + number(layer->blendMode());
    if (auto g = std::dynamic_pointer_cast<VVPDFGroupLayer>(layer)) {
        if (g->clip()) {
            const cg::Rect c = g->clip()->bounds();
            attributes << QStringLiteral("clip %1 %2 %3 %4").arg(number(c.minX()), number(c.minY()), number(c.width()), number(c.height()));
        }
        if (g->mask()) attributes << QStringLiteral("mask");
        QStringList children;
        // This recurses once per nested group, so it suits the small trees of the table but not
        // the deep test at the end.
        for (const VVPDFLayerPtr &child : *g->sublayers()) children << outline(child);
        return QStringLiteral("G") + (attributes.isEmpty() ? QString() : QStringLiteral("[") + attributes.join(QLatin1Char(',')) + QStringLiteral("]"))
               + QStringLiteral("(") + children.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    const QString suffix = attributes.isEmpty() ? QString() : QStringLiteral("[") + attributes.join(QLatin1Char(',')) + QStringLiteral("]");
    if (auto b = std::dynamic_pointer_cast<VVPDFBezierLayer>(layer)) {
        // The stroke is tested first, so a stroked layer prints as L without its geometry even if
        // it has a fill.
        if (b->stroke()) return QStringLiteral("L") + suffix;
        const cg::Rect r = b->bounds();
        return QStringLiteral("R(%1 %2 %3 %4)").arg(number(r.minX()), number(r.minY()), number(r.width()), number(r.height())) + suffix;
    }
    if (std::dynamic_pointer_cast<VVPDFTextLayer>(layer)) return QStringLiteral("T") + suffix;
    return QStringLiteral("?");
}

} // namespace

TEST(VVPDFOptimizerTest, TreesBecomeTheirSimplestForm)
{
    // The page is 500 by 400. Rectangles a and b lie side by side on it without touching, so
    // neither covers the other.
    const cg::Rect a(0, 0, 10, 10), b(20, 0, 10, 10), page(0, 0, 500, 400);
    // Two ways of being invisible: zero opacity here, and no paint at all in the next layer.
    auto invisible = rect(b, 0);
    auto unfilled = kesPDFRectangleLayer(b, false);
    auto shadowed = rect(a);
    // A shadow follows the shape that casts it. Cutting this rectangle down to its clip would
    // alter the shadow as well, so that clip has to stay.
    shadowed->setShadow(ns::Shadow{.shadowColor = cg::Color{.space = nullptr, .components = {}, .alpha = 0.5}});

    // Nested opacities multiply: 0.5 * 0.5 = 0.25. Nested clips intersect: x from 5 to 100 + 5
    // with 0 to 50 leaves 5 to 50, so the merged clip is 5 0 45 50. Two blend modes or two masks
    // have no such combination, and both groups remain. The extra rectangle b beside many groups
    // gives the root a second child, because a root's only subgroup would merge into the root
    // itself.
    struct Case {
        const char *name;
        VVPDFGroupLayerPtr root;
        // True when the root ends without attributes of its own, even if it is empty. False when
        // it still carries one, whether it had it from the start or took it over from its only
        // subgroup.
        bool answer;
        const char *expected;
    } cases[] = {
        {"a clip of the whole page goes", group({group({rect(a), rect(b)}, {.clip = page})}), true, "G(R(0 0 10 10) R(20 0 10 10))"},
        {"invisible sublayers go, then their group", group({group({invisible, unfilled}, {.opacity = 0.5}), rect(a)}), true,
         "G(R(0 0 10 10))"},
        {"nested opacities multiply", group({group({group({rect(a), rect(b)}, {.opacity = 0.5})}, {.opacity = 0.5}), rect(b)}), true,
         "G(G[o0.25](R(0 0 10 10) R(20 0 10 10)) R(20 0 10 10))"},
        {"two blending groups stay apart",
         group({group({group({rect(a), rect(b)}, {.blendMode = 2})}, {.blendMode = 1}), rect(b)}), true,
         "G(G[b1](G[b2](R(0 0 10 10) R(20 0 10 10))) R(20 0 10 10))"},
        {"a mask on each stays apart", group({group({group({rect(a), rect(b)}, {.mask = true})}, {.mask = true}), rect(b)}), true,
         "G(G[mask](G[mask](R(0 0 10 10) R(20 0 10 10))) R(20 0 10 10))"},
        {"disjoint nested clips show nothing",
         group({group({group({line(-50, 150, 60)}, {.clip = cg::Rect(50, 50, 20, 20)})}, {.clip = cg::Rect(0, 0, 10, 10)}), rect(b)}), true,
         "G(R(20 0 10 10))"},
        {"overlapping nested clips become one",
         group({group({group({line(-50, 150, 5), line(-50, 150, 8)}, {.clip = cg::Rect(5, 0, 100, 100)})}, {.clip = cg::Rect(0, 0, 50, 50)}),
                rect(b)}),
         true, "G(G[clip 5 0 45 50](L L) R(20 0 10 10))"},
        {"a clip folds into the filled rectangle it holds",
         group({group({rect(cg::Rect(-10, -10, 200, 200))}, {.clip = cg::Rect(0, 0, 100, 100)}), rect(b)}), true,
         "G(R(0 0 100 100) R(20 0 10 10))"},
        {"a clip cuts a rectangle reaching out of it",
         group({group({rect(cg::Rect(50, 50, 200, 200))}, {.clip = cg::Rect(0, 0, 100, 100)}), rect(b)}), true,
         "G(R(50 50 50 50) R(20 0 10 10))"},
        {"a clip around a shadowed rectangle stays", group({group({shadowed}, {.clip = cg::Rect(2, 2, 5, 5)}), rect(b)}), true,
         "G(G[clip 2 2 5 5](R(0 0 10 10)) R(20 0 10 10))"},
        {"a clip that holds everything goes", group({group({rect(a), line(1, 5, 5)}, {.clip = cg::Rect(-1, -1, 20, 20)})}), true,
         "G(R(0 0 10 10) L)"},
        {"a group's opacity moves into its only layer", group({group({rect(a, 0.8)}, {.opacity = 0.5}), rect(b)}), true,
         "G(R(0 0 10 10)[o0.4] R(20 0 10 10))"},
        {"blending moves into its only layer", group({group({rect(a)}, {.blendMode = 3}), rect(b)}), true,
         "G(R(0 0 10 10)[b3] R(20 0 10 10))"},
        {"a layer blending itself keeps its group", group({group({rect(a, 1, 2)}, {.opacity = 0.5}), rect(b)}), true,
         "G(G[o0.5](R(0 0 10 10)[b2]) R(20 0 10 10))"},
        {"extremely large layers go", group({rect(cg::Rect(0, 0, 20'000'000, 10)), rect(cg::Rect(0, 0, 10'000'000, 10))}), true,
         "G(R(0 0 10000000 10))"},
        {"dissolved and removed subgroups keep the order",
         group({group({}), group({rect(a), rect(b)}), group({}), kesPDFTextLayer(QStringLiteral("x"))}), true,
         "G(R(0 0 10 10) R(20 0 10 10) T)"},
        {"a root without attributes keeps its layers", group({rect(a), rect(b)}), true, "G(R(0 0 10 10) R(20 0 10 10))"},
        {"a root ending empty keeps nothing", group({group({invisible})}), true, "G()"},
        {"a root with an opacity stays a group", group({rect(a), rect(b)}, {.opacity = 0.5}), false,
         "G[o0.5](R(0 0 10 10) R(20 0 10 10))"},
        {"a root's only subgroup merges into it", group({group({rect(a), rect(b)}, {.opacity = 0.5})}), false,
         "G[o0.5](R(0 0 10 10) R(20 0 10 10))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The call changes the tree, so it has to come before outline() reads it.
        EXPECT_EQ(c.root->optimizeForDocumentSize(page.size), c.answer);
        EXPECT_EQ(outline(c.root), QString::fromUtf8(c.expected));
    }
}

TEST(VVPDFOptimizerTest, PassesRunOnlyWhenTheirBitIsSet)
{
    const auto optimizer = VVPDFOptimizer::optimizerWithDocumentSize({100, 100}, VVPDFOptimizer::RemoveEmptyGroup);
    EXPECT_TRUE(optimizer->should(VVPDFOptimizer::RemoveEmptyGroup));
    // Asking for two bits at once is true only when both are set, and here one is missing.
    EXPECT_FALSE(optimizer->should(VVPDFOptimizer::RemoveEmptyGroup | VVPDFOptimizer::MergeNestedGroups));
    auto root = group({group({}), group({rect(cg::Rect(0, 0, 1, 1))}, {.clip = cg::Rect(0, 0, 100, 100)})});
    EXPECT_FALSE(optimizer->optimizeGroup(root).has_value());
    // The empty subgroup is gone, but the clip remains although it holds the whole rectangle. A
    // run with all passes would have dropped it.
    EXPECT_EQ(outline(root), QStringLiteral("G(G[clip 0 0 100 100](R(0 0 1 1)))"));
    // No parent may be left over once the walk has returned to the root.
    EXPECT_TRUE(optimizer->parents().empty());
    // Without an explicit choice all 64 bits are set, so every pass runs.
    EXPECT_EQ(VVPDFOptimizer::optimizerWithDocumentSize({1, 1})->optimizations(), ~std::uint64_t(0));
}

TEST(VVPDFOptimizerTest, TrivialIntersections)
{
    // This spans 0 to 10 and the next path 5 to 15 on both axes, so they share the square from 5
    // to 10.
    const auto r1 = ns::BezierPathWithRect({0, 0, 10, 10});
    const auto r2 = ns::BezierPathWithRect({5, 5, 10, 10});
    const auto big = ns::BezierPathWithRect({0, 0, 100, 100});
    const auto ellipse = ns::BezierPathWithOvalInRect({10, 10, 20, 20});
    // Its x range runs from 90 to 130 and crosses the big rectangle's edge at 100. The common part
    // is neither of the two paths nor a rectangle, so there is no trivial answer.
    const auto cutEllipse = ns::BezierPathWithOvalInRect({90, 40, 40, 20});
    const auto far = ns::BezierPathWithRect({500, 500, 1, 1});
    const auto empty = ns::BezierPath::bezierPath();

    struct Case {
        const char *name;
        ns::BezierPathPtr a, b;
        // The words nil and empty mean different things. Nil says that no simple path describes
        // the intersection, while an empty path says that nothing is left. On the input side a
        // null path restricts nothing, so the other path comes back.
        const char *expected; // "nil", "empty", "a", "b" or "rect x y w h"
    } cases[] = {
        {"overlapping rectangles", r1, r2, "rect 5 5 5 5"},
        {"an ellipse inside a rectangle", big, ellipse, "b"},
        {"a rectangle inside nothing but its bounds", ellipse, big, "a"},
        {"an ellipse cut by a rectangle", big, cutEllipse, "nil"},
        {"disjoint", r1, far, "empty"},
        {"an empty path", r1, empty, "empty"},
        {"no first path", nullptr, r2, "b"},
        {"no second path", r1, nullptr, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ns::BezierPathPtr result = VVPDFOptimizer::trivialIntersectionOfPath(c.a, c.b);
        const QString expected = QString::fromUtf8(c.expected);
        if (expected == QStringLiteral("nil")) {
            EXPECT_EQ(result, nullptr);
        } else if (expected == QStringLiteral("empty")) {
            ASSERT_NE(result, nullptr);
            EXPECT_TRUE(result->isEmpty());
        } else if (expected == QStringLiteral("a")) {
            // Pointers are compared: the input path itself must be returned, not a copy.
            EXPECT_EQ(result, c.a);
        } else if (expected == QStringLiteral("b")) {
            EXPECT_EQ(result, c.b);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_TRUE(ns::BezierPathIsRectangle(*result));
            // The numbers in the case's string are not parsed, so they are repeated here for the
            // one case that yields a rectangle.
            EXPECT_EQ(result->bounds(), cg::Rect(5, 5, 5, 5));
        }
    }
}

TEST(VVPDFOptimizerTest, NestedGroupsWithATextClipStayApart)
{
    // Two clips, one of them text, cannot become one clip: neither group goes.
    for (const bool textOutside : {true, false}) {
        SCOPED_TRACE(textOutside ? "text clip outside" : "text clip inside");
        // Two rectangles keep the group from having an only layer that could take over its
        // attributes. The first spans x from 0 to 10, and the box clip below starts at 5, so that
        // clip really cuts something and cannot be dropped as needless.
        auto inner = group({rect(cg::Rect(0, 0, 10, 10)), rect(cg::Rect(20, 0, 10, 10))});
        auto outer = group({inner});
        const VVPDFLayerPtr text = kesPDFTextLayer(QStringLiteral("Clip"));
        const VVPDFLayerPtr box = kesPDFRectangleLayer(cg::Rect(5, 0, 100, 100), false);
        outer->setClip(textOutside ? text : box);
        inner->setClip(textOutside ? box : text);
        // The distant rectangle is a second child, which keeps outer from being merged into the
        // root.
        auto root = group({outer, rect(cg::Rect(200, 200, 5, 5))});
        const auto optimizer = VVPDFOptimizer::optimizerWithDocumentSize({500, 400});
        // Tried directly first, so a failure shows whether this pass or the full run below is to
        // blame.
        EXPECT_FALSE(optimizer->mergeNestedGroups(*outer));
        root->optimizeForDocumentSize({500, 400});
        ASSERT_EQ(root->sublayers()->size(), 2u);
        const auto kept = std::dynamic_pointer_cast<VVPDFGroupLayer>(root->sublayers()->at(0));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->clip(), textOutside ? text : box);
        ASSERT_EQ(kept->sublayers()->size(), 1u);
        // The same inner object must still be there with its own clip, as a sign that the two
        // groups were not rebuilt into one.
        EXPECT_EQ(std::dynamic_pointer_cast<VVPDFGroupLayer>(kept->sublayers()->at(0)), inner);
        EXPECT_EQ(inner->clip(), textOutside ? box : text);
    }
}

TEST(VVPDFOptimizerTest, DeeplyNestedTreesDoNotExhaustTheStack)
{
    // Twenty thousand nested groups, clipped and not, each holding a rectangle and the next group.
    for (const bool clipped : {true, false}) {
        SCOPED_TRACE(clipped ? "clipped" : "unclipped");
        auto root = group({});
        VVPDFGroupLayerPtr current = root;
        // Each step gives the current group a rectangle and a new group, then moves into that
        // group. With two children, no group can be replaced by its only child. The innermost
        // group gets just a rectangle.
        for (int i = 0; i < 20000; ++i) {
            auto next = group({}, {.opacity = 0.5, .clip = clipped ? std::optional<cg::Rect>(cg::Rect(0, 0, 1, 1)) : std::nullopt});
            current->setSublayers({rect(cg::Rect(0, 0, 1, 1)), next});
            current = next;
        }
        current->setSublayers({rect(cg::Rect(0, 0, 1, 1))});
        root->optimizeForDocumentSize({500, 400});
        EXPECT_EQ(root->sublayers()->size(), 2u);
        // Below the limit the groups stay as they were.
        VVPDFGroupLayerPtr deep = root;
        std::size_t levels = 0;
        // Walked in a loop, because recursion over this tree could itself use up the stack. It
        // follows the second child and stops at the first group that does not have exactly two.
        while (deep->sublayers()->size() == 2) {
            deep = std::dynamic_pointer_cast<VVPDFGroupLayer>(deep->sublayers()->at(1));
            ASSERT_NE(deep, nullptr);
            ++levels;
        }
        // Untouched, the tree would give 20000 levels: the root and 19999 groups with two children
        // each. The optimizer may dissolve groups down to its nesting limit, so at most that many
        // levels may be lost.
        EXPECT_GE(levels, 20000u - VVPDFOptimizer::kMaximumNesting);
    }
}
