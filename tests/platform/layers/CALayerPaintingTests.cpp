/*
 * Paints small layer trees into in-memory pictures and checks pixels, pixel counts or whole
 * pictures against geometry worked out by hand or against a second paint. A test builds its
 * layers, hands the root to paintTree, which renders it with a fresh QPainter, and reads the
 * returned QImage; the drawing tests ask a layer directly for its contents and its display mark
 * instead. Tests about time share a hand-driven clock installed in the main run loop, so their
 * animations move on only when a test advances it. The count of shape pictures outlives a single
 * paint, so it is compared by difference.
 */
#include "platform/layers/CALayerPainting.h"

#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "platform/layers/CALayer.h"
#include "platform/layers/CALayerPainting+Internals.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The tree painted into a clear picture: whole, or as a repaint of the area.
QImage paintTree(const ca::Layer &root, int w, int h, double scale = 1, std::optional<QRectF> area = std::nullopt)
{
    // QImage::pixel returns this format's stored values, which are already multiplied by alpha:
    // pure red at half opacity reads as about 128 in both red and alpha. The thresholds and
    // colours expected below count on that.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing them lets an alpha of 0 mean that nothing was
    // painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // The area only tells the renderer what it may skip. No clip is set on the painter here, so a
    // layer that reaches into the area shows up outside it as well.
    if (area) ca::LayerRenderInPainter(root, painter, *area);
    else ca::LayerRenderInPainter(root, painter);
    // Painting ends here, while the image is still in place, and not in the painter's destructor
    // after the return value has been made.
    painter.end();
    return image;
}

// The colour is always opaque, so a pixel that such a layer covers fully has alpha 255 unless an
// opacity, a mask or a clip lowers it. The frame is in the coordinates of the layer it is added
// to.
ca::LayerRef filled(cg::Rect frame, double r, double g, double b)
{
    auto layer = ca::Layer::make();
    layer->setFrame(frame);
    layer->setBackgroundColor(ca::ColorMakeSRGB(r, g, b, 1));
    return layer;
}

// Counts the columns of a row that are more than half red and more than half opaque. An edge pixel
// covered by half or less drops out, so the result is a width to the nearest pixel. Green and blue
// are not looked at: white counts as well.
int redCount(const QImage &image, int row)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += qRed(image.pixel(x, row)) > 128 && qAlpha(image.pixel(x, row)) > 128;
    return count;
}

// The same measure as redCount, taken down a column, which gives a height.
int redRows(const QImage &image, int column)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) count += qRed(image.pixel(column, y)) > 128 && qAlpha(image.pixel(column, y)) > 128;
    return count;
}

// Fills the top-left quarter of its bounds (y down) in the colour it holds.
class QuarterLayer : public ca::Layer {
public:
    static std::shared_ptr<QuarterLayer> make() { return std::make_shared<QuarterLayer>(); }
    bool drawsContent() const override { return true; }
    // Matches by prefix, so "shapeRed" and "shapeMark" both ask for a redraw, while "opacity" and
    // "KesContentLayer" do not. The tests of marks and of animated keys rely on this split.
    bool needsDisplayForKey(const QString &key) const override { return key.startsWith(QLatin1String("shape")); }
    void drawInContext(cg::Context &context) override
    {
        // Lets a test tell a real redraw from contents that were shown again.
        ++draws;
        const cg::Rect b = bounds();
        // One number moves the colour from blue at 0 to red at 1, so a cross-fade between two
        // drawings shows in both channels.
        context.setRGBFillColor(red, 0, 1 - red, 1);
        context.fillRect(cg::Rect(b.origin.x, b.origin.y, b.size.width / 2, b.size.height / 2));
    }
    std::optional<ca::Animation> actionForKey(const QString &key) const override
    {
        // Refuses an action for whatever key is asked about, so neither a changed opacity nor
        // redrawn contents start an implicit animation.
        if (noActions) return std::nullopt;
        return ca::Layer::actionForKey(key);
    }
    // The member is a plain double that the layer cannot watch. Reporting the key after storing
    // the value is what marks the layer for display, through needsDisplayForKey.
    void setShapeRed(double value)
    {
        red = value;
        valueDidChangeForKey(QStringLiteral("shapeRed"));
    }

    double red = 1;
    int draws = 0;
    bool noActions = false;
};

// Each test gets its own manual clock, and time stands still between calls to advance. That makes
// exact pixels and draw counts possible in the middle of an animation.
class CALayerPaintingClock : public ::testing::Test {
protected:
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    // The run loop outlives the test, so the clock is taken out again; otherwise later tests would
    // run on a time that no longer moves.
    void TearDown() override { KesRunLoop::main().setClock(nullptr); }
    // The layers made before a transaction ended are on screen.
    static void commit() { ca::TransactionRun(false, [] {}); }
    // The start at 100 has no bearing on the results, since the tests only advance the time by
    // steps.
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
};

} // namespace

// The red sublayer covers 5 to 15 in a parent that ends at 10, so (7, 7) lies inside the clip and
// (12, 12) beyond it. Masking has to cut off a layer's own shadow in the same way.
TEST(CALayerPainting, MasksToBoundsClipsSublayersAndShadow)
{
    for (const bool masks : {false, true}) {
        SCOPED_TRACE(masks ? "masks to bounds" : "draws past its bounds");
        auto root = ca::Layer::make();
        auto clipping = ca::Layer::make();
        clipping->setFrame(cg::Rect(0, 0, 10, 10));
        clipping->setMasksToBounds(masks);
        clipping->addSublayer(filled(cg::Rect(5, 5, 10, 10), 1, 0, 0));
        root->addSublayer(clipping);
        auto shadowed = filled(cg::Rect(20, 0, 5, 5), 0, 0, 1);
        shadowed->setShadowOpacity(1);
        // With no blur the shadow has hard edges and full alpha. Moved down by 6, the square of
        // rows 0 to 5 throws it on rows 6 to 11, clear of the layer, so (22, 8) can be inked by
        // the shadow alone.
        shadowed->setShadowRadius(0);
        shadowed->setShadowOffset(cg::Size(0, 6));
        shadowed->setMasksToBounds(masks);
        root->addSublayer(shadowed);
        const QImage image = paintTree(*root, 30, 20);
        EXPECT_EQ(qRed(image.pixel(7, 7)), 255);
        EXPECT_EQ(qAlpha(image.pixel(12, 12)), masks ? 0 : 255);
        EXPECT_EQ(qAlpha(image.pixel(22, 8)), masks ? 0 : 255);
    }
}

