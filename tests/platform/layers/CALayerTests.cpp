/*
 * Checks layers in two ways: by asking the tree about its own structure, and by painting small
 * trees and reading pixels back. The tree and name tests draw nothing; they look at order, the
 * superlayer link, default values and lookup. The painting tests set properties, add the layers to
 * a plain root, hand the root to render() and sample the image it returns. One point is one pixel
 * there, so a sampled position is the layer's own coordinate plus the frame origins above it. Some
 * tests change a layer and render again, relying on painting to read the properties as they are at
 * that moment.
 */
#include "platform/layers/CALayer.h"
#include "platform/layers/CALayerPainting.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

cg::PathRef rectPath(double x, double y, double w, double h) { return cg::Path::makeRect(cg::Rect(x, y, w, h)); }

QImage render(const ca::Layer &root, int w = 20, int h = 20)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the tests read alpha 0 as "nothing was drawn
    // here", so the image has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ca::LayerRenderInPainter(root, painter);
    // Ends painting before the image is handed back, so that no painter is still active on the
    // returned pixels.
    painter.end();
    return image;
}

} // namespace

TEST(CALayerTree, InsertMoveAndRemoveKeepOrderAndSuperlayer)
{
    auto root = ca::Layer::make();
    auto a = ca::Layer::make(), b = ca::Layer::make(), c = ca::Layer::make();
    root->addSublayer(a);
    root->addSublayer(b);
    // Inserting at 0 shifts the others up: a, b becomes c, a, b.
    root->insertSublayer(c, 0);
    ASSERT_EQ(root->sublayerCount(), 3u);
    EXPECT_EQ(root->sublayerAtIndex(0), c);
    EXPECT_EQ(root->sublayerAtIndex(1), a);
    EXPECT_EQ(root->sublayerAtIndex(2), b);
    // An index equal to the count is answered with null, so callers may probe past the end.
    EXPECT_EQ(root->sublayerAtIndex(3), nullptr);
    EXPECT_EQ(a->superlayer(), root.get());

    // Moving within the same superlayer to the end.
    root->insertSublayer(c, 3);
    // The index 3 was counted while c was still in the list of three, so it means the end even
    // though only a and b remain once c is taken out. The result is a, b, c.
    EXPECT_EQ(root->sublayerAtIndex(0), a);
    EXPECT_EQ(root->sublayerAtIndex(2), c);

    // Moving into another layer removes it from the first.
    auto other = ca::Layer::make();
    other->addSublayer(a);
    // No explicit removal was made: adding a to the other layer must both drop it from root's list
    // and repoint its superlayer. Otherwise it would be in two trees at once.
    EXPECT_EQ(root->sublayerCount(), 2u);
    EXPECT_EQ(a->superlayer(), other.get());

    b->removeFromSuperlayer();
    EXPECT_EQ(b->superlayer(), nullptr);
    EXPECT_EQ(root->sublayerCount(), 1u);
    root->removeAllSublayers();
    // The test still holds c after root has let go of it, so emptying the list must also clear the
    // link back to root in each removed layer.
    EXPECT_EQ(c->superlayer(), nullptr);
}

TEST(CALayerTree, DrawingOrderIsByZThenIndex)
{
    auto root = ca::Layer::make();
    auto high = ca::Layer::make(), low1 = ca::Layer::make(), low2 = ca::Layer::make();
    // The layer added first gets the highest z, so index order and drawing order disagree. The two
    // low layers keep the same default z and must stay in index order, which needs a sort that is
    // stable or that compares indexes on a tie.
    high->setZPosition(650);
    root->addSublayer(high);
    root->addSublayer(low1);
    root->addSublayer(low2);
    const auto order = root->sublayersInDrawingOrder();
    EXPECT_EQ(order[0], low1);
    EXPECT_EQ(order[1], low2);
    EXPECT_EQ(order[2], high);
}

TEST(CALayerTree, ShapeLayerDefaultsAreThePlatformsOwn)
{
    auto shape = ca::ShapeLayer::make();
    // Asserted, not merely expected, because the optional is dereferenced just below.
    ASSERT_TRUE(shape->fillColor().has_value());
    double rgba[4];
    ca::ColorGetSRGB(*shape->fillColor(), rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[3], 1);
    // The default line width is 1, yet nothing is stroked until a stroke colour is set.
    EXPECT_FALSE(shape->strokeColor().has_value());
    EXPECT_EQ(shape->lineWidth(), 1);
    EXPECT_FLOAT_EQ(shape->opacity(), 1);
}

