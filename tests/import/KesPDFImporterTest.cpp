// Page layer trees built by hand into model layers: placement against the
// parent, the order and names of sublayers, clips and masks, strokes, paints,
// text, images and shadows.

#include "KesPDFImportFixture.h"

#include "model/KesAvailableName.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/NSImage.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/NSAttributedString.h"
#include "platform/text/CTFont.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesText.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesShadow.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <cmath>
#include <functional>
#include <numbers>

using namespace kes_test;

namespace {

// Shared entry point of most tests: one call converts a whole layer tree and returns the page's
// layer, whose sublayers the tests then read by index. The defaults are a letter page, 612 × 792,
// no names taken and content starting at the page's origin. Expected y values count down from the
// page's top, hence the many "792 - y" sums below.
KesLayerPtr convertPage(const VVPDFLayerPtr &root, const cg::Rect &pageBounds = kPDFLetterPage, const QSet<QString> &taken = {},
                        cg::Point contentOrigin = cg::PointZero)
{
    return KesPDFImporter::buildKesLayerFromPDFLayer(root, pageBounds, taken, contentOrigin);
}

// The top-left corner of a layer placed by leading layouts of anchor 0.
cg::Point topLeftOf(const KesLayerPtr &layer)
{
    const cg::Point p = pdfPositionOf(layer->geometry());
    const cg::Point a = pdfAnchorOf(layer->geometry());
    const cg::Size s = pdfSizeOf(layer->geometry());
    // The position names the anchor point, so anchor times size leads back to the corner. An
    // anchor of 0.5 at (60, 757) on a 100 × 50 layer gives (10, 732). Rotation and scale are not
    // applied, so the result holds for upright layers at scale 1.
    return {p.x - a.x * s.width, p.y - a.y * s.height};
}

// The hidden default stroke: invisible, inside, 2 wide.
bool isDefaultStroke(const KesStrokePtr &stroke)
{
    // The importer leaves no mark for "no stroke", so the default is recognised by its values. A
    // visible stroke fails at once, whatever its width.
    return !stroke->isVisible() && stroke->placement() == KesStrokePlacement_Inside && pdfValue(stroke->width()) == 2 && !stroke->pattern();
}

// Names are returned in sublayer order, so comparing the list checks order and naming together.
QStringList namesOf(const KesLayerArray &layers)
{
    QStringList names;
    for (const KesLayerPtr &layer : layers) names << layer->name();
    return names;
}

VVPDFImageLayerPtr imageLayer(std::size_t width, std::size_t height, const cg::AffineTransform &transform)
{
    // Four bytes a pixel with no padding between rows. The value 0x80 also fills the alpha byte,
    // which comes last.
    QByteArray pixels(int(width * height * 4), char(0x80));
    const cg::ImagePtr picture =
        cg::ImageCreateWithRGBAData(pixels, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), cg::ImageAlphaInfo::Last, width, height);
    VVPDFImageLayerPtr layer = VVPDFImageLayer::layer();
    // The picture's size in points equals its pixel size, so the layer's transform alone decides
    // how large and where it appears on the page.
    layer->setImage(ns::Image::imageWithCGImage(picture, cg::Size(double(width), double(height))));
    layer->setTransform(transform);
    return layer;
}