// A repaint of part of the device (a widget's update region) skips the
// layers whose drawing lies wholly outside it; one reaching in by its
// bounds, its shape's path past its bounds or a sublayer is painted whole.
TEST(CALayerPainting, ARepaintOfAnAreaSkipsOnlyTheLayersWhollyOutsideIt)
{
    auto root = ca::Layer::make();
    root->setFrame(cg::Rect(0, 0, 60, 40));
    root->addSublayer(filled(cg::Rect(2, 2, 10, 10), 1, 0, 0));   // inside
    root->addSublayer(filled(cg::Rect(40, 2, 10, 10), 1, 0, 0));  // wholly outside
    root->addSublayer(filled(cg::Rect(15, 20, 20, 8), 1, 0, 0));  // reaching in by its bounds
    auto shape = ca::ShapeLayer::make();                          // by its path, past its empty bounds
    // The path starts 30 left of the frame's origin and is 35 wide, so on the device it covers x
    // 10 to 45 and y 30 to 35. The empty frame at x 40 lies outside the repainted area, which ends
    // at x 20.
    shape->setFrame(cg::Rect(40, 30, 0, 0));
    shape->setPath(cg::Path::makeRect(cg::Rect(-30, 0, 35, 5)));
    shape->setFillColor(ca::ColorMakeSRGB(1, 0, 0, 1));
    root->addSublayer(shape);
    auto holder = ca::Layer::make();                              // by a sublayer
    holder->setFrame(cg::Rect(40, 14, 4, 4));
    // In the root this sublayer covers x 10 to 15 and y 14 to 19, while its holder starts at x 40.
    // Skipping the holder by its own bounds would lose it.
    holder->addSublayer(filled(cg::Rect(-30, 0, 5, 5), 1, 0, 0));
    root->addSublayer(holder);
    const QImage whole = paintTree(*root, 60, 40), left = paintTree(*root, 60, 40, 1, QRectF(0, 0, 20, 40));
    struct Probe {
        const char *name;
        QPoint at;
        bool inTheRepaint;
    };
    // The points (30, 24) and (35, 32) lie right of the area's edge at x 20 on purpose: they are
    // inked only if a layer that reaches in is painted whole.
    for (const Probe &p : {Probe{"inside", {6, 6}, true}, Probe{"wholly outside", {45, 6}, false}, Probe{"by its bounds", {30, 24}, true},
                           Probe{"by its path", {35, 32}, true}, Probe{"by a sublayer", {12, 16}, true}}) {
        SCOPED_TRACE(p.name);
        // Shows first that the probe hits its layer at all; without this, a misplaced probe would
        // pass as skipped.
        EXPECT_EQ(qAlpha(whole.pixel(p.at)), 255);
        EXPECT_EQ(qAlpha(left.pixel(p.at)), p.inTheRepaint ? 255 : 0);
    }
}

// A text's first line taller than its bounds and a picture centred on
// bounds smaller than itself draw past those bounds: a repaint of an area
// that meets only what they draw there paints it as a whole paint does.
TEST(CALayerPainting, ARepaintOfAnAreaPaintsWhatReachesPastTheBounds)
{
    auto text = ca::TextLayer::make();
    text->setFrame(cg::Rect(4, 4, 24, 3));
    text->setString(QStringLiteral("HHH"));
    text->setFontSize(12);
    text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    QImage red(20, 20, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    auto picture = ca::Layer::make();
    // The picture of 20 by 20 is centred on (45, 5). At one unit a pixel it covers y -5 to 15, so
    // its last rows, 12 to 14, fall into the area although the bounds end at y 6.
    picture->setFrame(cg::Rect(44, 4, 2, 2));
    picture->setContents(std::make_shared<cg::Image>(red));
    picture->setContentsGravity(ca::GravityCenter);
    const QRect area(0, 12, 60, 28); // below both layers' bounds and their margin
    for (const ca::LayerRef &layer : {ca::LayerRef(text), picture}) {
        auto root = ca::Layer::make();
        root->setFrame(cg::Rect(0, 0, 60, 40));
        root->addSublayer(layer);
        const QImage whole = paintTree(*root, 60, 40), part = paintTree(*root, 60, 40, 1, QRectF(area));
        SCOPED_TRACE(layer == picture ? "a centred picture" : "a text's first line");
        int inked = 0, differing = 0;
        // QRect's bottom and right are the last row and column inside it, here 39 and 59, so the
        // inclusive loops stay within the picture of 60 by 40.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                inked += qAlpha(whole.pixel(x, y)) > 0;
                differing += whole.pixel(x, y) != part.pixel(x, y);
            }
        // Two empty pictures would be equal too, so the comparison says something only when the
        // whole paint leaves ink in the area.
        EXPECT_GT(inked, 0) << "the layer draws into the area";
        EXPECT_EQ(differing, 0);
    }
}

// A shadow whose picture would be larger than painting keeps (a radius, a
// layer or a path of ±1e9 or ±3.4e38) is left out before its size becomes
// whole pixels; the layer itself is painted.
TEST(CALayerPainting, ShadowsBeyondWhatIsPaintedAreLeftOut)
{
    // 3.4e38 lies just under the largest float, so it stays finite even when held as one, yet it
    // fits no 64-bit integer, and C++ leaves such a conversion undefined. 1e9 does fit an int, but
    // a square with that side has 1e18 pixels.
    for (const double huge : {1e9, -1e9, 3.4e38, -3.4e38}) {
        SCOPED_TRACE(huge);
        for (const bool hugeRadius : {true, false}) {
            auto root = ca::Layer::make();
            auto shadowed = filled(cg::Rect(5, 5, 10, 10), 1, 0, 0);
            shadowed->setShadowOpacity(1);
            // Only one measure is huge at a time: with the ordinary radius of 2 it is the path's
            // size alone that has to rule the shadow out.
            shadowed->setShadowRadius(hugeRadius ? huge : 2);
            // The width keeps its sign and the height does not, so the negative values give a
            // rectangle that runs to the left of its origin.
            if (!hugeRadius) shadowed->setShadowPath(cg::Path::makeRect(cg::Rect(0, 0, huge, std::fabs(huge))));
            root->addSublayer(shadowed);
            const QImage image = paintTree(*root, 30, 20);
            EXPECT_EQ(qRed(image.pixel(10, 10)), 255);
        }
    }
}

