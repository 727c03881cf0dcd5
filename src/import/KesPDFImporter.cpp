/*
 * Walks a tree of PDF layers depth first and builds a matching tree of model layers. One
 * dispatcher picks a converter by the layer's runtime class, and the group converter calls that
 * dispatcher again for its children, clip and mask. Placement rests on three mutable members, the
 * root flag, the parent rectangle and the parent's offset, which a group sets before its children
 * are converted and restores afterwards, so a converter is correct only while they describe the
 * enclosing group. Names come from a set shared by the whole walk, which makes the order of
 * conversion visible in the result. Paints, strokes and shadows are turned into model styles along
 * the way.
 */
#include "import/KesPDFImporter.h"

#include "ShapeDetection/Utilities/QXArithmetics.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesMath.h"
#include "foundation/KesTransformHelpers.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "model/KesAnimationGroup.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/NSImage+Bitmaps.h"
#include "platform/imageio/NSBitmapImageRep+Data.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/NSAttributedString.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"
#include "values/KesString.h"

#include <cmath>

namespace {

KesValueProviderPtr importNumber(double value) { return KesNumber::numberWithValue(value); }

// The parts every converted layer shares.
KesLayer::Parts commonParts(KesLayerKind kind, KesGeometryPtr geometry)
{
    // The caller still has to set fill, outer shadow and name. All converters but the text one set
    // a stroke as well.
    KesLayer::Parts parts;
    parts.kind = kind;
    parts.behavior = KesLayerBehavior_None;
    parts.geometry = std::move(geometry);
    parts.innerShadow = KesShadowContainer::defaultInnerShadow();
    parts.isVisible = true;
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    return parts;
}

} // namespace

// The parent rectangle starts as the page itself, so that the root is flipped against the page's
// height before any group has replaced it.
KesPDFImporter::KesPDFImporter(const QSet<QString> &takenNames, const cg::Rect &pageBounds, cg::Point contentOrigin)
    : m_takenNames(takenNames), m_pageBounds(pageBounds), m_contentOrigin(contentOrigin), m_parentBoundsForFlipping(pageBounds)
{
}

KesLayerPtr KesPDFImporter::buildKesLayerFromPDFLayer(const VVPDFLayerPtr &root, const cg::Rect &pageBounds, const QSet<QString> &takenNames,
                                                      cg::Point contentOrigin)
{
    // The importer holds its own copy of the taken names, so names handed out here don't show up
    // in the caller's set. A second import that must avoid them needs a set that includes them.
    KesPDFImporter importer(takenNames, pageBounds, contentOrigin);
    return importer.buildKesLayerFromPDFLayer(root);
}

KesLayerPtr KesPDFImporter::buildKesLayerFromPDFLayer(const VVPDFLayerPtr &layer)
{
    // A dynamic_cast of a null pointer gives null, so a null layer passes all four tests without
    // being dereferenced and ends at the failure below, reported as "nil".
    if (const auto *bezier = dynamic_cast<const VVPDFBezierLayer *>(layer.get())) return buildKesLayerFromPDFBezierLayer(*bezier);
    if (const auto *group = dynamic_cast<const VVPDFGroupLayer *>(layer.get())) return buildKesLayerFromPDFGroupLayer(*group);
    if (const auto *image = dynamic_cast<const VVPDFImageLayer *>(layer.get())) return buildKesLayerFromPDFImageLayer(*image);
    if (const auto *text = dynamic_cast<const VVPDFTextLayer *>(layer.get())) return buildKesLayerFromPDFTextLayer(*text);
    KES_FAIL("Class %@ not handled.", layer ? layer->className() : QStringLiteral("nil"));
}