TEST(KesPDFImporterTest, LayersArePlacedAgainstTheirParent)
{
    // A rectangle of the page root.
    {
        const KesLayerPtr page = convertPage(pdfGroup({pdfRectLayer({100, 600, 50, 40})}));
        // A fatal check, because the line after next indexes the first sublayer.
        ASSERT_EQ(page->sublayers().size(), 1u);
        EXPECT_EQ(topLeftOf(page), cg::Point(0, 0));
        EXPECT_EQ(pdfSizeOf(page->geometry()), cg::Size(612, 792));
        // The PDF rectangle spans y 600 to 640 upwards from the bottom. Its top edge is therefore
        // 792 - 640 = 152 below the page's top.
        EXPECT_EQ(topLeftOf(page->sublayers()[0]), cg::Point(100, 152));
    }
    // A nested group, its child against the group's origin and height.
    {
        // The second argument is the group's clip. It sets the group's frame: the group below
        // comes out 200 × 200 with its top at 792 - 300 = 492, although its one child is far
        // smaller.
        const VVPDFGroupLayerPtr nested = pdfGroup({pdfRectLayer({150, 150, 20, 30})}, pdfRectLayer({100, 100, 200, 200}));
        const KesLayerPtr page = convertPage(pdfGroup({nested}));
        const KesLayerPtr group = page->sublayers()[0];
        EXPECT_EQ(topLeftOf(group), cg::Point(100, 492));
        EXPECT_EQ(pdfSizeOf(group->geometry()), cg::Size(200, 200));
        // The child is measured from the group's corner, not the page's: x is 150 - 100 = 50, and
        // y is 200 - 50 - 30 = 120, flipped within the group's height of 200 rather than the
        // page's 792.
        EXPECT_EQ(topLeftOf(group->sublayers()[0]), cg::Point(50, 200 - 50 - 30));
    }
    // A crop box at (36, 36): the content lands in one place whether or not the root kept its clip.
    const cg::Rect cropBox(36, 36, 540, 720);
    // The page has the crop box's size but starts at zero. The offset of 36 travels separately, as
    // the content origin passed to the conversion.
    const cg::Rect pageBounds(0, 0, 540, 720);
    for (const bool clipped : {true, false}) {
        const VVPDFGroupLayerPtr root = pdfGroup({pdfRectLayer({136, 636, 50, 40})}, clipped ? pdfRectLayer(cropBox) : nullptr);
        const KesLayerPtr page = convertPage(root, pageBounds, {}, cropBox.origin);
        // The offset must be taken off exactly once in both cases: 136 - 36 = 100 across, 636 - 36
        // = 600 up, so y is 720 - 600 - 40 = 80. Subtracting it for the clip and again for the
        // content origin would shift the clipped case by 36.
        EXPECT_EQ(topLeftOf(page->sublayers()[0]), cg::Point(100, 720 - 600 - 40)) << (clipped ? "with the root clip" : "without it");
    }
}

TEST(KesPDFImporterTest, ImagesAreCentredWhereThePageShowsThem)
{
    // Each centre is the image's own middle, (50, 25), sent through the transform and then
    // flipped. For the turned row that is about (230.8, 246.65) on the page, so y is 545.35 in the
    // model. The rotation changes sign, 30° to -30°, because flipping the y axis reverses the
    // sense of a turn. The order of concatenation matters too: rotating first keeps the turn about
    // the image's own corner, which then moves to (200, 200).
    const struct {
        const char *name;
        cg::AffineTransform transform;
        cg::Point center; // in the model, y down
        double rotationZ;
        double scale;
    } cases[] = {
        {"100 × 50 at (10, 10)", cg::AffineTransform::makeTranslation(10, 10), {60, 792 - 35}, 0, 1},
        {"turned 30° about (200, 200)", cg::AffineTransform::makeRotation(std::numbers::pi / 6).concatenating(cg::AffineTransform::makeTranslation(200, 200)),
         {200 + 50 * std::cos(std::numbers::pi / 6) - 25 * std::sin(std::numbers::pi / 6),
          792 - (200 + 50 * std::sin(std::numbers::pi / 6) + 25 * std::cos(std::numbers::pi / 6))},
         -30, 1},
        {"twice the size at (10, 10)", cg::AffineTransform::makeScale(2, 2).concatenating(cg::AffineTransform::makeTranslation(10, 10)), {110, 792 - 60}, 0, 2},
    };
    for (const auto &c : cases) {
        const KesLayerPtr page = convertPage(pdfGroup({imageLayer(100, 50, c.transform)}));
        const KesLayerPtr image = page->sublayers()[0];
        EXPECT_EQ(image->kind(), KesLayerKind_Rectangle) << c.name;
        EXPECT_EQ(image->name(), QStringLiteral("Image")) << c.name;
        // With the anchor in the middle, the position is the centre, which stays put under
        // rotation and scale. That lets the three be checked independently.
        EXPECT_EQ(pdfAnchorOf(image->geometry()), cg::Point(0.5, 0.5)) << c.name;
        EXPECT_NEAR(pdfPositionOf(image->geometry()).x, c.center.x, 1e-9) << c.name;
        EXPECT_NEAR(pdfPositionOf(image->geometry()).y, c.center.y, 1e-9) << c.name;
        // The size stays 100 × 50 even in the row shown at twice the size. The enlargement is
        // carried by the scale, and putting it in both would double it twice.
        EXPECT_EQ(pdfSizeOf(image->geometry()), cg::Size(100, 50)) << c.name;
        EXPECT_NEAR(pdfRotationZOf(image->geometry()), c.rotationZ, 1e-9) << c.name;
        EXPECT_NEAR(pdfScaleOf(image->geometry()), c.scale, 1e-9) << c.name;
        const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(image->fill()->paint());
        ASSERT_NE(paint, nullptr) << c.name;
        EXPECT_EQ(paint->mode(), KesPaintFitMode_AspectFit) << c.name;
    }
}