// The mask is opaque up to x 10, half opaque from 10 to 15 through its sublayer, and empty beyond.
// The three probes in row 5 should therefore read alpha 255, about 128 and 0.
TEST(CALayerPainting, MaskLayerKeepsWhatItsAlphaCovers)
{
    auto root = ca::Layer::make();
    auto masked = filled(cg::Rect(0, 0, 20, 20), 1, 0, 0);
    masked->addSublayer(filled(cg::Rect(0, 10, 20, 10), 0, 0, 1));
    auto mask = filled(cg::Rect(0, 0, 10, 20), 0, 1, 0);
    // This strip lies outside the mask's own bounds, which end at x 10. It still counts, because a
    // mask works with all that its tree paints.
    auto faint = filled(cg::Rect(10, 0, 5, 20), 0, 1, 0);
    faint->setOpacity(0.5);
    mask->addSublayer(faint);
    // The mask starts out as a sublayer elsewhere, to show that setMask takes it away from that
    // parent and leaves it without a superlayer.
    auto formerParent = ca::Layer::make();
    formerParent->addSublayer(mask);
    masked->setMask(mask);
    EXPECT_EQ(mask->superlayer(), nullptr);
    EXPECT_EQ(formerParent->sublayerCount(), 0u);
    root->addSublayer(masked);
    const QImage image = paintTree(*root, 20, 20);
    EXPECT_EQ(image.pixel(5, 5), qRgba(255, 0, 0, 255));
    // Sublayers are masked too, and the mask's colour does not show.
    EXPECT_EQ(image.pixel(5, 15), qRgba(0, 0, 255, 255));
    // Half of 255 is 127.5, and blending in whole steps may round it more than once, hence the
    // margin of 2.
    EXPECT_NEAR(qAlpha(image.pixel(12, 5)), 128, 2);
    EXPECT_EQ(qAlpha(image.pixel(17, 5)), 0);
}

TEST(CALayerPainting, SublayerTransformAppliesAboutTheAnchor)
{
    auto root = ca::Layer::make();
    auto container = ca::Layer::make();
    container->setFrame(cg::Rect(0, 0, 20, 20));
    // Halving about the container's centre, (10, 10), brings the sublayer's edges from 0 and 20 to
    // 5 and 15: ten red columns, with (3, 3) and (16, 16) left clear. Scaling about the corner
    // would give 0 to 10 and ink (3, 3).
    container->setSublayerTransform(ca::Transform3D::makeScale(0.5, 0.5, 1));
    container->addSublayer(filled(cg::Rect(0, 0, 20, 20), 1, 0, 0));
    root->addSublayer(container);
    const QImage image = paintTree(*root, 20, 20);
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0);
    EXPECT_EQ(image.pixel(10, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 0);
    EXPECT_EQ(redCount(image, 10), 10);
}

TEST(CALayerPainting, ThreeDimensionalTransformsProjectOntoThePlane)
{
    // A square turned about its vertical axis, seen through a perspective:
    // the near edge is taller than the far one; without the perspective the
    // turn only narrows it.
    ca::Transform3D perspective;
    // Depth z is magnified by 1 / (1 - z / 60). The turned square's edges lie at 20 · sin 0.6,
    // about 11.3, before and behind the plane, so its height of 40 becomes about 49 at one edge
    // and 34 at the other.
    perspective.m34 = -1.0 / 60;
    for (const bool withPerspective : {false, true}) {
        SCOPED_TRACE(withPerspective ? "perspective" : "flat");
        auto root = ca::Layer::make();
        auto container = ca::Layer::make();
        container->setFrame(cg::Rect(0, 0, 60, 60));
        if (withPerspective) container->setSublayerTransform(perspective);
        auto square = filled(cg::Rect(10, 10, 40, 40), 1, 0, 0);
        square->setTransform(ca::Transform3D::makeRotation(0.6, 0, 1, 0));
        container->addSublayer(square);
        root->addSublayer(container);
        const QImage image = paintTree(*root, 60, 60);
        const int width = redCount(image, 30);
        // A flat turn narrows 40 to about 33. Perspective pushes the near edge out further than it
        // draws the far one in, which changes the width slightly, so that case gets a wider
        // margin.
        EXPECT_NEAR(width, 40 * std::cos(0.6), withPerspective ? 6 : 1.5);
        // Samples near the two upright edges. For a flat width of 33 the columns are 16 and 43,
        // within the square's 13.5 to 46.5 and off its soft edges.
        const int left = redRows(image, 30 - width / 2 + 2), right = redRows(image, 30 + width / 2 - 3);
        // Takes the size of the difference only, so the test does not depend on which side the
        // rotation brings forward.
        if (withPerspective) EXPECT_GT(std::abs(left - right), 4) << left << " " << right;
        else EXPECT_EQ(left, right);
    }
}

TEST(CALayerPainting, ZPositionMovesALayerTowardsTheViewer)
{
    // Half-way to the eye (z 50 under a perspective of 100) doubles the size about the anchor.
    ca::Transform3D perspective;
    perspective.m34 = -1.0 / 100;
    auto root = ca::Layer::make();
    auto container = ca::Layer::make();
    container->setFrame(cg::Rect(0, 0, 60, 60));
    container->setSublayerTransform(perspective);
    auto square = filled(cg::Rect(20, 20, 20, 20), 1, 0, 0);
    square->setZPosition(50);
    container->addSublayer(square);
    root->addSublayer(container);
    const QImage image = paintTree(*root, 60, 60);
    // The edges at 20 and 40 move to 10 and 50 about the centre at 30, which makes 40 pixels each
    // way.
    EXPECT_EQ(redCount(image, 30), 40);
    EXPECT_EQ(redRows(image, 30), 40);
}