cg::Rect KesPDFImporter::convertedRect(const cg::Rect &r) const
{
    // Only the height of the parent rectangle matters here, because the offset already accounts
    // for where the parent lies. With a parent height of 400 and an offset of (100, 200), the page
    // rectangle (120, 250, 50, 60) gets left 120 - 100 = 20 and top 400 - 50 - 60 = 290.
    const double parentHeight = m_parentBoundsForFlipping.size.height;
    return cg::Rect(r.origin.x - m_cumulativeGroupOffset.x, parentHeight - (r.origin.y - m_cumulativeGroupOffset.y) - r.size.height, r.size.width,
                    r.size.height);
}

KesShadowContainerPtr KesPDFImporter::outerShadowForShadow(const std::optional<ns::Shadow> &shadow) const
{
    // A layer without a shadow still gets a container, the default one, rather than a null
    // pointer.
    if (!shadow) return KesShadowContainer::defaultOuterShadow();
    return KesShadowContainer::containerWithShadow(KesShadow::shadowFromNSShadow(*shadow), true, QStringLiteral("outerShadow_"));
}

QString KesPDFImporter::availableName(const QString &proposedName)
{
    // The model's rule (the proposal, else its stem with " 2", " 3" … the
    // first free one), probing from the last number handed out for the stem:
    // names are only ever added here, so every number below it stays taken,
    // and a page of thousands of rectangles costs no quadratic search.
    if (!m_takenNames.contains(proposedName)) {
        // A name that is free is taken unchanged, and the counter of its stem isn't touched.
        // Numbering begins only with the first collision.
        m_takenNames.insert(proposedName);
        return proposedName;
    }
    // The suffix is dropped first so that a taken "Group 2" leads to "Group 3" and not to "Group 2
    // 2".
    const QString stem = kes::stringWithoutNumericAndSpaceSuffix(proposedName);
    // A stem seen for the first time gets the entry 0, which the loop raises to 2, since the bare
    // stem counts as the first. The reference stays valid because nothing is inserted into this
    // hash during the loop.
    long &next = m_nextNumberForStem[stem];
    for (long number = std::max(next, 2L);; ++number) {
        const QString candidate = stem + QLatin1Char(' ') + QString::number(number);
        // The check is still needed with a counter, because the names given at construction may
        // already hold numbered forms. If "Group" and "Group 2" were given, a proposal of "Group"
        // skips 2, returns "Group 3" and leaves the counter at 4.
        if (m_takenNames.contains(candidate)) continue;
        next = number + 1;
        m_takenNames.insert(candidate);
        return candidate;
    }
}

// ---- Groups

