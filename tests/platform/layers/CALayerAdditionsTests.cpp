/*
 * Exercises the helpers that extend layers: hairlines along a host's edges, walks and lookups
 * through the sublayer tree, explicit key-path animations, the text drawing of a tree and the
 * debug picture. The hairline tests build a host, place lines on it and fetch them back by walking
 * the tree, so a line's index depends on traversal order. The animation test puts a manual clock
 * on the main run loop, which other code in the process shares, and takes it off when done.
 */
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/imageio/CGImage.h"
#include "platform/runloop/KesRunLoop.h"
#include "KesTestSupport.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Collects the hairlines in traversal order, those of nested layers included, and returns the one
// at the index, or null past the end. The result is a raw pointer that does not keep the line
// alive.
ca::KesHairlineLayer *additionsHairline(ca::Layer &host, std::size_t index = 0)
{
    std::vector<ca::KesHairlineLayer *> found;
    ca::TraverseAllSublayers(host, [&](ca::Layer &layer, bool *) {
        if (auto *hairline = dynamic_cast<ca::KesHairlineLayer *>(&layer)) found.push_back(hairline);
    });
    return index < found.size() ? found[index] : nullptr;
}

// Counts lines at every depth, unlike sublayerCount, which covers direct children only. Each visit
// adds the comparison's result, 0 or 1.
std::size_t additionsHairlineCount(ca::Layer &host)
{
    std::size_t count = 0;
    ca::TraverseAllSublayers(host, [&](ca::Layer &layer, bool *) { count += dynamic_cast<ca::KesHairlineLayer *>(&layer) != nullptr; });
    return count;
}

ca::LayerRef additionsHost(double width, double height, double scale, bool flipped)
{
    auto host = ca::Layer::make();
    host->setBounds(cg::Rect(0, 0, width, height));
    host->setContentsScale(scale);
    host->setGeometryFlipped(flipped);
    return host;
}

} // namespace

TEST(KesHairlineLayer, LinesAreOneDevicePixelAlongTheirEdge)
{
    struct Case {
        const char *name;
        long position;
        bool flipped;
        cg::EdgeInsets insets;
        double hostWidth, hostHeight;
        cg::Rect frame;
        unsigned mask;
    };
    // At scale 2 a line is 1 / 2 = 0.5 points thick. The insets read top, left, bottom, right:
    // "top with insets" starts at x 5, is 100 - 5 - 10 = 85 wide and, in a host that is not
    // flipped, sits at y 40 - 2 - 0.5 = 37.5. Both side rows expect y 6, the bottom inset,
    // although one host is flipped and the other is not.
    const Case cases[] = {
        {"bottom, flipped", ca::KesHairlinePosition_Bottom, true, {}, 100, 40, cg::Rect(0, 39.5, 100, 0.5), ca::LayerWidthSizable},
        {"bottom, not flipped", ca::KesHairlinePosition_Bottom, false, {}, 100, 40, cg::Rect(0, 0, 100, 0.5), ca::LayerWidthSizable},
        {"top, flipped", ca::KesHairlinePosition_Top, true, {}, 100, 40, cg::Rect(0, 0, 100, 0.5), ca::LayerWidthSizable},
        {"top, not flipped", ca::KesHairlinePosition_Top, false, {}, 100, 40, cg::Rect(0, 39.5, 100, 0.5), ca::LayerWidthSizable},
        {"left with insets", ca::KesHairlinePosition_Left, false, {4, 2, 6, 0}, 50, 30, cg::Rect(2, 6, 0.5, 20), ca::LayerHeightSizable},
        {"right with insets", ca::KesHairlinePosition_Right, true, {4, 0, 6, 3}, 50, 30, cg::Rect(46.5, 6, 0.5, 20), ca::LayerHeightSizable},
        {"top with insets", ca::KesHairlinePosition_Top, false, {2, 5, 0, 10}, 100, 40, cg::Rect(5, 37.5, 85, 0.5), ca::LayerWidthSizable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ca::LayerRef host = additionsHost(c.hostWidth, c.hostHeight, 2, c.flipped);
        ca::AddHairlineAtLayoutPosition(*host, c.position, c.insets, ca::ColorMakeSRGB(1, 0, 0));
        ASSERT_EQ(host->sublayerCount(), 1u);
        auto *line = additionsHairline(*host);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->frame(), c.frame);
        EXPECT_EQ(line->autoresizingMask(), c.mask);
        EXPECT_EQ(line->anchorPoint(), cg::Point(0, 0));
        EXPECT_EQ(line->zPosition(), 3.4028234663852886e38);
        EXPECT_EQ(line->contentsScale(), 2);
        // The optional must hold a colour before the next line dereferences it, so a failure here
        // ends the test.
        ASSERT_TRUE(line->backgroundColor().has_value());
        EXPECT_EQ(ca::AnimationValue(*line->backgroundColor()), ca::AnimationValue(ca::ColorMakeSRGB(1, 0, 0)));
        EXPECT_EQ(line->layoutPosition(), c.position);
        EXPECT_EQ(line->capInsets(), c.insets);
        // With zero insets the line never leaves the host.
        if (c.insets == cg::EdgeInsets()) {
            EXPECT_TRUE(host->bounds().contains(line->frame()));
        }
    }
    // Other positions place nothing.
    const ca::LayerRef host = additionsHost(100, 40, 1, false);
    for (long position : {0L, 5L, -1L}) ca::AddHairlineAtLayoutPosition(*host, position, {}, ca::ColorMakeSRGB(0, 0, 0));
    EXPECT_EQ(host->sublayerCount(), 0u);
}