TEST(CALayerPainting, FillsStrokesAndComposesOpacityAndZOrder)
{
    auto root = ca::Layer::make();
    auto black = ca::ShapeLayer::make(); // default fill: black
    // Black covers 0 to 10 and red 5 to 15 on both axes. Pixel (7, 7) therefore lies in the
    // overlap and shows which one is on top, while (12, 12) lies in red alone.
    black->setPath(rectPath(0, 0, 10, 10));
    auto red = ca::ShapeLayer::make();
    red->setPath(rectPath(5, 5, 10, 10));
    red->setFillColor(ca::ColorMakeSRGB(1, 0, 0));
    red->setZPosition(-1); // below the black one despite its index
    auto faint = ca::ShapeLayer::make();
    faint->setPath(rectPath(15, 15, 4, 4));
    faint->setFillColor(ca::ColorMakeSRGB(0, 0, 1));
    faint->setOpacity(0.5f);
    auto hidden = ca::ShapeLayer::make();
    hidden->setPath(rectPath(0, 15, 4, 4));
    // The path is set and the default black fill is kept, so pixel (1, 16) would be opaque if the
    // hidden flag were ignored.
    hidden->setHidden(true);
    auto stroked = ca::ShapeLayer::make();
    // With the default width of 1, the left edge at x = 0.5 is stroked from 0 to 1 and fills pixel
    // column 0 exactly, so the colour can be compared without a tolerance. The interior left free
    // by the stroke is x 1 to 4, y 12 to 13, where (2, 12) lies.
    stroked->setPath(rectPath(0.5, 11.5, 4, 2));
    // Removes the default black fill, which would otherwise cover the interior pixel tested below.
    stroked->setFillColor(std::nullopt);
    stroked->setStrokeColor(ca::ColorMakeSRGB(0, 1, 0));
    root->addSublayer(black);
    root->addSublayer(red);
    root->addSublayer(faint);
    root->addSublayer(hidden);
    root->addSublayer(stroked);

    const QImage image = render(*root);
    EXPECT_EQ(image.pixelColor(7, 7), QColor(0, 0, 0));          // black over red
    EXPECT_EQ(image.pixelColor(12, 12), QColor(255, 0, 0));      // red alone
    // Half of 255 is no whole number, so the stored alpha can only come near 0.5.
    EXPECT_NEAR(image.pixelColor(16, 16).alphaF(), 0.5, 0.01);   // half opaque
    EXPECT_EQ(image.pixelColor(1, 16).alpha(), 0);               // hidden draws nothing
    EXPECT_EQ(image.pixelColor(0, 12), QColor(0, 255, 0));       // hairline stroke on the pixel
    EXPECT_EQ(image.pixelColor(2, 12).alpha(), 0);               // no fill inside the stroke
}

TEST(CALayerPainting, FrameOriginOffsetsSublayersAndOpacityMultiplies)
{
    auto root = ca::Layer::make();
    auto container = ca::Layer::make();
    container->setFrame(cg::Rect(10, 10, 10, 10));
    container->setOpacity(0.5f);
    auto shape = ca::ShapeLayer::make();
    // The path is in the shape's own coordinates: with the container at (10, 10) it lands on 10 to
    // 15. Pixel (2, 2) is where it would show if the frame origin were dropped.
    shape->setPath(rectPath(0, 0, 5, 5));
    shape->setOpacity(0.5f);
    container->addSublayer(shape);
    root->addSublayer(container);
    const QImage image = render(*root);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    // The container's 0.5 times the shape's 0.5 gives 0.25; applying just one of them would leave
    // 0.5.
    EXPECT_NEAR(image.pixelColor(12, 12).alphaF(), 0.25, 0.01);
}