KesLayerPtr KesPDFImporter::buildKesLayerFromPDFGroupLayer(const VVPDFGroupLayer &group)
{
    // The group's own rectangle must be worked out before the state below changes, as it is placed
    // in its parent and not in itself. The root takes the page's bounds instead of its own, so on
    // a page at (0, 0) it covers the page exactly, with its top at H - 0 - H = 0.
    const cg::Rect groupBounds = group.bounds();
    const cg::Rect rect = convertedRect(m_isRootLayer ? m_pageBounds : groupBounds);
    KesLayer::Parts parts = commonParts(
        KesLayerKind_Rectangle, KesGeometryFactories::geometryRoundRect(importNumber(rect.origin.x), importNumber(rect.origin.y), importNumber(rect.size.width),
                                                                        importNumber(rect.size.height), importNumber(0), KesRoundedCorners_All,
                                                                        KesCornerKind_Circular));
    parts.fill = KesFill::fillWithPaint(KesFill::defaultPaint(), false, QStringLiteral("fill_"));
    parts.stroke = KesStroke::defaultStroke();
    parts.outerShadow = outerShadowForShadow(group.shadow());

    // These three values are saved because the recursion below overwrites them and the siblings
    // converted after this group need them again.
    const bool wasRoot = m_isRootLayer;
    const cg::Rect savedParentBounds = m_parentBoundsForFlipping;
    const cg::Point savedOffset = m_cumulativeGroupOffset;
    m_isRootLayer = false;
    // The root's children are placed against where the page's content starts:
    // its bounds are the crop box only while the optimizer keeps its clip.
    m_cumulativeGroupOffset = wasRoot ? m_contentOrigin : groupBounds.origin;
    // The offset set above replaces the old one and isn't added to it, since group bounds are
    // absolute on the page. The new flipping height is this group's own. For example, a group at
    // (100, 200, 300, 400) on a page 800 high has its top at 200, and a child whose top is 290
    // inside it lies at 490 on the page, which matches flipping the child directly: 800 - 250 - 60
    // = 490.
    m_parentBoundsForFlipping = rect;

    // The list is dereferenced without a test, so a group must have one even if it is empty.
    // Children keep their order, and the clip and mask are appended after them.
    for (const VVPDFLayerPtr &sublayer : *group.sublayers()) parts.sublayers.push_back(buildKesLayerFromPDFLayer(sublayer));
    if (group.clip()) {
        // The clip is converted while the group's state is still in force, so it shares the
        // children's coordinates. Its converted fill is replaced by the default one. The name it
        // took during conversion stays taken even though the layer ends up with a "Clip" name.
        KesLayerPtr clip = buildKesLayerFromPDFLayer(group.clip())->replacingIsMask(true)->replacingFill(KesFill::defaultFill());
        parts.sublayers.push_back(clip->replacingName(availableName(QStringLiteral("Clip"))));
    }
    if (group.mask()) {
        // Unlike the clip, the mask keeps the fill it was converted with.
        KesLayerPtr mask = buildKesLayerFromPDFLayer(group.mask())->replacingIsMask(true);
        parts.sublayers.push_back(mask->replacingName(availableName(QStringLiteral("Mask"))));
    }

    // The state goes back only after the clip and mask are done, as they too are placed relative
    // to this group.
    m_isRootLayer = wasRoot;
    m_parentBoundsForFlipping = savedParentBounds;
    m_cumulativeGroupOffset = savedOffset;
    // The name is requested after the children have theirs, so with no names taken, the inner of
    // two nested groups becomes "Group" and the outer one "Group 2".
    parts.name = availableName(QStringLiteral("Group"));
    // The opacity attribute is the layer's own opacity: set directly, not through an attribute change.
    return KesLayer::layerWithKind(std::move(parts), group.opacity(), nullptr);
}

// ---- Painted paths