TEST(KesPDFImporterTest, SublayersThenClipThenMaskAndNamesInConversionOrder)
{
    // The mask is a group of its own, so converting it uses up names from the same pool as the
    // visible content.
    VVPDFGroupLayerPtr mask = pdfGroup({pdfRectLayer({0, 0, 10, 10})});
    VVPDFGroupLayerPtr group = pdfGroup({pdfRectLayer({10, 10, 40, 20}), kesPDFTextLayerFixture()}, pdfRectLayer({0, 0, 100, 100}));
    group->setMask(mask);
    const KesLayerPtr page = convertPage(pdfGroup({group}));
    const KesLayerPtr converted = page->sublayers()[0];
    // The content comes first, then the clip, then the mask, and the indices 2 and 3 below depend
    // on that order. "Clip" and "Mask" replace the names that the two layers received during their
    // conversion.
    EXPECT_EQ(namesOf(converted->sublayers()), (QStringList{"Rectangle", "Text", "Clip", "Mask"}));
    const KesLayerPtr clip = converted->sublayers()[2];
    EXPECT_TRUE(clip->isMask());
    EXPECT_TRUE(clip->fill()->isVisible());
    // This compares the class of the paint, not its colour.
    EXPECT_EQ(clip->fill()->paint()->className(), KesFill::defaultFill()->paint()->className());
    EXPECT_TRUE(converted->sublayers()[3]->isMask());
    EXPECT_FALSE(converted->sublayers()[0]->isMask());
    // The mask's own conversion took "Group" and the clip's "Rectangle 2" before them.
    EXPECT_EQ(converted->name(), QStringLiteral("Group 2"));
    // Names are given from the inside out: the mask takes "Group", the group holding it "Group 2"
    // and the root, finished last, "Group 3". Naming a parent before its children would change all
    // three.
    EXPECT_EQ(page->name(), QStringLiteral("Group 3"));
    EXPECT_FALSE(converted->fill()->isVisible());
    // Opacity is read through its attribute name. The group never set one, so 1 is the value
    // expected for an untouched group.
    EXPECT_EQ(pdfValue(std::dynamic_pointer_cast<const KesValueProvider>(converted->attributeValueForName(QStringLiteral("opacity")))), 1);

    // Two texts, then the root named last, after the names the caller holds.
    const KesLayerPtr texts = convertPage(pdfGroup({kesPDFTextLayerFixture(), kesPDFTextLayerFixture()}), kPDFLetterPage, {QStringLiteral("Group")});
    EXPECT_EQ(namesOf(texts->sublayers()), (QStringList{"Text", "Text 2"}));
    EXPECT_EQ(texts->name(), QStringLiteral("Group 2"));
}