TEST(CALayerPainting, BackgroundCornersTextAndTransformLayers)
{
    auto root = ca::Layer::make();
    auto bubble = ca::Layer::make();
    // With the anchor at the top left, the position names that corner, so the bubble covers x 2 to
    // 42 and y 2 to 22.
    bubble->setAnchorPoint(cg::Point(0, 0));
    bubble->setBounds(cg::Rect(0, 0, 40, 20));
    bubble->setPosition(cg::Point(2, 2));
    bubble->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 1));
    // The arc of the top left corner is centred on (12, 12). Pixel (2, 2) is more than 12 points
    // from there, beyond the radius of 10, so it must stay clear.
    bubble->setCornerRadius(10);
    auto label = ca::TextLayer::make();
    label->setAnchorPoint(cg::Point(0, 0));
    label->setBounds(cg::Rect(0, 0, 40, 20));
    label->setString(QStringLiteral("HH"));
    label->setFontName(QStringLiteral("AvenirNext-DemiBold"));
    label->setFontSize(16);
    label->setForegroundColor(ca::ColorMakeSRGB(1, 0, 0));
    bubble->addSublayer(label);
    auto group = ca::TransformLayer::make();
    // Pixel (5, 35) is the middle of this frame and would turn green if the background were
    // painted. The image is made 45 high to take the frame in.
    group->setFrame(cg::Rect(0, 30, 10, 10));
    group->setBackgroundColor(ca::ColorMakeSRGB(0, 1, 0)); // a transform layer draws no content
    root->addSublayer(bubble);
    root->addSublayer(group);

    const QImage image = render(*root, 50, 45);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);                  // the rounded corner is empty
    EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 0, 255));        // background below the text's line
    // Counts strongly red pixels within the bubble. The thresholds leave out glyph edges that
    // blend into the blue, and the low minimum avoids tying the test to exact glyph shapes.
    int red = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 42; ++x)
            if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).blue() < 60) ++red;
    EXPECT_GT(red, 10);                                             // the glyphs, upright, at the top
    EXPECT_EQ(image.pixelColor(5, 35).alpha(), 0);
}

TEST(CALayerNames, SublayerWithNameLooksAtTheLayerThenDepthFirst)
{
    auto a = ca::NewWithName(QStringLiteral("A"));
    auto b = ca::NewWithName<ca::ShapeLayer>(QStringLiteral("B"));
    auto d = ca::NewWithName(QStringLiteral("D"));
    auto c = ca::NewWithName(QStringLiteral("C"));
    auto unnamed = ca::Layer::make();
    auto deepC = ca::NewWithName(QStringLiteral("C"));
    // The tree becomes a → (b → d → deepC, c → unnamed). Two layers share the name C: one is a
    // direct child of a, the other lies deeper but in the earlier branch, so a breadth-first
    // search would give a different answer.
    b->addSublayer(d);
    d->addSublayer(deepC);
    a->addSublayer(b);
    a->addSublayer(c);
    c->addSublayer(unnamed);
    EXPECT_EQ(b->name(), QStringLiteral("B"));
    // The receiver is a candidate itself, before any of its descendants.
    EXPECT_EQ(ca::SublayerWithName(*a, QStringLiteral("A")), a);
    EXPECT_EQ(ca::SublayerWithName(*a, QStringLiteral("B")), b);
    EXPECT_EQ(ca::SublayerWithName(*a, QStringLiteral("C")), deepC); // depth first: B's tree before C
    EXPECT_EQ(ca::SublayerWithName(*a, QStringLiteral("E")), nullptr);
    // The null name finds the first unnamed layer, the receiver itself when it has none.
    EXPECT_EQ(ca::SublayerWithName(*a, QString()), unnamed);
    EXPECT_EQ(ca::SublayerWithName(*unnamed, QString()), unnamed);
    // An empty name is a name: the null name does not match it.
    auto empty = ca::NewWithName(QStringLiteral(""));
    // Qt's == calls a null and an empty QString equal, so the lookup has to compare nullness as
    // well. These two lines check both directions.
    EXPECT_EQ(ca::SublayerWithName(*empty, QString()), nullptr);
    EXPECT_EQ(ca::SublayerWithName(*unnamed, QStringLiteral("")), nullptr);
}

TEST(CALayerPainting, ContentsImageFillsTheBounds)
{
    QImage pixels(2, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(255, 0, 0));
    // One blue pixel among three red ones makes a flip visible: turned upside down, the blue would
    // move to the top right and (10, 10) would be red.
    pixels.setPixelColor(1, 1, QColor(0, 0, 255));
    auto root = ca::Layer::make();
    auto layer = ca::Layer::make();
    // The 2 × 2 pixels are stretched over bounds of 10 × 10 whatever the contents scale, 5 points
    // per pixel. The layer spans 2 to 12, so the colours change at 7.
    layer->setFrame(cg::Rect(2, 2, 10, 10));
    layer->setContentsScale(2);
    layer->setContents(std::make_shared<const cg::Image>(pixels));
    root->addSublayer(layer);
    const QImage image = render(*root);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(255, 0, 0));   // top left quarter
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 255)); // bottom right quarter, not flipped
    EXPECT_EQ(image.pixelColor(13, 13).alpha(), 0);         // nothing outside the bounds
}