KesLayerPtr KesPDFImporter::buildKesLayerFromPDFBezierLayer(const VVPDFBezierLayer &layer)
{
    // A layer without a path goes on with an empty one, so the steps below need no null test.
    ns::BezierPathPtr path = layer.path() ? layer.path()->copy() : ns::BezierPath::bezierPath();
    {
        const cg::AffineTransform shift = cg::AffineTransform::makeTranslation(-m_cumulativeGroupOffset.x, -m_cumulativeGroupOffset.y);
        // Copying the path and then removing its points, rather than starting a new one, keeps the
        // line width, dash, join and cap, which the stroke conversion reads from this path later.
        ns::BezierPathPtr moved = path->copy();
        moved->removeAllPoints();
        for (std::size_t i = 0; i < path->elementCount(); ++i) {
            cg::Point points[3];
            switch (path->elementAtIndex(i, points)) {
            case ns::BezierPathElement::MoveTo: moved->moveToPoint(points[0].applying(shift)); break;
            case ns::BezierPathElement::LineTo: moved->lineToPoint(points[0].applying(shift)); break;
            case ns::BezierPathElement::CurveTo:
                // The element stores its two control points first and its end point last, while
                // curveToPoint takes the end point first, hence the order 2, 0, 1.
                moved->curveToPoint(points[2].applying(shift), points[0].applying(shift), points[1].applying(shift));
                break;
            case ns::BezierPathElement::ClosePath: moved->closePath(); break;
            }
        }
        path = moved;
    }

    // Detection sees the path reduced by the group's offset but not yet flipped, so the centre and
    // rotation taken from the shape still have y upwards. The paint frame relies on this.
    const QXShapePtr shape = detectShapeFromNSBezierPath(*path);
    PaintFrame frame;
    KesGeometryPtr geometry;
    cg::Rect paintBounds;
    if (shape) {
        geometry = buildKesGeometryFromQXShape(shape);
        paintBounds = boundsOfQXShape(shape);
        frame = PaintFrame{centerOfQXShape(shape), rotationOfQXShape(shape)};
    } else {
        // An empty path isn't asked for its bounds and gets a zero rectangle. The centre is read
        // before the flip, because the frame must be in the same upward space as the gradient
        // points.
        const cg::Rect pageBox = path->isEmpty() ? cg::Rect::zero() : path->bounds();
        frame = PaintFrame{{pageBox.midX(), pageBox.midY()}, 0};
        // Building the geometry changes the path it is given, so it works on a copy and the
        // unflipped path stays intact for the stroke.
        ns::BezierPathPtr flipped = path->copy();
        geometry = buildKesGeometryFromNSBezierPath(*flipped);
        // Only the size is taken from the flipped path, since paint bounds start at (0, 0).
        paintBounds = cg::Rect(cg::PointZero, flipped->isEmpty() ? cg::SizeZero : flipped->bounds().size);
    }

    KesLayer::Parts parts = commonParts(layerKindForQXShape(shape), geometry);
    // Fill and stroke get the same bounds and frame, so that a gradient used for both is mapped in
    // the same way.
    parts.fill = buildKesFillFromPDFPaint(layer.fill(), paintBounds, frame);
    parts.stroke = layer.stroke() ? buildKesStrokeFromPDFPaint(layer.stroke(), *path, paintBounds, frame) : KesStroke::defaultStroke();
    parts.outerShadow = outerShadowForShadow(layer.shadow());
    parts.name = nameForQXShape(shape);
    return KesLayer::layerWithKind(std::move(parts), layer.opacity(), nullptr);
}

// ---- Paints

KesFillPtr KesPDFImporter::buildKesFillFromPDFPaint(const VVPDFPaintPtr &paint, const cg::Rect &bounds, const std::optional<PaintFrame> &frame) const
{
    // A missing paint and one that can't be converted, such as a pattern, both end as the empty
    // fill.
    if (!paint) return KesFill::emptyFill();
    const KesPaintPtr converted = buildKesPaintFromPDFPaint(paint, bounds, QStringLiteral("fill_"), frame);
    if (!converted) return KesFill::emptyFill();
    return KesFill::fillWithPaint(converted, true, QStringLiteral("fill_"));
}

KesStrokePtr KesPDFImporter::buildKesStrokeFromPDFPaint(const VVPDFPaintPtr &paint, const ns::BezierPath &path, const cg::Rect &bounds,
                                                        const std::optional<PaintFrame> &frame) const
{
    // NaN counts as a width.
    if (!paint || path.lineWidth() == 0) return KesStroke::defaultStroke();
    KesPaintPtr converted = buildKesPaintFromPDFPaint(paint, bounds, QStringLiteral("stroke_"), frame);
    // A stroke whose paint can't be converted falls back to the default paint, whereas a fill
    // becomes empty. The line thus stays, with its own width and dash.
    if (!converted) converted = KesStroke::defaultPaint();
    // Join and cap are passed as plain numbers, so this relies on the path's enumerations being
    // numbered like the model's. A null pattern stands for a solid line.
    return KesStroke::strokeWithPaint({.paint = converted,
                                       .pattern = strokePatternForNSBezierPath(path),
                                       .width = importNumber(path.lineWidth()),
                                       .miterLimit = KesStroke::defaultMiterLimit(),
                                       .placement = KesStrokePlacement_Center,
                                       .join = static_cast<long>(path.lineJoinStyle()),
                                       .cap = static_cast<long>(path.lineCapStyle()),
                                       .isVisible = true,
                                       .attributePrefix = QStringLiteral("stroke_")});
}