TEST(CALayerPainting, TransformLayerComposesItsSublayersIn3D)
{
    // A group turned one way holding a layer turned back: in a transform
    // layer the turns cancel; a plain layer flattens the child first.
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "transform layer" : "plain layer");
        auto root = ca::Layer::make();
        ca::LayerRef holder = group ? ca::TransformLayer::make() : ca::Layer::make();
        holder->setFrame(cg::Rect(0, 0, 40, 40));
        holder->setTransform(ca::Transform3D::makeRotation(0.8, 0, 1, 0));
        auto child = filled(cg::Rect(0, 0, 40, 40), 1, 0, 0);
        child->setTransform(ca::Transform3D::makeRotation(-0.8, 0, 1, 0));
        holder->addSublayer(child);
        root->addSublayer(holder);
        const QImage image = paintTree(*root, 40, 40);
        // In the group the turns of 0.8 and -0.8 add up to none and the full 40 columns show.
        // Flattened one after the other, each turn narrows by cos 0.8, about 0.70, which leaves
        // some 19 columns.
        EXPECT_NEAR(redCount(image, 20), group ? 40 : 40 * std::cos(0.8) * std::cos(0.8), 1.5);
    }
}

TEST(CALayerPainting, TransformLayerSublayersSortAmongItsSiblings)
{
    // A row far below, a mark at 580 and, in a group at 590, a line at
    // 590 − 1000 and a plate at 590 + 587, all crossing one column each. In
    // a transform layer the line lies under the mark and over the row, the
    // plate over the mark; a plain layer keeps its sublayers to itself.
    const auto colourAt = [](const QImage &image, int x, int y) {
        // Reduces a pixel to three digits, one a channel, each 1 when above 128: red reads "1 0 0"
        // and white "1 1 1".
        const QRgb p = image.pixel(x, y);
        return QString("%1 %2 %3").arg(qRed(p) > 128).arg(qGreen(p) > 128).arg(qBlue(p) > 128);
    };
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "transform layer" : "plain layer");
        auto root = ca::Layer::make();
        root->setFrame(cg::Rect(0, 0, 60, 30));
        auto row = filled(cg::Rect(0, 0, 20, 30), 0, 0, 1);
        // Far below the line, whose depth in the group is -410. Ordering has to cope with depths
        // this far apart.
        row->setZPosition(-1000000000);
        auto mark = filled(cg::Rect(20, 0, 20, 30), 0, 1, 0);
        mark->setZPosition(580);
        ca::LayerRef holder = group ? ca::TransformLayer::make() : ca::Layer::make();
        holder->setFrame(cg::Rect(0, 0, 60, 30));
        holder->setZPosition(590);
        auto line = filled(cg::Rect(0, 0, 60, 10), 1, 0, 0);
        line->setZPosition(-1000);
        auto plate = filled(cg::Rect(30, 20, 30, 10), 1, 1, 1);
        plate->setZPosition(587);
        holder->addSublayer(line);
        holder->addSublayer(plate);
        // Added from front to back, against their depths, so the order of adding cannot produce
        // the expected picture by chance.
        for (const ca::LayerRef &layer : {holder, mark, row}) root->addSublayer(layer);
        const QImage image = paintTree(*root, 60, 30);
        EXPECT_EQ(colourAt(image, 10, 5), "1 0 0");               // the line over the row
        EXPECT_EQ(colourAt(image, 30, 5), group ? "0 1 0" : "1 0 0"); // under the mark only in a group
        EXPECT_EQ(colourAt(image, 35, 25), "1 1 1");              // the plate over the mark
        // Neither the line (down to y 10) nor the plate (from x 30) reaches this point, so the row
        // has to show through the holder in both cases.
        EXPECT_EQ(colourAt(image, 10, 20), "0 0 1");
    }

    // Nested groups add their depths and their opacity.
    auto root = ca::Layer::make();
    auto mark = filled(cg::Rect(0, 0, 20, 20), 0, 1, 0);
    mark->setZPosition(15);
    auto outer = ca::TransformLayer::make();
    outer->setZPosition(10);
    outer->setOpacity(0.5f);
    auto inner = ca::TransformLayer::make();
    inner->setZPosition(4);
    auto square = filled(cg::Rect(0, 0, 20, 20), 1, 0, 0);
    // The sum is 10 + 4 + 2 = 16. Leaving out any one of the three depths puts the square below
    // the mark at 15, whose opaque green would then hide the red altogether.
    square->setZPosition(2);
    inner->addSublayer(square);
    outer->addSublayer(inner);
    root->addSublayer(outer);
    root->addSublayer(mark);
    const QRgb shown = paintTree(*root, 20, 20).pixel(10, 10);
    EXPECT_GT(qRed(shown), 100); // depth 16, over the mark at 15, at half opacity
    EXPECT_LT(qRed(shown), 155);
    // At half opacity red and green each come out near 128, so green must still show through from
    // the mark below.
    EXPECT_GT(qGreen(shown), 100);
}