TEST(KesPDFImporterTest, NamesFollowTheModelsRuleInOrder)
{
    // The seed has gaps and numbered names without their plain form: "Rectangle 2" is free between
    // two taken names, and "Oval 7" is taken while "Oval" is not.
    const QSet<QString> taken{"Rectangle", "Rectangle 3", "Oval 7", "Star 2"};
    KesPDFImporter importer(taken, kPDFLetterPage);
    // A second set grows beside the importer's own. The model's naming function is handed its set
    // on every call, whereas the importer has to remember what it gave out.
    QSet<QString> model = taken;
    const char *proposals[] = {"Rectangle", "Rectangle", "Rectangle 2", "Oval", "Oval", "Oval 7", "Star", "Star", "Rectangle", "9", "9", "Group"};
    QStringList names, expected;
    for (const char *proposal : proposals) {
        names << importer.availableName(QString::fromUtf8(proposal));
        expected << KesAvailableNameForProposedName(QString::fromUtf8(proposal), model);
        // Without this insertion the second "Rectangle" would be expected as "Rectangle 2" again,
        // although the importer has already used it.
        model.insert(expected.back());
    }
    EXPECT_EQ(names, expected);
    // Literal results pin the rule itself, beyond the agreement of the two functions. The first
    // "Rectangle" takes the gap at 2, the second skips 2 and 3 to reach 4, and the proposal
    // "Rectangle 2" continues to 5. "Oval" is free and stays as it is.
    EXPECT_EQ(names.mid(0, 4), (QStringList{"Rectangle 2", "Rectangle 4", "Rectangle 5", "Oval"}));
    // The importer's set must end as the seed plus each name it handed out, with nothing else
    // added.
    EXPECT_EQ(importer.takenNames(), model);
}

TEST(KesPDFImporterTest, GroupsCarryTheirOpacity)
{
    VVPDFGroupLayerPtr half = pdfGroup({pdfRectLayer({0, 0, 10, 10})});
    // The opacity is set on the group and is expected on the group's layer. One half has an exact
    // binary form, so the plain equality below is sound.
    half->setOpacity(0.5);
    const KesLayerPtr page = convertPage(pdfGroup({half}));
    const auto opacity = std::dynamic_pointer_cast<const KesValueProvider>(page->sublayers()[0]->attributeValueForName(QStringLiteral("opacity")));
    EXPECT_EQ(pdfValue(opacity), 0.5);
}