KesPaintPtr KesPDFImporter::buildKesPaintFromPDFPaint(const VVPDFPaintPtr &paint, const cg::Rect &bounds, const QString &prefix,
                                                      const std::optional<PaintFrame> &frame) const
{
    if (!paint) return nullptr;
    // The model colour is built from the paint's own colour, so bounds and frame play no part for
    // solid paints.
    if (paint->isSolidColor()) return KesPaintColor::paintColorWithColor(KesColor::colorWithNSColor(*paint->solidColor()), prefix);
    if (paint->isPattern()) return nullptr;
    if (!paint->isGradient()) return nullptr;
    const KesGradientPtr gradient = KesGradient::gradientFromNSGradient(*paint->gradient());
    // A point of page space in the layer's own rectangle (y downwards).
    const auto local = [&](cg::Point p) -> KesPoint2D {
        if (!frame) return {p.x, p.y};
        // The point is first made relative to the layer's centre and then turned back by the
        // layer's rotation, in that order, because the rotation acts about the centre.
        const cg::Point v = QXUnrotatePoint(cg::Point(p.x - m_cumulativeGroupOffset.x - frame->center.x, p.y - m_cumulativeGroupOffset.y - frame->center.y),
                                            frame->rotation);
        // This moves the origin from the centre to the top left corner and flips y. With bounds of
        // 200 by 100, a centre of (300, 400), no offset and no rotation, the page point (200, 450)
        // gives v = (-100, 50) and lands at (0, 0).
        return {v.x + bounds.size.width / 2, bounds.size.height / 2 - v.y};
    };
    // Either end may be null. In that case both branches below are skipped and the gradient yields
    // no paint.
    const VVPDFGradientEndpointPtr &start = paint->gradientStart();
    const VVPDFGradientEndpointPtr &end = paint->gradientEnd();
    if (start && end && start->isAxial()) {
        // The ends are stored relative to the bounds rather than as lengths, which is why they
        // pass through the layer's rectangle first.
        const KesRelativePoint s = KesRelativePointFromPointInRect(local(start->point()), bounds);
        const KesRelativePoint e = KesRelativePointFromPointInRect(local(end->point()), bounds);
        return KesPaintGradientAxial::paintGradientAxialWithGradient(gradient, importNumber(s.x), importNumber(s.y), importNumber(e.x), importNumber(e.y),
                                                                     prefix);
    }
    if (start && end && start->isRadial()) {
        // A radial gradient keeps one centre, that of the start circle, and one radius, the larger
        // of the two. The end circle's centre isn't used.
        const KesRelativePoint c = KesRelativePointFromPointInRect(local(start->point()), bounds);
        // The multiplier depends on the bounds, so the stored radius is relative to the layer's
        // box and has to be worked out with the same bounds as the centre.
        const double radius = std::fmax(end->radius(), start->radius()) / KesPaintGradientRadial::radiusMultiplierForBoundingBox(bounds);
        return KesPaintGradientRadial::paintGradientRadialWithGradient(gradient, importNumber(c.x), importNumber(c.y), importNumber(radius), prefix);
    }
    return nullptr;
}

KesStrokePatternPtr KesPDFImporter::strokePatternForNSBezierPath(const ns::BezierPath &path)
{
    std::vector<double> pattern;
    double phase = 0;
    path.getLineDash(&pattern, &phase);
    // An empty dash list means a solid line, and the null result is passed on as the stroke's
    // pattern.
    if (pattern.empty()) return nullptr;
    const double dash = pattern[0];
    // A list of {4} gives dash 4 and gap 4, as a single length serves for both. A list of {6, 2,
    // 1, 2} gives dash 6 and gap 2, and the later elements are dropped.
    const double gap = pattern.size() >= 2 ? pattern[1] : pattern[0];
    return KesStrokePatternDashed::patternWithDash(importNumber(dash), importNumber(gap), importNumber(phase), QStringLiteral("stroke_"));
}

// ---- Text