TEST(KesHairlineLayer, UpdateFollowsTheScaleAndTheBoundsStretchTheLines)
{
    const ca::LayerRef host = additionsHost(100, 40, 1, true);
    ca::AddHairlineAtLayoutPosition(*host, ca::KesHairlinePosition_Bottom, {}, ca::ColorMakeSRGB(0, 0, 0));
    ca::AddHairlineAtLayoutPosition(*host, ca::KesHairlinePosition_Left, {}, ca::ColorMakeSRGB(0, 0, 0));
    // At scale 1 the line is one point thick, so in the flipped host the bottom line starts at 40
    // - 1 = 39.
    EXPECT_EQ(additionsHairline(*host, 0)->frame(), cg::Rect(0, 39, 100, 1));
    // A hairline of a deeper layer is laid out with the geometry of the layer updated.
    auto inner = ca::Layer::make();
    inner->setFrame(cg::Rect(10, 10, 20, 20));
    host->addSublayer(inner);
    ca::AddHairlineAtLayoutPosition(*inner, ca::KesHairlinePosition_Top, {}, ca::ColorMakeSRGB(0, 0, 0));

    host->setContentsScale(2);
    auto *bottom = additionsHairline(*host, 0);
    // Clears any mark left from creating the line, so that the later needsDisplay check cannot
    // pass because of it.
    bottom->clearNeedsDisplay();
    ca::UpdateHairlines(*host);
    EXPECT_EQ(bottom->frame(), cg::Rect(0, 39.5, 100, 0.5));
    EXPECT_EQ(additionsHairline(*host, 1)->frame(), cg::Rect(0, 0, 0.5, 40));
    // Index 2 is the line inside inner, reached after the host's own two. It gets the host's width
    // of 100 rather than inner's 20, and y 0 because the host is flipped.
    EXPECT_EQ(additionsHairline(*host, 2)->frame(), cg::Rect(0, 0, 100, 0.5));
    // Setting a hairline's scale marks it for display.
    bottom->setContentsScale(3);
    EXPECT_TRUE(bottom->needsDisplay());

    // Resizing the host stretches the lines along themselves.
    host->setBounds(cg::Rect(0, 0, 160, 70));
    // The thickness is still 0.5 although this line's scale is now 3: a new scale alone does not
    // lay the line out again. The width grows from 100 to 160 through the autoresizing mask. Only
    // the sizes are compared here, not the origins.
    EXPECT_EQ(bottom->frame().size, cg::Size(160, 0.5));
    EXPECT_EQ(additionsHairline(*host, 1)->frame().size, cg::Size(0.5, 70));

    // Removal reaches nested layers too, leaving inner as the host's one sublayer. The raw pointer
    // in bottom must not be used after this call.
    ca::RemoveHairlines(*host);
    EXPECT_EQ(additionsHairlineCount(*host), 0u);
    EXPECT_EQ(host->sublayerCount(), 1u);
    EXPECT_EQ(inner->sublayerCount(), 0u);
}

TEST(CALayerAdditions, TraversalVisitsDepthFirstAndStops)
{
    auto a = ca::NewWithName(QStringLiteral("A")), b = ca::NewWithName(QStringLiteral("B"));
    auto c = ca::NewWithName(QStringLiteral("C")), d = ca::NewWithName(QStringLiteral("D"));
    a->addSublayer(b);
    a->addSublayer(c);
    b->addSublayer(d);
    struct Case {
        const char *stopAt;
        QStringList visited;
    };
    // The starting layer is visited first, and each child's subtree is finished before the next
    // sibling. Stopping at B skips its child D and its sibling C alike, so the flag ends the whole
    // walk and not just one branch.
    for (const Case &cs : {Case{"", {"A", "B", "D", "C"}}, Case{"B", {"A", "B"}}, Case{"A", {"A"}}}) {
        QStringList visited;
        ca::TraverseAllSublayers(*a, [&](ca::Layer &layer, bool *stop) {
            visited << layer.name();
            if (layer.name() == QLatin1String(cs.stopAt)) *stop = true;
        });
        EXPECT_EQ(visited, cs.visited) << cs.stopAt;
    }
    EXPECT_EQ(ca::SublayerWithName(*a, QStringLiteral("D")), d);
    EXPECT_EQ(ca::SublayerWithName(*a, QStringLiteral("E")), nullptr);
    auto unnamed = ca::Layer::make();
    // The lookup considers the starting layer itself, and a null name finds a layer that was never
    // given one. In the tree under A each layer is named, so the same lookup finds nothing.
    EXPECT_EQ(ca::SublayerWithName(*unnamed, QString()), unnamed);
    EXPECT_EQ(ca::SublayerWithName(*a, QString()), nullptr);
    EXPECT_EQ(ca::NewWithName<ca::ShapeLayer>(QStringLiteral("S"))->className(), QStringLiteral("CAShapeLayer"));
}