TEST(KesPDFImporterTest, Strokes)
{
    // The model keeps one dash and one gap. A single entry serves as both, so [3] becomes 3 and 3.
    // Of a longer list the first two count, so [4 2 1] becomes 4 and 2 and the last entry is
    // dropped.
    const struct {
        const char *name;
        std::vector<double> dash;
        double width;
        cg::LineJoin join;
        cg::LineCap cap;
        double expectedDash, expectedGap; // NaN: solid
        bool hidden;
    } cases[] = {
        {"dash [3]", {3}, 2, cg::LineJoin::Miter, cg::LineCap::Butt, 3, 3, false},
        {"dash [4 2 1]", {4, 2, 1}, 2, cg::LineJoin::Round, cg::LineCap::Square, 4, 2, false},
        {"solid, bevel, round cap", {}, 1.5, cg::LineJoin::Bevel, cg::LineCap::Round, NAN, NAN, false},
        {"width 0", {}, 0, cg::LineJoin::Miter, cg::LineCap::Butt, NAN, NAN, true},
    };
    for (const auto &c : cases) {
        ns::BezierPathPtr path = polygonPath({{100, 100}, {300, 120}, {200, 180}});
        // Width, joins, caps and dashes belong to the path, while the paint belongs to the layer.
        // The importer needs both to produce a visible stroke.
        path->setLineWidth(c.width);
        path->setLineJoinStyle(c.join);
        path->setLineCapStyle(c.cap);
        // The phase is passed in the solid rows too, where the dash list is empty and no pattern
        // may result.
        path->setLineDash(c.dash, 1.5);
        VVPDFBezierLayerPtr layer = pdfPathLayer(path);
        layer->setStroke(pdfSolidPaint(0, 0, 1));
        const KesStrokePtr stroke = convertPage(pdfGroup({layer}))->sublayers()[0]->stroke();
        // A width of 0 gives the hidden default stroke in spite of the blue paint, so the
        // remaining expectations do not apply to that row.
        if (c.hidden) {
            EXPECT_TRUE(isDefaultStroke(stroke)) << c.name;
            continue;
        }
        EXPECT_TRUE(stroke->isVisible()) << c.name;
        EXPECT_EQ(pdfValue(stroke->width()), c.width) << c.name;
        // The test sets no miter limit on the path, so 10 is the value expected when none is
        // given.
        EXPECT_EQ(pdfValue(stroke->miterLimit()), 10) << c.name;
        EXPECT_EQ(stroke->placement(), 0) << c.name;
        // Join and cap keep their numbers on the way over, so the two sets of enumerators have to
        // stay numbered alike.
        EXPECT_EQ(stroke->join(), long(c.join)) << c.name;
        EXPECT_EQ(stroke->cap(), long(c.cap)) << c.name;
        EXPECT_NE(std::dynamic_pointer_cast<const KesPaintColor>(stroke->paint()), nullptr) << c.name;
        const auto dashed = std::dynamic_pointer_cast<const KesStrokePatternDashed>(stroke->pattern());
        // NaN compares unequal even to itself, so the solid rows can be told apart only by isnan.
        // They check the pattern itself, since the cast above would also give null for a pattern
        // of another class.
        if (std::isnan(c.expectedDash)) {
            EXPECT_EQ(stroke->pattern(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(dashed, nullptr) << c.name;
        EXPECT_EQ(pdfValue(dashed->dash()), c.expectedDash) << c.name;
        EXPECT_EQ(pdfValue(dashed->gap()), c.expectedGap) << c.name;
        EXPECT_EQ(pdfValue(dashed->phase()), 1.5) << c.name;
    }
    // A layer without a stroke paint keeps the hidden default stroke.
    EXPECT_TRUE(isDefaultStroke(convertPage(pdfGroup({pdfRectLayer({0, 0, 10, 10})}))->sublayers()[0]->stroke()));
}

TEST(KesPDFImporterTest, Paints)
{
    // A radial gradient of radii 0 and 50 on a 200 × 100 path.
    {
        const KesLayerPtr layer = convertPage(pdfGroup({pdfRectLayer({100, 600, 200, 100}, pdfGradientPaint({200, 650}, {200, 650}, 0, 50))}))->sublayers()[0];
        const auto radial = std::dynamic_pointer_cast<const KesPaintGradientRadial>(layer->fill()->paint());
        ASSERT_NE(radial, nullptr);
        // The radius is stored as a fraction: the outer radius of 50 over the width of 200 is
        // 0.25, where the height of 100 would have given 0.5. The centre, (200, 650), is the
        // middle of the rectangle.
        EXPECT_DOUBLE_EQ(pdfValue(radial->radius()), 0.25);
        EXPECT_NEAR(pdfValue(radial->centerPointX()), 0.5, 1e-9);
        EXPECT_NEAR(pdfValue(radial->centerPointY()), 0.5, 1e-9);
    }
    // An axial one from the left edge's middle to the top right corner, in the layer's own rectangle (y down).
    {
        // Both points become fractions of the layer's rectangle, with y measured from its top. The
        // start is (100 - 100) / 200 = 0 and (700 - 650) / 100 = 0.5; the end, at the top right
        // corner, is 1 and 0.
        const KesLayerPtr layer = convertPage(pdfGroup({pdfRectLayer({100, 600, 200, 100}, pdfGradientPaint({100, 650}, {300, 700}))}))->sublayers()[0];
        const auto axial = std::dynamic_pointer_cast<const KesPaintGradientAxial>(layer->fill()->paint());
        ASSERT_NE(axial, nullptr);
        EXPECT_NEAR(pdfValue(axial->startPointX()), 0, 1e-9);
        EXPECT_NEAR(pdfValue(axial->startPointY()), 0.5, 1e-9);
        EXPECT_NEAR(pdfValue(axial->endPointX()), 1, 1e-9);
        EXPECT_NEAR(pdfValue(axial->endPointY()), 0, 1e-9);
    }
    // The same on a rectangle turned 90°: the layer's own x runs up the page.
    {
        // The angle is a quarter turn less 0.2 radians, about 78.5°, so no side runs parallel to
        // the page's axes. The gradient sits on the point the corners are built around, which is
        // the middle of the shape whatever the turn.
        const ns::BezierPathPtr turned = polygonPath(rectangleCorners({200, 400}, 200, 100, std::numbers::pi / 2 - 0.2));
        const KesLayerPtr layer = convertPage(pdfGroup({pdfPathLayer(turned, pdfGradientPaint({200, 400}, {200, 400}, 0, 20))}))->sublayers()[0];
        const auto radial = std::dynamic_pointer_cast<const KesPaintGradientRadial>(layer->fill()->paint());
        ASSERT_NE(radial, nullptr);
        EXPECT_NEAR(pdfValue(radial->centerPointX()), 0.5, 1e-9);
        EXPECT_NEAR(pdfValue(radial->centerPointY()), 0.5, 1e-9);
    }
    // Inside a nested group, against the group's origin.
    {
        // The gradient runs between opposite corners of the child, given in page coordinates.
        // Shape and gradient must shift by the group's origin together: moving just one of them by
        // 100 would put the start x off by a whole width.
        const VVPDFGroupLayerPtr nested = pdfGroup({pdfRectLayer({150, 150, 100, 50}, pdfGradientPaint({150, 150}, {250, 200}))}, pdfRectLayer({100, 100, 200, 200}));
        const KesLayerPtr layer = convertPage(pdfGroup({nested}))->sublayers()[0]->sublayers()[0];
        const auto axial = std::dynamic_pointer_cast<const KesPaintGradientAxial>(layer->fill()->paint());
        ASSERT_NE(axial, nullptr);
        EXPECT_NEAR(pdfValue(axial->startPointX()), 0, 1e-9);
        EXPECT_NEAR(pdfValue(axial->startPointY()), 1, 1e-9);
        EXPECT_NEAR(pdfValue(axial->endPointX()), 1, 1e-9);
        EXPECT_NEAR(pdfValue(axial->endPointY()), 0, 1e-9);
    }
    // A pattern: an invisible fill; no paint: an invisible fill.
    VVPDFPaintPtr pattern = VVPDFPaint::paint();
    // Having a pattern layer is what makes this a pattern paint; an empty group is enough. The
    // same paint is used again for the stroke below.
    pattern->setPatternLayer(VVPDFGroupLayer::layer());
    EXPECT_FALSE(convertPage(pdfGroup({pdfRectLayer({0, 0, 10, 10}, pattern)}))->sublayers()[0]->fill()->isVisible());
    EXPECT_FALSE(convertPage(pdfGroup({pdfRectLayer({0, 0, 10, 10}, nullptr)}))->sublayers()[0]->fill()->isVisible());
    // A pattern stroke takes the stroke's default paint.
    KesPDFImporter importer(QSet<QString>(), kPDFLetterPage);
    ns::BezierPathPtr path = polygonPath({{0, 0}, {10, 0}, {10, 10}});
    path->setLineWidth(2);
    const KesStrokePtr stroke = importer.buildKesStrokeFromPDFPaint(pattern, *path, {0, 0, 10, 10});
    // Here strokes and fills differ: the pattern that hides a fill leaves a stroke visible.
    EXPECT_TRUE(stroke->isVisible());
    const auto strokePaint = std::dynamic_pointer_cast<const KesPaintColor>(stroke->paint());
    const auto defaultPaint = std::dynamic_pointer_cast<const KesPaintColor>(KesStroke::defaultPaint());
    ASSERT_NE(strokePaint, nullptr);
    // Colours compare by identity: their descriptions without the address.
    EXPECT_EQ(strokePaint->color()->description().section(QLatin1Char(' '), 1), defaultPaint->color()->description().section(QLatin1Char(' '), 1));
    // A solid colour.
    const auto color = std::dynamic_pointer_cast<const KesPaintColor>(importer.buildKesPaintFromPDFPaint(pdfSolidPaint(1, 0, 0), {0, 0, 1, 1}, "fill_"));
    ASSERT_NE(color, nullptr);
}

TEST(KesPDFImporterTest, Text)
{
    const ct::FontRef font = ct::Font::create(QStringLiteral("Inter-Regular"), 24);
    // The font is used further down for its ascent, so the test stops here if it cannot be
    // created.
    ASSERT_NE(font, nullptr);
    // Expansion is a logarithm of the stretch, so the spacing is exp(ln 1.2) - 1 = 0.2, and 0 when
    // the expansion is 0 or absent. Line spacing is the height multiple less 1: 1.5 gives 0.5, and
    // a text without a paragraph style counts as 0 and gives -1.
    const struct {
        const char *name;
        std::optional<double> expansion;
        std::optional<ns::ParagraphStyle> paragraph;
        double characterSpacing, lineSpacing;
    } cases[] = {
        {"expansion 0, no paragraph style", 0.0, std::nullopt, 0, -1},
        {"no expansion, line height 1.5", std::nullopt, ns::ParagraphStyle{.lineHeightMultiple = 1.5}, 0, 0.5},
        {"expansion ln 1.2", std::log(1.2), std::nullopt, 0.2, -1},
    };
    for (const auto &c : cases) {
        VVPDFTextLayerPtr layer = VVPDFTextLayer::layer();
        ns::AttributedString text(QStringLiteral("Hello"), ns::TextAttributes{.font = font,
                                                                          .foregroundColor = pdfRGB(0, 0.5, 1),
                                                                          .expansion = c.expansion,
                                                                          .paragraphStyle = c.paragraph,
                                                                          .shadow = ns::Shadow{pdfRGB(0, 0, 0), cg::Size(1, -1), 2}});
        // The second run differs in font and size and has no colour or shadow. The model takes one
        // style for the whole string, so none of this may show in the results below.
        text.appendString(QStringLiteral(" world"), ns::TextAttributes{.font = ct::Font::create(QStringLiteral("Inter-Bold"), 30)});
        layer->setText(std::make_shared<const ns::AttributedString>(text));
        // The translation puts the start of the baseline at (72, 700) on the page; it is not a
        // corner of the text's box.
        layer->setTransform(cg::AffineTransform::makeTranslation(72, 700));
        const KesLayerPtr converted = convertPage(pdfGroup({layer}))->sublayers()[0];
        EXPECT_EQ(converted->kind(), KesLayerKind_Text) << c.name;
        EXPECT_EQ(converted->name(), QStringLiteral("Text")) << c.name;
        const KesTextPtr model = converted->text();
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(model->stringInContext(nullptr), QStringLiteral("Hello world")) << c.name;
        // The first run's font and size.
        EXPECT_EQ(model->fontNameInContext(nullptr), QStringLiteral("Inter-Regular")) << c.name;
        EXPECT_EQ(model->fontSizeInContext(nullptr), 24) << c.name;
        EXPECT_NEAR(pdfValue(model->characterSpacing()), c.characterSpacing, 1e-12) << c.name;
        EXPECT_NEAR(pdfValue(model->lineSpacing()), c.lineSpacing, 1e-12) << c.name;
        EXPECT_FALSE(model->isWrapped()) << c.name;
        EXPECT_EQ(model->horizontalAlignmentMode(), 1) << c.name;
        EXPECT_EQ(model->verticalAlignmentMode(), 0) << c.name;
        EXPECT_EQ(model->truncationMode(), 2) << c.name;

        // The plain string measured in the first font alone, one line from the baseline.
        const cg::Rect b = ns::AttributedString(QStringLiteral("Hello world"), ns::TextAttributes{.font = font}).boundingRect();
        // The extra width is a tenth of the font size, rounded up: 2.4 becomes 3. The height gets
        // no such addition.
        EXPECT_NEAR(pdfSizeOf(converted->geometry()).width, b.size.width + 3, 1e-9) << c.name; // ceil(24 / 10)
        EXPECT_NEAR(pdfSizeOf(converted->geometry()).height, b.size.height, 1e-9) << c.name;
        EXPECT_NEAR(topLeftOf(converted).x, 72, 1e-9) << c.name;
        // The line's top an ascent above the page's baseline, so the model's baseline lands on it.
        EXPECT_NEAR(topLeftOf(converted).y, 792 - (700 + b.maxY()), 1e-9) << c.name;
        // The same placement seen from the model: top plus ascent must come to 92, the baseline's
        // distance from the top of the page.
        EXPECT_NEAR(topLeftOf(converted).y + font->ascent(), 792 - 700, 1e-9) << c.name;
        EXPECT_TRUE(converted->fill()->isVisible()) << c.name;
        EXPECT_NE(std::dynamic_pointer_cast<const KesPaintColor>(converted->fill()->paint()), nullptr) << c.name;
        // No shadow was set on the layer; this one comes from the attributes of the first run.
        EXPECT_TRUE(converted->outerShadow()->isVisible()) << c.name;
    }
}

TEST(KesPDFImporterTest, ImageResources)
{
    // This layer will carry both a decoded picture and JPEG bytes, and the bytes must win.
    VVPDFImageLayerPtr jpeg = imageLayer(4, 2, cg::AffineTransform::identity());
    QByteArray bytes;
    {
        // The inner scope ends the buffer's life before its bytes are used. The save is a fatal
        // check, since the comparison below would mean nothing without encoded data.
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    }
    jpeg->setJPEGData(bytes);
    const auto jpegResource = KesPDFImporter::imageResourceFromPDFImageLayer(*jpeg);
    ASSERT_NE(jpegResource, nullptr);
    EXPECT_EQ(jpegResource->UTI(), QStringLiteral("public.jpeg"));
    // Equal bytes show that the JPEG data is passed through and not encoded again.
    EXPECT_EQ(jpegResource->data(), bytes);

    // With no JPEG data the picture itself is encoded, as PNG. Only the start of the signature is
    // compared, so the test does not depend on how the encoder compresses.
    const auto pngResource = KesPDFImporter::imageResourceFromPDFImageLayer(*imageLayer(4, 2, cg::AffineTransform::identity()));
    ASSERT_NE(pngResource, nullptr);
    EXPECT_EQ(pngResource->UTI(), QStringLiteral("public.png"));
    EXPECT_TRUE(pngResource->data().startsWith("\x89PNG"));
}

TEST(KesPDFImporterTest, ShadowsBecomeVisibleOuterShadows)
{
    VVPDFBezierLayerPtr shadowed = pdfRectLayer({10, 10, 50, 50});
    shadowed->setShadow(ns::Shadow{pdfRGB(0, 0, 0), cg::Size(3, -4), 5});
    // The array is held by value, so the two layers outlive the temporary page they came from and
    // the reference taken below stays valid.
    const KesLayerArray layers = convertPage(pdfGroup({shadowed, pdfRectLayer({100, 100, 20, 20})}))->sublayers();
    const KesShadowContainerPtr &outer = layers[0]->outerShadow();
    EXPECT_TRUE(outer->isVisible());
    EXPECT_EQ(outer->attributePrefix(), QStringLiteral("outerShadow_"));
    const auto shadow = std::dynamic_pointer_cast<const KesShadow>(outer->shadow());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->offset().x, 3);
    // The offset keeps its sign, unlike positions, which are flipped to run down the page.
    EXPECT_EQ(shadow->offset().y, -4);
    EXPECT_EQ(shadow->blurRadius(), 5);
    // The container exists without a shadow too; what distinguishes the layer is that it is not
    // visible.
    EXPECT_FALSE(layers[1]->outerShadow()->isVisible());
}

TEST(KesPDFImporterTest, OtherClassesAreNotHandled)
{
    KesPDFImporter importer;
    try {
        // A plain base-class layer is none of the kinds the importer converts. It must raise an
        // assertion error that names the class, not return an empty layer.
        importer.buildKesLayerFromPDFLayer(VVPDFLayer::layer());
        // Reached only if the call returns. An exception of another type would not be caught here
        // and would fail the test as well.
        FAIL() << "no failure";
    } catch (const KesAssertionError &error) {
        EXPECT_EQ(error.failure.message, QStringLiteral("Class VVPDFLayer not handled."));
    }
}

} // namespace