KesLayerPtr KesPDFImporter::buildKesLayerFromPDFTextLayer(const VVPDFTextLayer &layer)
{
    // Missing or empty text still produces a layer, with an empty string and default attributes.
    // The length is tested first because index 0 doesn't exist in an empty string.
    const ns::AttributedStringPtr &attributed = layer.text();
    const QString string = attributed ? attributed->string() : QString();
    // The first run's values.
    const ns::TextAttributes first = attributed && attributed->length() > 0 ? attributed->attributesAtIndex(0) : ns::TextAttributes();
    // The fallback guarantees a font, which the measuring, the size and the font name below use
    // without a test.
    const ct::FontRef font = first.font ? first.font : ct::DefaultFont();
    const double expansion = first.expansion.value_or(0);
    const double lineHeightMultiple = first.paragraphStyle ? first.paragraphStyle->lineHeightMultiple : 0;

    // One line in the font alone, its origin on the baseline.
    const cg::Rect b = ns::AttributedString(string, ns::TextAttributes{.font = font}).boundingRect();

    const cg::AffineTransform &t = layer.transform();
    // The transform's translation is the start of the baseline in page space, and the offset makes
    // it relative to the group.
    const double tx = t.tx - m_cumulativeGroupOffset.x;
    // The top of the line box is the ascent above the baseline (maxY of b);
    // adding b's own y (minus the descent) again would set the text one
    // descent below where the page shows it.
    const double y = t.ty + b.maxY() - m_cumulativeGroupOffset.y;
    // With a parent height of 800, a baseline at 700, an ascent of 9 and no offset, the top is 800
    // - 709 = 91.
    const double top = m_parentBoundsForFlipping.size.height - y;
    const double fontSize = font->size();
    // The box is wider than the measured line by a tenth of the font size, rounded up: 2 for a
    // size of 12, 3 for a size of 24. It holds the unrotated, unscaled text, since rotation and
    // scale are passed separately as attributes.
    KesLayer::Parts parts = commonParts(KesLayerKind_Text, KesGeometryFactories::geometryRect(importNumber(tx), importNumber(top),
                                                                                           importNumber(b.size.width + std::ceil(fontSize / 10)),
                                                                                           importNumber(b.size.height)));
    // The expansion attribute is the natural logarithm of a stretch factor, so exp(expansion) - 1
    // gives the amount beyond normal: 0 for no expansion, about 0.105 for 0.1. Wrapping is off, so
    // the text stays on the one line that was measured.
    parts.text = KesText::textWithString({.string = KesString::stringWithValue(string),
                                          .fontName = KesString::stringWithValue(font->postScriptName()),
                                          .fontSize = importNumber(fontSize),
                                          .characterSpacing = importNumber(std::exp(expansion) - 1),
                                          .lineSpacing = importNumber(lineHeightMultiple - 1),
                                          .isWrapped = false,
                                          .horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Left,
                                          .verticalAlignmentMode = 0,
                                          .truncationMode = KesTextTruncationMode_End});
    // Text without a foreground colour is painted opaque black.
    const KesColorPtr color = first.foregroundColor ? KesColor::colorWithNSColor(*first.foregroundColor) : KesColor::colorWithRed(0, 0, 0, 1);
    parts.fill = KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(color, QStringLiteral("fill_")), true, QStringLiteral("fill_"));
    // The shadow comes from the first run's attributes, not from the layer as for groups, paths
    // and images.
    parts.outerShadow = outerShadowForShadow(first.shadow);
    parts.name = availableName(QStringLiteral("Text"));
    ns::MutableDictionaryPtr attributes = ns::MutableDictionary::dictionary();
    // The angle is converted because the model counts degrees clockwise: a quarter turn
    // counterclockwise on the page becomes -90.
    attributes->setObject(KesNumber::numberWithValue(convertRotation(KesAffineTransformRotation(t))), QStringLiteral("rotationZ"));
    // The model gets a single factor for both axes, so a transform that stretches them differently
    // is reduced to one uniform scale.
    attributes->setObject(KesNumber::numberWithValue(KesAffineTransformMeanScale(t)), QStringLiteral("scale"));
    return KesLayer::layerWithKind(std::move(parts), layer.opacity(), attributes);
}