TEST(CALayerAdditions, ExplicitAnimationsAndTheAnimatingQuery)
{
    const auto clock = std::make_shared<KesManualTimeSource>(20);
    KesRunLoop::main().setClock(clock);
    auto layer = ca::Layer::make();
    ca::TransactionRun(false, [] {});
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0.0, 1.0, 1, ca::MediaTimingFunction::linear());
    // The animation leaves the layer's own opacity at 1; only the presentation value starts from
    // 0.
    EXPECT_EQ(layer->opacity(), 1);
    EXPECT_EQ(layer->presentationOpacity(), 0);
    EXPECT_TRUE(ca::IsAnimatingKeyPath(*layer, QStringLiteral("opacity")));
    EXPECT_FALSE(ca::IsAnimatingKeyPath(*layer, QStringLiteral("position")));
    // The animation is stored under its key path, which serves as the key here.
    const ca::Animation *running = layer->animationForKey(QStringLiteral("opacity"));
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->fillMode, ca::FillMode::Both);
    // The begin time is the manual clock's reading when the animation was added. Half a second
    // later, half of the linear one-second ramp has passed, which gives 0.5.
    EXPECT_EQ(running->beginTime, 20);
    clock->advance(0.5);
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 0.5f);
    // The clock now reads 21.5, past the end at 21, so the query turns false even though the fill
    // mode is Both.
    clock->advance(1);
    EXPECT_FALSE(ca::IsAnimatingKeyPath(*layer, QStringLiteral("opacity")));
    EXPECT_KES_ASSERTION(ca::AddAnimationForKeyPathToValue(*layer, nullptr, QString(), 1.0), "(keyPath.length != 0)");
    // Detaches the manual clock so that later tests on the main loop do not run on this test's
    // time.
    KesRunLoop::main().setClock(nullptr);
}

TEST(CALayerAdditions, StructureDescriptionDrawsTheTree)
{
    auto root = ca::NewWithName(QStringLiteral("root"));
    // Converts through the base layer reference first, so a shape layer is also printed by its
    // address as a Layer.
    const auto address = [](const ca::LayerRef &layer) { return QString::asprintf("%p", static_cast<const void *>(layer.get())); };
    EXPECT_EQ(ca::StructureDescription(*root), QStringLiteral("root (CALayer) ") + address(root));

    auto only = ca::Layer::make();
    root->addSublayer(only);
    // A layer without a name prints as Null. Once there are children the text ends with a newline,
    // hence the empty last piece after the split; a lone layer has none.
    EXPECT_EQ(ca::StructureDescription(*root).split(QLatin1Char('\n')),
              QStringList({QStringLiteral("root (CALayer) ") + address(root), QStringLiteral("╰─ Null (CALayer) ") + address(only), QString()}));

    auto shape = ca::NewWithName<ca::ShapeLayer>(QStringLiteral("shape"));
    auto leaf = ca::NewWithName(QStringLiteral("leaf"));
    // Inserting at 0 puts shape before the unnamed layer. It is then not the last child, so it
    // takes the ├─ branch and its descendants are drawn behind a │ column.
    root->insertSublayer(shape, 0);
    shape->addSublayer(leaf);
    // The bare "│  " entry fits a nested description that ends in a newline: the empty line after
    // leaf gets the column prefix as well.
    const QStringList expected = {
        QStringLiteral("root (CALayer) ") + address(root),
        QStringLiteral("├─ shape (CAShapeLayer) ") + address(shape),
        QStringLiteral("│  ╰─ leaf (CALayer) ") + address(leaf),
        QStringLiteral("│  "),
        QStringLiteral("╰─ Null (CALayer) ") + address(only),
        QString(),
    };
    EXPECT_EQ(ca::StructureDescription(*root).split(QLatin1Char('\n')), expected);
}

TEST(CALayerAdditions, QuickLookPictureFramesTheLayerBy100Points)
{
    auto layer = ca::Layer::make();
    layer->setFrame(cg::Rect(0, 0, 40, 20));
    layer->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 1));
    const ns::ImagePtr picture = ca::DebugQuickLookObject(*layer);
    ASSERT_NE(picture, nullptr);
    // A margin of 100 on each side gives 40 + 200 by 20 + 200.
    EXPECT_EQ(picture->size(), cg::Size(240, 220));
    const cg::ImagePtr bitmap = picture->CGImageForScale(1);
    ASSERT_NE(bitmap, nullptr);
    const QImage image = bitmap->qImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(240, 220));
    EXPECT_EQ(image.pixelColor(50, 50).alpha(), 0);
    // The layer covers x 100 to 139 and y 100 to 119. The samples take its middle, its first
    // corner pixel, and the columns just outside at 99 and 140, so a shift of one pixel sideways
    // would show.
    EXPECT_EQ(image.pixelColor(120, 110), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(99, 110).alpha(), 0);
    EXPECT_EQ(image.pixelColor(140, 110).alpha(), 0);
}