TEST(CALayerPainting, DashesAndTheirPhaseAreInPointsWhateverTheLineWidth)
{
    // Qt counts dashes in pen widths: a 12-point dash of a 6-wide line is 2 widths.
    auto root = ca::Layer::make();
    auto line = ca::ShapeLayer::make();
    cg::MutablePath path;
    path.moveTo(cg::Point(0, 10));
    path.lineTo(cg::Point(60, 10));
    line->setPath(path.copy());
    line->setFillColor(std::nullopt);
    line->setStrokeColor(ca::ColorMakeSRGB(0, 0, 0));
    line->setLineWidth(6);
    // The cycle is 20 points: dashes at 0 to 12, 20 to 32 and 40 to 52, gaps between. Passed to Qt
    // undivided, the first dash would be 12 × 6 = 72 points long and cover the whole line.
    line->setLineDashPattern({12, 8});
    root->addSublayer(line);
    QImage image = render(*root, 60, 20);
    for (int x : {1, 11, 21, 31}) EXPECT_EQ(image.pixelColor(x, 10).alpha(), 255) << x;
    for (int x : {13, 18, 33, 38}) EXPECT_EQ(image.pixelColor(x, 10).alpha(), 0) << x;
    // A phase of 4 points starts the pattern 4 points in; a negative phase is a cycle on.
    for (double phase : {4.0, -16.0}) {
        // Both phases give the same picture, since -16 + 20 = 4: a dash to 8, a gap to 16, then a
        // dash to 28.
        line->setLineDashPhase(phase);
        image = render(*root, 60, 20);
        for (int x : {1, 7, 17}) EXPECT_EQ(image.pixelColor(x, 10).alpha(), 255) << phase << " " << x;
        for (int x : {9, 14}) EXPECT_EQ(image.pixelColor(x, 10).alpha(), 0) << phase << " " << x;
    }
    // The phase reads back as it was set, so wrapping it into the cycle belongs to painting and
    // must not alter the stored value.
    EXPECT_EQ(line->valueForKeyPath(QStringLiteral("lineDashPhase")).number(), -16);
}

TEST(CALayerPainting, RoundCapsReachPastTheEndAndBevelJoinsCutTheCorner)
{
    auto root = ca::Layer::make();
    auto corner = ca::ShapeLayer::make();
    cg::MutablePath path;
    path.moveTo(cg::Point(4, 30));
    path.lineTo(cg::Point(30, 30));
    path.lineTo(cg::Point(30, 4));
    corner->setPath(path.copy());
    corner->setFillColor(std::nullopt);
    corner->setStrokeColor(ca::ColorMakeSRGB(0, 0, 0));
    corner->setLineWidth(8);
    root->addSublayer(corner);
    // Cap and join are still untouched here, so this picture also pins the defaults: butt ends and
    // mitered joins.
    QImage image = render(*root, 40, 40);
    // Half the width is 4, so the miter's tip is at (34, 34) and this is its outermost pixel. A
    // bevel runs from (30, 34) to (34, 30) and passes well inside it.
    EXPECT_EQ(image.pixelColor(33, 33).alpha(), 255); // the miter fills the outer corner
    EXPECT_EQ(image.pixelColor(2, 30).alpha(), 0);    // a butt end stops at the point
    corner->setLineCap(ca::LineCap::Round);
    corner->setLineJoin(ca::LineJoin::Bevel);
    image = render(*root, 40, 40);
    EXPECT_EQ(image.pixelColor(33, 33).alpha(), 0);   // the bevel cuts it
    // The path starts at x = 4, so the round cap reaches back to x = 0.
    EXPECT_EQ(image.pixelColor(2, 30).alpha(), 255);  // the round cap reaches half the width past the end
}

TEST(CALayerPainting, APatternImageTilesFromTheLayersOriginAtTheContentsScale)
{
    // A 10 × 10 point tile at scale 2: its top half dark, so the stripes are 5 points high.
    QImage tile(20, 20, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) tile.setPixelColor(x, y, QColor(0, 0, 255));
    auto root = ca::Layer::make();
    auto hatch = ca::ShapeLayer::make();
    hatch->setContentsScale(2);
    hatch->setFrame(cg::Rect(3, 3, 40, 40));
    // The path starts at 7, off the 10-point grid of the tile. Tiling from there would make layer
    // y 7 to 12 dark and 12 to 17 clear, the reverse of what is expected at 8 and 12.
    hatch->setPath(rectPath(7, 7, 30, 30));
    hatch->setFillPatternImage(std::make_shared<const cg::Image>(tile));
    root->addSublayer(hatch);
    const QImage image = render(*root, 50, 50);
    // Layer y 10 … 15 is dark, 15 … 20 clear, whatever the path's own origin.
    EXPECT_EQ(image.pixelColor(3 + 12, 3 + 12), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(3 + 30, 3 + 17).alpha(), 0);
    EXPECT_EQ(image.pixelColor(3 + 20, 3 + 22), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(3 + 8, 3 + 8).alpha(), 0); // 5 … 10 clear
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);         // nothing outside the path
}