TEST(CALayerPainting, RasterisedLayerIsResampledByItsFilters)
{
    // The layer is red up to unit 2 and blue after it. Each case states whether that border stays
    // sharp once the layer is magnified four times.
    struct Case {
        const char *name;
        bool rasterize;
        QString filter;
        bool hardEdge;
    } cases[] = {
        {"drawn directly", false, ca::FilterLinear, true},
        {"rasterised, nearest", true, ca::FilterNearest, true},
        {"rasterised, linear", true, ca::FilterLinear, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ca::Layer::make();
        auto layer = filled(cg::Rect(0, 0, 4, 4), 1, 0, 0);
        layer->addSublayer(filled(cg::Rect(2, 0, 2, 4), 0, 0, 1));
        layer->setShouldRasterize(c.rasterize);
        layer->setMagnificationFilter(c.filter);
        root->addSublayer(layer);
        // Four device pixels per unit: the 1× bitmap is magnified.
        const QImage image = paintTree(*root, 16, 16, 4);
        // The last red column before the border at device x 8. Its centre is at 7.5 / 4 = 1.875
        // units, between the bitmap's pixel centres at 1.5 and 2.5, so a linear filter mixes in
        // about three eighths of blue, while the nearest pixel is still red.
        const QRgb beside = image.pixel(7, 8);
        EXPECT_EQ(beside == qRgba(255, 0, 0, 255), c.hardEdge) << std::hex << beside;
        // Columns 2 and 13 lie between two bitmap pixels of the same colour, so even linear
        // filtering leaves them pure.
        EXPECT_EQ(image.pixel(2, 8), qRgba(255, 0, 0, 255));
        EXPECT_EQ(image.pixel(13, 8), qRgba(0, 0, 255, 255));
    }
}

TEST(CALayerDrawing, BackingStoreIsDrawnAtTheContentsScaleYDown)
{
    auto layer = QuarterLayer::make();
    // At a scale of 2 the bounds of 10.5 by 4 make 21 by 8 pixels. The filled quarter is 5.25 by 2
    // units, or 10.5 by 4 pixels.
    layer->setBounds(cg::Rect(0, 0, 10.5, 4));
    layer->setContentsScale(2);
    // Setting the size and the scale alone does not mark this layer; the mark comes from
    // setNeedsDisplay.
    EXPECT_FALSE(layer->needsDisplay());
    layer->setNeedsDisplay();
    layer->displayIfNeeded();
    EXPECT_FALSE(layer->needsDisplay());
    // Stops the test here when there is no picture, since the lines below read through the
    // pointer.
    ASSERT_TRUE(layer->contents());
    EXPECT_EQ(layer->contents()->width(), 21u);
    EXPECT_EQ(layer->contents()->height(), 8u);
    // A copy: the display below replaces the contents that hold the picture.
    const QImage drawn = layer->contents()->qImage();
    EXPECT_EQ(qRed(drawn.pixel(0, 0)), 255);
    // Columns 0 to 9 are filled fully, 10 only by half, and 11 is the first clear one; the
    // half-covered column is left untested. Row 4 is the first below the fill, which shows that y
    // runs down.
    EXPECT_EQ(qAlpha(drawn.pixel(9, 3)), 255);
    EXPECT_EQ(qAlpha(drawn.pixel(11, 3)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(0, 4)), 0);

    // An empty size leaves no contents; a layer that does not draw keeps its picture.
    layer->setBounds(cg::Rect(0, 0, 0, 4));
    // Calls display directly, so the empty size is handled without a mark having been set.
    layer->display();
    EXPECT_FALSE(layer->contents());
    auto plain = ca::Layer::make();
    plain->setContents(std::make_shared<cg::Image>(drawn));
    plain->setNeedsDisplay();
    plain->displayIfNeeded();
    EXPECT_TRUE(plain->contents());
    // The mark is cleared even though nothing was drawn, so such a layer does not stay due for
    // display.
    EXPECT_FALSE(plain->needsDisplay());
}

TEST(CALayerDrawing, KeysAndBoundsMarkForDisplay)
{
    struct Case {
        const char *name;
        bool onBoundsChange;
        // Runs on a layer that has just been displayed; marks says whether the layer must be due
        // for display afterwards.
        std::function<void(QuarterLayer &)> change;
        bool marks;
    } cases[] = {
        {"a key the class names", false, [](QuarterLayer &l) { l.setShapeRed(0); }, true},
        {"a key-value entry of such a key", false, [](QuarterLayer &l) { l.setValueForKey(QStringLiteral("shapeMark"), ns::Number::numberWithBool(true)); }, true},
        {"another key", false, [](QuarterLayer &l) { l.setValueForKey(QStringLiteral("KesContentLayer"), ns::Number::numberWithBool(true)); }, false},
        {"bounds, redrawn on their change", true, [](QuarterLayer &l) { l.setBounds(cg::Rect(0, 0, 8, 8)); }, true},
        {"frame size, redrawn on bounds change", true, [](QuarterLayer &l) { l.setFrame(cg::Rect(3, 3, 9, 9)); }, true},
        {"the same bounds", true, [](QuarterLayer &l) { l.setBounds(cg::Rect(0, 0, 4, 4)); }, false},
        {"bounds, not redrawn on their change", false, [](QuarterLayer &l) { l.setBounds(cg::Rect(0, 0, 8, 8)); }, false},
        {"position", true, [](QuarterLayer &l) { l.setPosition(cg::Point(30, 30)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = QuarterLayer::make();
        layer->setBounds(cg::Rect(0, 0, 4, 4));
        // The flag is set after the first bounds, and the layer is displayed before the change. A
        // mark found at the end can therefore come only from the change itself.
        layer->setNeedsDisplayOnBoundsChange(c.onBoundsChange);
        layer->display();
        c.change(*layer);
        EXPECT_EQ(layer->needsDisplay(), c.marks);
    }
}

TEST(CALayerDrawing, MarksAreBooleanEntries)
{
    auto layer = ca::Layer::make();
    const QString key = QStringLiteral("KesContentLayer");
    EXPECT_FALSE(layer->boolValueForKey(key));
    layer->setValueForKey(key, ns::Number::numberWithBool(true));
    EXPECT_TRUE(layer->boolValueForKey(key));
    layer->setValueForKey(key, ns::Number::numberWithBool(false));
    EXPECT_FALSE(layer->boolValueForKey(key));
    // Only a true boolean number reads as true. A string, whatever its text, reads as false.
    layer->setValueForKey(key, ns::String::string(QStringLiteral("YES")));
    EXPECT_FALSE(layer->boolValueForKey(key));
    // Nil takes the entry away altogether: valueForKey then gives null and not a stored false.
    layer->setNilValueForKey(key);
    EXPECT_EQ(layer->valueForKey(key), nullptr);
}

TEST_F(CALayerPaintingClock, ActionForKeyDecidesImplicitAnimations)
{
    auto animated = QuarterLayer::make();
    auto instant = QuarterLayer::make();
    instant->noActions = true;
    // Ends a transaction first so that both layers count as on screen when their opacity changes.
    // Only then does the lack of an animation on one of them come from its refused action.
    commit();
    ca::TransactionRun(true, [&] {
        animated->setOpacity(0.5);
        instant->setOpacity(0.5);
    });
    EXPECT_EQ(animated->animationKeys(), std::vector<QString>{QStringLiteral("opacity")});
    EXPECT_TRUE(instant->animationKeys().empty());
    // Without an animation the presented value is the new one at once, though the clock has not
    // moved.
    EXPECT_EQ(instant->presentationOpacity(), 0.5f);
}

TEST_F(CALayerPaintingClock, AnAnimatedDisplayKeyRedrawsAtEveryPaintWhileItRuns)
{
    auto layer = QuarterLayer::make();
    layer->noActions = true; // no cross-fade between the frames
    layer->setBounds(cg::Rect(0, 0, 4, 4));
    layer->setNeedsDisplay();
    layer->displayIfNeeded();
    // The later counts build on this first draw, so the test stops if it did not happen.
    ASSERT_EQ(layer->draws, 1);
    ca::Animation fade = ca::Animation::animationWithTiming(ca::MediaTimingFunction::linear());
    fade.keyPath = QStringLiteral("opacity");
    fade.fromValue = 1.0;
    fade.toValue = 0.0;
    fade.duration = 0.5;
    layer->addAnimation(fade, QStringLiteral("fade"));
    layer->displayIfNeeded();
    EXPECT_EQ(layer->draws, 1) << "not a key the class draws";
    // Same timing and values as the fade, with only the key path changed. The different outcome
    // therefore rests on needsDisplayForKey, which accepts "shapeRed" and not "opacity".
    ca::Animation shade = fade;
    shade.keyPath = QStringLiteral("shapeRed");
    layer->addAnimation(shade, QStringLiteral("shade"));
    // The three displays fall at 0, 0.1 and 0.2 seconds of a half-second animation. None of them
    // is preceded by setNeedsDisplay, so the running animation alone asks for each draw: 1 + 3 =
    // 4.
    for (int frame = 0; frame < 3; ++frame) {
        layer->displayIfNeeded();
        clock->advance(0.1);
    }
    EXPECT_EQ(layer->draws, 4);
    // The time is now 1.3 seconds after the start, well past the animation's 0.5.
    clock->advance(1);
    layer->displayIfNeeded();
    EXPECT_EQ(layer->draws, 4) << "past its end the drawing rests";
}

TEST_F(CALayerPaintingClock, RedrawCrossFadesContentsThatWereShown)
{
    auto root = ca::Layer::make();
    auto layer = QuarterLayer::make();
    layer->setFrame(cg::Rect(0, 0, 8, 8));
    root->addSublayer(layer);
    layer->setNeedsDisplay();
    // Drawn for the first time: nothing to fade from.
    paintTree(*root, 8, 8);
    // The paint displayed the marked layer itself; nothing here calls displayIfNeeded.
    EXPECT_EQ(layer->draws, 1);
    EXPECT_EQ(layer->animationForKey(QStringLiteral("contents")), nullptr);
    // From here on the first drawing counts as shown, which gives the next redraw something to
    // fade from.
    commit();

    layer->setShapeRed(0);
    const QImage start = paintTree(*root, 8, 8);
    EXPECT_EQ(layer->draws, 2);
    ASSERT_NE(layer->animationForKey(QStringLiteral("contents")), nullptr);
    // The layer has already redrawn itself in blue, but no time has passed, so the fade still
    // shows the old red picture in full.
    EXPECT_EQ(start.pixel(1, 1), qRgba(255, 0, 0, 255));
    clock->advance(0.125);
    const QRgb halfway = paintTree(*root, 8, 8).pixel(1, 1);
    EXPECT_GT(qRed(halfway), 30);
    EXPECT_GT(qBlue(halfway), 30);
    // Both pictures are opaque at this point, and their mix must be too: the background must not
    // show through in the middle of a fade.
    EXPECT_EQ(qAlpha(halfway), 255);
    // 0.325 seconds after the redraw the fade is over, and only the new blue is left.
    clock->advance(0.2);
    EXPECT_EQ(paintTree(*root, 8, 8).pixel(1, 1), qRgba(0, 0, 255, 255));

    // Without an action for "contents" the redraw shows at once.
    layer->noActions = true;
    layer->setShapeRed(1);
    EXPECT_EQ(paintTree(*root, 8, 8).pixel(1, 1), qRgba(255, 0, 0, 255));
    // Also shows that the finished fade of "contents" is no longer among the animations.
    EXPECT_TRUE(layer->animationKeys().empty());
}

namespace {

// A rasterised tree of cards (a shadow, a rounded clip, a stroked shape,
// a drawing layer, text) over a background, with its layers at hand.
struct PaintingCacheScene {
    ca::LayerRef root, plain, clipped, inner, shadowed;
    std::shared_ptr<QuarterLayer> drawn;
    ca::ShapeLayerRef shape;
    ca::TextLayerRef text;

    PaintingCacheScene()
    {
        root = filled(cg::Rect(0, 0, 120, 80), 1, 1, 1);
        // The whole tree is kept as one bitmap, so a change to any layer below has to reach it
        // before it can show.
        root->setShouldRasterize(true);
        plain = filled(cg::Rect(4, 4, 20, 20), 1, 0, 0);
        clipped = filled(cg::Rect(30, 4, 30, 30), 0, 0.5, 0);
        clipped->setMasksToBounds(true);
        clipped->setCornerRadius(6);
        // Covers 18 to 38 in a clip of 30 by 30, so it is cut at the clip's edge and by its
        // rounded corner. Moving it or squaring the corners alters the picture.
        inner = filled(cg::Rect(18, 18, 20, 20), 0, 0, 1);
        clipped->addSublayer(inner);
        shadowed = filled(cg::Rect(70, 4, 24, 24), 1, 1, 0);
        shadowed->setShadowOpacity(0.8);
        shadowed->setShadowRadius(4);
        shadowed->setShadowOffset(cg::Size(2, 3));
        drawn = QuarterLayer::make();
        drawn->setFrame(cg::Rect(2, 2, 12, 12));
        // The layer has no contents yet; the mark makes the first paint draw them.
        drawn->setNeedsDisplay();
        shadowed->addSublayer(drawn);
        shape = ca::ShapeLayer::make();
        shape->setFrame(cg::Rect(10, 44, 40, 30));
        shape->setPath(cg::Path::makeEllipseInRect(cg::Rect(0, 0, 40, 30)));
        shape->setStrokeColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        shape->setLineWidth(3);
        // Made here but not added to the root. Only the case with withText set adds it, so the
        // other cases compare pictures without text.
        text = ca::TextLayer::make();
        text->setFrame(cg::Rect(60, 44, 56, 30));
        text->setString(QStringLiteral("Cache"));
        text->setFontSize(14);
        text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        for (const ca::LayerRef &card : {plain, clipped, shadowed, ca::LayerRef(shape)}) root->addSublayer(card);
    }
};

} // namespace

// A tree painted again after a change shows exactly what a new tree with
// the same change shows, whatever painting kept of the first paint.
TEST(CALayerPainting, KeptShadowsAndBitmapsShowEveryChange)
{
    struct Case {
        const char *name;
        std::function<void(PaintingCacheScene &)> change;
        // Left false by the cases that do not name it.
        bool withText = false;
    } cases[] = {
        {"nothing changes", [](PaintingCacheScene &) {}},
        {"a layer moves", [](PaintingCacheScene &s) { s.plain->setPosition(cg::Point(40, 60)); }},
        {"a clipped sublayer moves", [](PaintingCacheScene &s) { s.inner->setPosition(cg::Point(12, 12)); }},
        {"the clip changes its corners", [](PaintingCacheScene &s) { s.clipped->setCornerRadius(0); }},
        {"a sublayer of a shadowed layer moves", [](PaintingCacheScene &s) { s.drawn->setPosition(cg::Point(18, 18)); }},
        {"a drawing layer draws anew", [](PaintingCacheScene &s) { s.drawn->setShapeRed(0); }},
        {"the shadow changes", [](PaintingCacheScene &s) { s.shadowed->setShadowOffset(cg::Size(-3, 6)); }},
        {"a colour changes", [](PaintingCacheScene &s) { s.shape->setStrokeColor(ca::ColorMakeSRGB(1, 0, 1, 1)); }},
        {"a layer is hidden", [](PaintingCacheScene &s) { s.clipped->setHidden(true); }},
        {"a layer is removed", [](PaintingCacheScene &s) { s.plain->removeFromSuperlayer(); }},
        {"a layer is added", [](PaintingCacheScene &s) { s.root->addSublayer(filled(cg::Rect(100, 60, 10, 10), 0, 1, 1)); }},
        {"a layer comes to the front", [](PaintingCacheScene &s) {
             // Raising the layer where it stands would change nothing, as it overlaps no other
             // card. With its centre at (40, 20) it covers 30 to 50 by 10 to 30, over the clipped
             // card, so the new order shows.
             s.plain->setZPosition(1);
             s.plain->setPosition(cg::Point(40, 20));
         }},
        {"the opacity of a group changes", [](PaintingCacheScene &s) { s.clipped->setOpacity(0.5); }},
        {"the bitmap's own background changes", [](PaintingCacheScene &s) { s.root->setBackgroundColor(ca::ColorMakeSRGB(0.2, 0.2, 0.2, 1)); }},
        {"text changes", [](PaintingCacheScene &s) { s.text->setString(QStringLiteral("Kept")); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This scene is painted both before and after the change, while the fresh one is changed
        // before its first paint. Any difference between the two final pictures comes from
        // something kept too long.
        PaintingCacheScene kept;
        if (c.withText) kept.root->addSublayer(kept.text);
        const QImage before = paintTree(*kept.root, 130, 90);
        c.change(kept);
        const QImage again = paintTree(*kept.root, 130, 90);
        PaintingCacheScene fresh;
        if (c.withText) fresh.root->addSublayer(fresh.text);
        c.change(fresh);
        const QImage expected = paintTree(*fresh.root, 130, 90);
        EXPECT_TRUE(again == expected);
        // Guards the table: except in the first case the change must alter the picture, or equal
        // pictures would prove nothing.
        EXPECT_EQ(before == expected, std::string(c.name) == "nothing changes");
    }
}

TEST(CALayerPainting, TextLayersDrawEmojiInTheirOwnColours)
{
    auto root = ca::Layer::make();
    auto text = ca::TextLayer::make();
    text->setFrame(cg::Rect(0, 0, 60, 30));
    text->setString(QStringLiteral("\U0001F600"));
    text->setFontSize(20);
    // With black text, bright and saturated pixels can come only from the colours of the glyph
    // itself. The test needs a font with coloured emoji on the machine.
    text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    root->addSublayer(text);
    // At twice the size, 20-point text is about 40 pixels high. The 400 coloured pixels asked for
    // below are then about a quarter of a square with that side.
    const QImage image = paintTree(*root, 60, 30, 2);
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // The high alpha leaves out the soft edges, whose stored colours are darkened by their
            // coverage.
            coloured += c.alpha() > 200 && c.hsvSaturation() > 150 && c.value() > 150;
        }
    EXPECT_GT(coloured, 400);
}

TEST(CALayerPainting, TextLayersShowTheirPlaceholderWhileEmptyAndTruncateAtTheStartOrEnd)
{
    // Builds a new tree for every call, so the pictures differ only by the arguments. It paints at
    // two pixels a unit, and the 40 units of height fill the 80 rows.
    const auto textTree = [](const QString &string, const QString &placeholder, ca::TextTruncation truncation, double width) {
        auto root = ca::Layer::make();
        auto text = ca::TextLayer::make();
        text->setFrame(cg::Rect(0, 0, width, 40));
        text->setString(string);
        text->setPlaceholderString(placeholder);
        text->setTruncationMode(truncation);
        text->setFontSize(12);
        text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        root->addSublayer(text);
        return paintTree(*root, int(width) * 2, 80, 2);
    };
    const auto inkRows = [](const QImage &image) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 40) {
                    // Notes the lowest inked row so far, plus one, and goes on to the next. The
                    // result is how far down the text reaches, gaps between lines included, and 0
                    // for an empty picture.
                    rows = y + 1;
                    break;
                }
        return rows;
    };
    const QString none;
    const QImage placeholder = textTree(none, "Subtitle8j", ca::TextTruncation::None, 120);
    EXPECT_GT(inkRows(placeholder), 0);
    // The placeholder is drawn just like a string of the same text, in the same colour and place.
    EXPECT_TRUE(placeholder == textTree("Subtitle8j", none, ca::TextTruncation::None, 120));
    // A string of its own hides the placeholder.
    EXPECT_TRUE(textTree("Close", "Subtitle8j", ca::TextTruncation::None, 120) == textTree("Close", none, ca::TextTruncation::None, 120));

    // A name too long for the width wraps untruncated, and keeps one line truncated at either end, differently.
    const QString name = QStringLiteral("Buttons.Normal.Pressed.Disabled");
    const QImage wrapped = textTree(name, none, ca::TextTruncation::None, 60);
    const QImage start = textTree(name, none, ca::TextTruncation::Start, 60);
    const QImage end = textTree(name, none, ca::TextTruncation::End, 60);
    // With its width of 60 units the layer cannot hold the name on one line, so the untruncated
    // text reaches further down than the truncated one.
    EXPECT_GT(inkRows(wrapped), inkRows(start));
    // Allows one line of 12-point text up to 16 units, or 32 pixels at this scale. A second line
    // would go past that.
    EXPECT_LE(inkRows(start), 2 * 16);
    EXPECT_LE(inkRows(end), 2 * 16);
    EXPECT_FALSE(start == end);
}

// Strokes and fills are drawn once into pictures and then blended from them:
// the pixels are those the painter draws, at fractions of a pixel, thick,
// dashed and translucent, wherever the shapes land a whole pixel away.
TEST(CALayerPainting, ShapesPaintedAgainAsTheyWereComeFromTheirPicturesWithTheSamePixels)
{
    auto root = ca::Layer::make();
    root->setFrame(cg::Rect(0, 0, 90, 70));
    struct Case {
        cg::Rect rect;
        double lineWidth;
        std::vector<double> dashes;
        bool fills;
        double alpha;
    };
    // The first two rectangles have no height or no width, so their strokes are plain lines. At
    // half-pixel positions a stroke of 1 fills exactly one row or column, where a small shift
    // would show at once.
    for (const Case &c : {Case{{10.5, 10.5, 30, 0}, 1, {}, false, 1}, Case{{40.5, 5.5, 0, 50}, 1, {}, false, 1},
                          Case{{8.25, 20.75, 25, 18}, 2, {}, false, 0.6}, Case{{45, 30, 30, 20}, 3, {4, 2}, false, 1},
                          Case{{20.4, 44.6, 18, 12}, 1.5, {}, true, 0.8}}) {
        auto shape = ca::ShapeLayer::make();
        shape->setFrame(cg::Rect(0, 0, 90, 70));
        cg::MutablePath path;
        path.addRect(c.rect);
        shape->setPath(path.copy());
        // Only the last case has a fill. With the five strokes that makes the six pictures counted
        // below.
        shape->setFillColor(c.fills ? std::optional<cg::Color>(ca::ColorMakeSRGB(0.2, 0.7, 0.3, c.alpha)) : std::nullopt);
        shape->setStrokeColor(ca::ColorMakeSRGB(0.8, 0.1, 0.9, c.alpha));
        shape->setLineWidth(c.lineWidth);
        shape->setLineDashPattern(c.dashes);
        root->addSublayer(shape);
    }
    // Painted at an offset of the root; `direct` draws every path itself
    // (a view transform, even the identity, keeps pictures out).
    const auto paint = [&](QPointF offset, bool direct) {
        QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
        // An opaque, tinted background makes translucent strokes blend with something, so a
        // difference in blending shows in the comparison.
        image.fill(QColor(250, 240, 200));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (direct) painter.setWindow(QRect(0, 0, 120, 100));
        painter.translate(offset);
        ca::LayerRenderInPainter(*root, painter);
        painter.end();
        return image;
    };
    struct Place {
        QPointF at;
        bool fromPictures; // a shape at a fraction of a pixel is drawn in place
    };
    // The order matters. The first place, at the origin, draws all six pictures; (3, 2) reuses
    // them, and the places at fractions of a pixel add none.
    for (const Place &place : {Place{{0, 0}, true}, Place{{3, 2}, true}, Place{{0.5, 0.25}, false}, Place{{3.3, 1.7}, false}}) {
        const QPointF at = place.at;
        SCOPED_TRACE(testing::Message() << "at " << at.x() << ", " << at.y());
        const QImage expected = paint(at, true);
        // Read after the direct paint and just before the first paint that may use pictures. The
        // count carries on from one place to the next, so only its growth is checked.
        const std::uint64_t before = ca::painting::shapePicturesDrawn();
        const std::uint64_t drawn = place.fromPictures && at.isNull() ? 6 : 0; // five strokes and a fill, each once
        EXPECT_EQ(paint(at, false), expected);
        EXPECT_EQ(ca::painting::shapePicturesDrawn(), before + drawn);
        EXPECT_EQ(paint(at, false), expected);
        // Adding whole numbers keeps the fraction: 3.3 becomes 20.3. Each place is thus compared
        // with a direct paint at the same subpixel position.
        EXPECT_EQ(paint(at + QPointF(17, 9), false), paint(at + QPointF(17, 9), true));
        EXPECT_EQ(ca::painting::shapePicturesDrawn(), before + drawn) << "painted again, and a whole number of pixels away, from the pictures";
    }
    // Past the device's edges, the pictures are clipped as the painter clips.
    for (const QPointF at : {QPointF(-12, -6), QPointF(40, 45)}) {
        SCOPED_TRACE(testing::Message() << "past the edges at " << at.x() << ", " << at.y());
        // At (-12, -6) the upright line starts at y -0.5 and the shape at x 8.25 moves to -3.75,
        // past the top and left edges. At (40, 45) the filled shape ends at y 101.6, below the
        // last of the 100 rows.
        EXPECT_EQ(paint(at, false), paint(at, true));
        // Read after a first paint at this place, so the check covers only a repeated one, which
        // must find its pictures ready.
        const std::uint64_t before = ca::painting::shapePicturesDrawn();
        EXPECT_EQ(paint(at, false), paint(at, true));
        EXPECT_EQ(ca::painting::shapePicturesDrawn(), before);
    }
    // Translucent layers blend their strokes as the painter does.
    root->setOpacity(0.5);
    EXPECT_EQ(paint({0, 0}, false), paint({0, 0}, true));
}