// ---- Images

std::shared_ptr<const KesImageResource> KesPDFImporter::imageResourceFromPDFImageLayer(const VVPDFImageLayer &layer)
{
    // Stored JPEG data is preferred because it can be passed on without being decoded and
    // compressed again.
    if (layer.JPEGData()) return KesImageResource::imageResourceWithUTI(QStringLiteral("public.jpeg"), *layer.JPEGData(), 1);
    // The array stays empty if there is no image or no bitmap for it, and the test below turns
    // both cases into a null resource.
    QByteArray png;
    if (layer.image())
        if (const ns::BitmapImageRepPtr bitmap = ns::ImageBitmap(*layer.image())) png = ns::BitmapPNGData(*bitmap);
    // A picture without pixels (drawn, or not decoded) has no resource.
    if (png.isEmpty()) return nullptr;
    return KesImageResource::imageResourceWithUTI(QStringLiteral("public.png"), png, 1);
}

KesLayerPtr KesPDFImporter::buildKesLayerFromPDFImageLayer(const VVPDFImageLayer &layer)
{
    // Without an image the size is zero and the centre falls on the transform's translation.
    const cg::Size size = layer.image() ? layer.image()->size() : cg::SizeZero;
    const cg::AffineTransform &t = layer.transform();
    // The image's centre lands where the transform puts it; rotation and scale act about it.
    const cg::Point pageCenter = cg::Point(size.width / 2, size.height / 2).applying(t);
    const double centerX = pageCenter.x - m_cumulativeGroupOffset.x;
    // For an image of 100 by 50 with scale 2 and translation (10, 20), the page centre is (110,
    // 70). With a parent height of 800 and no offset, the model centre is (110, 730).
    const double centerY = m_parentBoundsForFlipping.size.height - (pageCenter.y - m_cumulativeGroupOffset.y);
    // An anchor of one half makes the position on each axis the middle of the rectangle, not its
    // leading edge, so the centre can be passed as it is.
    const KesValueProviderPtr anchor = importNumber(0.5);
    // Width and height are the image's own, before the transform. The scale attribute enlarges
    // them later, and including it here would apply it twice.
    const KesGeometryPtr geometry = std::make_shared<const KesGeometryRoundRect>(
        std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, anchor, importNumber(centerX), importNumber(size.width)),
        std::make_shared<const KesAxisSizableLayout_AnchoredLeading>(KesAxis_Y, anchor, importNumber(centerY), importNumber(size.height)), importNumber(0),
        importNumber(0), importNumber(0), importNumber(0), importNumber(1), importNumber(0), KesRoundedCorners_All, KesCornerKind_Circular);
    KesLayer::Parts parts = commonParts(KesLayerKind_Rectangle, geometry);
    const KesImageResourcePtr resource = imageResourceFromPDFImageLayer(layer);
    // An image without a resource still becomes a layer with its place, name and shadow, filled
    // with the zero image.
    const KesImagePtr image = resource ? KesImage::imageWithResource(resource) : KesImage::zero();
    parts.fill = KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(image, KesPaintFitMode_AspectFit, QStringLiteral("fill_")), true,
                                        QStringLiteral("fill_"));
    parts.stroke = KesStroke::defaultStroke();
    parts.outerShadow = outerShadowForShadow(layer.shadow());
    parts.name = availableName(QStringLiteral("Image"));
    ns::MutableDictionaryPtr attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(convertRotation(KesAffineTransformRotation(t))), QStringLiteral("rotationZ"));
    attributes->setObject(KesNumber::numberWithValue(KesAffineTransformMeanScale(t)), QStringLiteral("scale"));
    return KesLayer::layerWithKind(std::move(parts), layer.opacity(), attributes);
}