TEST(CALayerPainting, AShadowFallsByItsOffsetFromTheBlurredContent)
{
    auto root = ca::Layer::make();
    auto label = ca::Layer::make();
    label->setFrame(cg::Rect(10, 10, 30, 10));
    label->setBackgroundColor(ca::ColorMakeSRGB(1, 1, 1));
    label->setShadowOpacity(1);
    // The shadow is the label's 10 to 20 moved down to 13 to 23. Row 21 is inside it and below the
    // label, while row 8 is over 4 points above its top edge.
    label->setShadowOffset(cg::Size(0, 3));
    label->setShadowRadius(2);
    root->addSublayer(label);
    const QImage image = render(*root, 50, 40);
    EXPECT_EQ(image.pixelColor(25, 15), QColor(255, 255, 255)); // the content over its shadow
    const int below = image.pixelColor(25, 21).alpha(), above = image.pixelColor(25, 8).alpha();
    EXPECT_GT(below, 100);                                      // under the bottom edge
    EXPECT_LT(above, below / 4);                                // only a faint blur above
    EXPECT_EQ(image.pixelColor(25, 21).red(), 0);               // black
    EXPECT_EQ(image.pixelColor(25, 32).alpha(), 0);

    // A shadow path replaces the content's alpha; opacity 0 draws none.
    label->setShadowPath(cg::Path::makeRect(cg::Rect(0, 20, 4, 4)));
    QImage pathShadow = render(*root, 50, 40);
    // In the layer's coordinates the path is at y 20 to 24, so with the frame origin and the
    // offset its shadow falls on 33 to 37. The former shadow under the label must be gone.
    EXPECT_EQ(pathShadow.pixelColor(25, 21).alpha(), 0);
    EXPECT_GT(pathShadow.pixelColor(12, 34).alpha(), 100);
    label->setShadowOpacity(0);
    pathShadow = render(*root, 50, 40);
    EXPECT_EQ(pathShadow.pixelColor(12, 34).alpha(), 0);
}

TEST(CALayerPainting, ATextLayersFontObjectDrawsAtTheLayersSize)
{
    // Builds the same text layer for each call and runs setUp last, so two images can differ just
    // by the font that setUp chose.
    auto drawn = [](const std::function<void(ca::TextLayer &)> &setUp) {
        auto root = ca::Layer::make();
        auto text = ca::TextLayer::make();
        text->setAnchorPoint(cg::Point(0, 0));
        text->setBounds(cg::Rect(0, 0, 150, 16));
        text->setString(QStringLiteral("Rectangle 12 with a long name"));
        text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0));
        text->setFontSize(11);
        text->setAlignmentMode(ca::TextAlignment::Center);
        text->setTruncationMode(ca::TextTruncation::End);
        setUp(*text);
        root->addSublayer(text);
        return render(*root, 150, 32);
    };
    const QImage byName = drawn([](ca::TextLayer &t) { t.setFontName(QStringLiteral("Inter-SemiBold")); });
    const QImage byObject = drawn([](ca::TextLayer &t) { t.setFont(ct::SemiboldSystemFontOfSize(30)); });
    const QImage bold = drawn([](ca::TextLayer &t) { t.setFont(ct::BoldSystemFontOfSize(11)); });
    EXPECT_TRUE(byObject == byName); // the object's own size (30) gives way to the layer's
    // The size is the same here, so the difference must come from the weight.
    EXPECT_FALSE(bold == byName);
    EXPECT_EQ(ct::SemiboldSystemFontOfSize(11)->postScriptName(), QStringLiteral("Inter-SemiBold"));
    EXPECT_EQ(ct::MediumSystemFontOfSize(11)->postScriptName(), QStringLiteral("Inter-Medium"));
    // A requested name may resolve to another face, and postScriptName() reports the face in use,
    // not the name asked for.
    EXPECT_EQ(ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12)->postScriptName(), QStringLiteral("Inter-SemiBold"));
    // One line, nothing below it.
    for (int y = 17; y < 32; ++y)
        for (int x = 0; x < 150; ++x) ASSERT_EQ(byName.pixelColor(x, y).alpha(), 0) << x << "," << y;
}
