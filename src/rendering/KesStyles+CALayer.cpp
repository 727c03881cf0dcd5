// The styles' updates of the layer renderer's layers: fill, stroke and its
// pattern, the outer shadow, the paints by class and the text style, with the
// model's numbers as the layer tree's names.
#include "rendering/KesLayer+CALayer.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "styles/KesAttributeContainer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "styles/KesText.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesShadow.h"
#include "values/KesStrokeGeometry.h"
#include "values/KesTextLayout.h"

// ---- names

QString KesStrokeCALineCapFromKesStrokeCap(long cap)
{
    // A value outside the three caps gives a null QString rather than falling back to butt, and
    // KesStrokeUpdateCALayer stores that null name in the layer as it is.
    switch (cap) {
    case KesStrokeCap_Butt: return kCALineCapButt;
    case KesStrokeCap_Round: return kCALineCapRound;
    case KesStrokeCap_Square: return kCALineCapSquare;
    default: return QString();
    }
}

QString KesStrokeCALineJoinFromKesStrokeJoin(long join)
{
    // As with the caps, an unlisted join has no fallback and gives a null QString.
    switch (join) {
    case KesStrokeJoin_Miter: return kCALineJoinMiter;
    case KesStrokeJoin_Round: return kCALineJoinRound;
    case KesStrokeJoin_Bevel: return kCALineJoinBevel;
    default: return QString();
    }
}

QString KesGeometryBezierCAFillRuleFromKesWindingRule(long windingRule)
{
    // The winding rule arrives as a bare number, so these two cases are the whole mapping: 0 gives
    // non-zero, 1 gives even-odd, and 2 or -1 would give a null QString.
    switch (windingRule) {
    case 0: return kCAFillRuleNonZero;
    case 1: return kCAFillRuleEvenOdd;
    default: return QString();
    }
}

QString KesTextCATruncationFromKesTextTruncationMode(long mode)
{
    // KesTextTruncationMode_None has a name of its own, so a null QString means an unlisted mode
    // and not "no truncation".
    switch (mode) {
    case KesTextTruncationMode_None: return kCATruncationNone;
    case KesTextTruncationMode_Start: return kCATruncationStart;
    case KesTextTruncationMode_End: return kCATruncationEnd;
    case KesTextTruncationMode_Middle: return kCATruncationMiddle;
    default: return QString();
    }
}

QString KesTextCAAlignmentFromKesTextHorizontalAlignmentMode(long mode)
{
    // Natural is passed on under its own name; it is not resolved to left or right here.
    switch (mode) {
    case KesTextHorizontalAlignmentMode_Natural: return kCAAlignmentNatural;
    case KesTextHorizontalAlignmentMode_Left: return kCAAlignmentLeft;
    case KesTextHorizontalAlignmentMode_Right: return kCAAlignmentRight;
    case KesTextHorizontalAlignmentMode_Center: return kCAAlignmentCenter;
    case KesTextHorizontalAlignmentMode_Justified: return kCAAlignmentJustified;
    default: return QString();
    }
}

// ---- paints

namespace {

// What a paint sets, as fill or stroke properties of a layer: one set of
// values, stored by the caller into the matching properties.
struct KesPaintValues {
    // Filled for every paint class, whereas the groups below are filled only for the classes that
    // have them. The fill and stroke updates use kind 0 for "nothing to paint".
    long kind = 0;
    // Empty both for a paint that is not a colour and for a colour paint whose colour yields no
    // value in the context.
    std::optional<cg::Color> color;
    // The has… flags say which groups the paint really supplied. The zeros and empty lists of an
    // unflagged group are only defaults, and the callers must not store them.
    bool hasGradient = false;
    std::vector<cg::Color> gradientColors;
    std::vector<double> gradientLocations;
    long gradientKind = 0;
    // The centre has its own flag because two gradient classes share it: a radial gradient sets
    // hasRadial and hasCenter, an angular one only hasCenter, an axial one only hasAxial.
    bool hasAxial = false, hasRadial = false, hasCenter = false;
    double startX = 0, startY = 0, endX = 0, endY = 0, radius = 0, centerX = 0, centerY = 0;
    bool hasImage = false;
    cg::ImagePtr image;
    double imageScale = 0;
    long imageMode = 0;
};

// Reads the paint once for both fill and stroke, so the two cannot drift apart in how they
// evaluate it. The class is found by dynamic_cast, and attributes that can vary are resolved
// against the context. A paint of none of these classes yields its kind alone.
KesPaintValues kesPaintValues(const KesPaint &paint, const KesContext &context)
{
    const KesEvaluationContext *evaluation = &context;
    KesPaintValues values;
    values.kind = long(paint.paintKind());
    if (const auto *color = dynamic_cast<const KesPaintColor *>(&paint)) {
        // A colour without a value leaves the optional empty; the callers still store it, which
        // clears the layer's earlier colour.
        if (const auto value = kes_styles::valueOf<KesColor>(color->color(), evaluation)) values.color = value->CGColor();
    }
    if (const auto *gradientPaint = dynamic_cast<const KesPaintGradient *>(&paint)) {
        // Set before the gradient is evaluated, so a gradient without a value still counts as
        // supplied: its empty lists then replace the colours and locations of the previous paint
        // instead of leaving them in the layer.
        values.hasGradient = true;
        if (const auto gradient = kes_styles::valueOf<KesGradient>(gradientPaint->gradient(), evaluation)) {
            values.gradientColors = gradient->CGColors();
            values.gradientLocations = gradient->NSNumbers();
        }
        values.gradientKind = long(gradientPaint->gradientKind());
        if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(&paint)) {
            values.hasAxial = true;
            values.startX = kes_styles::numberOf(axial->startPointX(), evaluation);
            values.startY = kes_styles::numberOf(axial->startPointY(), evaluation);
            values.endX = kes_styles::numberOf(axial->endPointX(), evaluation);
            values.endY = kes_styles::numberOf(axial->endPointY(), evaluation);
        } else if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(&paint)) {
            values.hasRadial = values.hasCenter = true;
            values.centerX = kes_styles::numberOf(radial->centerPointX(), evaluation);
            values.centerY = kes_styles::numberOf(radial->centerPointY(), evaluation);
            values.radius = kes_styles::numberOf(radial->radius(), evaluation);
        } else if (const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(&paint)) {
            values.hasCenter = true;
            values.centerX = kes_styles::numberOf(angular->centerPointX(), evaluation);
            values.centerY = kes_styles::numberOf(angular->centerPointY(), evaluation);
        }
    }
    if (const auto *imagePaint = dynamic_cast<const KesPaintImage *>(&paint)) {
        values.hasImage = true;
        const auto image = kes_styles::valueOf<KesImage>(imagePaint->image(), evaluation);
        // Only the first resource is used. With no image value or no resources, the image stays
        // null and the scale 0, and since hasImage is already set, both overwrite what the layer
        // held.
        if (image && !image->resources().empty()) {
            const KesImageResourcePtr &resource = image->resources().front();
            values.image = resource->CGImage();
            values.imageScale = resource->scale();
        }
        values.imageMode = imagePaint->mode();
    }
    return values;
}

} // namespace

// Stores the paint's values into the fill properties, group by group. Groups the paint does not
// supply keep their old values in the layer: after a change from a radial gradient to a colour,
// the old centre and radius remain and only the kind and colour are new.
void KesPaintUpdateFillOfCALayer(const KesPaint &paint, KesCALayerWithFill &layer, const KesContext &context)
{
    const KesPaintValues v = kesPaintValues(paint, context);
    layer.setShapeFillKind(v.kind);
    // Tests the kind and not whether a colour is present, so that an empty colour is stored too.
    if (v.kind == KesPaintKind_Color) layer.setShapeFillColor(v.color);
    if (v.hasGradient) {
        layer.setShapeFillGradientColors(v.gradientColors);
        layer.setShapeFillGradientLocations(v.gradientLocations);
        layer.setShapeFillGradientKind(v.gradientKind);
    }
    if (v.hasAxial) {
        layer.setShapeFillGradientStartPointX(v.startX);
        layer.setShapeFillGradientStartPointY(v.startY);
        layer.setShapeFillGradientEndPointX(v.endX);
        layer.setShapeFillGradientEndPointY(v.endY);
    }
    // Reached by radial and angular gradients; the radius below follows for the radial one only.
    if (v.hasCenter) {
        layer.setShapeFillGradientCenterPointX(v.centerX);
        layer.setShapeFillGradientCenterPointY(v.centerY);
    }
    if (v.hasRadial) layer.setShapeFillGradientRadius(v.radius);
    if (v.hasImage) {
        layer.setShapeFillImage(v.image);
        layer.setShapeFillImageScale(v.imageScale);
        layer.setShapeFillImageMode(v.imageMode);
    }
}

// The stroke's counterpart of KesPaintUpdateFillOfCALayer, with the same groups and conditions. A
// value added to KesPaintValues has to be stored in both.
void KesPaintUpdateStrokeOfCALayer(const KesPaint &paint, KesShapeCALayer &layer, const KesContext &context)
{
    const KesPaintValues v = kesPaintValues(paint, context);
    layer.setShapeStrokeKind(v.kind);
    if (v.kind == KesPaintKind_Color) layer.setShapeStrokeColor(v.color);
    if (v.hasGradient) {
        layer.setShapeStrokeGradientColors(v.gradientColors);
        layer.setShapeStrokeGradientLocations(v.gradientLocations);
        layer.setShapeStrokeGradientKind(v.gradientKind);
    }
    if (v.hasAxial) {
        layer.setShapeStrokeGradientStartPointX(v.startX);
        layer.setShapeStrokeGradientStartPointY(v.startY);
        layer.setShapeStrokeGradientEndPointX(v.endX);
        layer.setShapeStrokeGradientEndPointY(v.endY);
    }
    if (v.hasCenter) {
        layer.setShapeStrokeGradientCenterPointX(v.centerX);
        layer.setShapeStrokeGradientCenterPointY(v.centerY);
    }
    if (v.hasRadial) layer.setShapeStrokeGradientRadius(v.radius);
    if (v.hasImage) {
        layer.setShapeStrokeImage(v.image);
        layer.setShapeStrokeImageScale(v.imageScale);
        layer.setShapeStrokeImageMode(v.imageMode);
    }
}

// ---- fill, stroke, pattern, shadow, text

void KesFillUpdateCALayer(const KesFill &fill, const ca::LayerRef &layer, const KesContext *context)
{
    // A null layer also gives a null result here, which is why the message below has to cope with
    // having no class name to show.
    auto *withFill = dynamic_cast<KesCALayerWithFill *>(layer.get());
    KES_ASSERT(withFill != nullptr, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesCALayerWithFill"),
               layer ? layer->className() : QStringLiteral("nil"), QString());
    // The context comes as a pointer but is dereferenced for the paint update, so it must not be
    // null.
    KES_ASSERT(context != nullptr, "context != nil");
    // A hidden fill, or one without a paint, resets only the kind; the colours, gradient and image
    // stay stored in the layer.
    if (fill.isVisible() && fill.paint()) KesPaintUpdateFillOfCALayer(*fill.paint(), *withFill, *context);
    else withFill->setShapeFillKind(0);
}

void KesStrokeUpdateCALayer(const KesStroke &stroke, const ca::LayerRef &layer, const KesContext *context)
{
    auto *shape = dynamic_cast<KesShapeCALayer *>(layer.get());
    KES_ASSERT(shape != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesShapeCALayer"),
               layer ? layer->className() : QStringLiteral("nil"), QString());
    KES_ASSERT(context != nullptr, "context != nil");
    // A hidden stroke loses only its kind. There is no early return: width, joins and pattern
    // below are still brought up to date.
    if (stroke.isVisible() && stroke.paint()) KesPaintUpdateStrokeOfCALayer(*stroke.paint(), *shape, *context);
    else shape->setShapeStrokeKind(0);
    const double width = stroke.widthInContext(context);
    const double miterLimit = stroke.miterLimitInContext(context);
    // A stroke without a pattern counts as solid, which also keeps the null pattern from being
    // dereferenced at the end.
    const long patternKind = stroke.pattern() ? long(stroke.pattern()->kind()) : long(KesStrokePatternKind_Solid);
    // Has to run before the setters below, because it compares the new values with those the layer
    // still holds; afterwards they would be equal and no change would be seen. A width going from
    // 1 to 3 raises the flag, and an unchanged width, placement and pattern kind leave it as it
    // was.
    if (!KesEqual(width, shape->shapeStrokeWidth()) || shape->shapeStrokePlacement() != stroke.placement() ||
        shape->shapeStrokePatternKind() != patternKind)
        shape->setShapeDidChangeGeometry(true);
    shape->setShapeStrokeWidth(width);
    shape->setShapeStrokeMiterLimit(miterLimit);
    shape->setShapeStrokePlacement(stroke.placement());
    shape->setShapeStrokeJoin(KesStrokeCALineJoinFromKesStrokeJoin(stroke.join()));
    shape->setShapeStrokeCap(KesStrokeCALineCapFromKesStrokeCap(stroke.cap()));
    shape->setShapeStrokePatternKind(patternKind);
    // A solid pattern leaves the dash and partial values as they were: the drawing ignores them.
    if (patternKind == KesStrokePatternKind_Dashed || patternKind == KesStrokePatternKind_Partial)
        KesStrokePatternUpdateCALayer(*stroke.pattern(), *shape, *context);
}

// Stores the numbers of a partial or dashed pattern. The kind itself is stored by
// KesStrokeUpdateCALayer, which calls this for those two kinds only.
void KesStrokePatternUpdateCALayer(const KesStrokePattern &pattern, KesShapeCALayer &layer, const KesContext &context)
{
    const KesEvaluationContext *evaluation = &context;
    if (const auto *partial = dynamic_cast<const KesStrokePatternPartial *>(&pattern)) {
        const double start = kes_styles::numberOf(partial->start(), evaluation), end = kes_styles::numberOf(partial->end(), evaluation);
        // Compared before storing, as for the width: moving the start from 0 to 0.25 marks the
        // geometry as changed even if the end stays at 1.
        if (!KesEqual(start, layer.shapeStrokeStart()) || !KesEqual(end, layer.shapeStrokeEnd())) layer.setShapeDidChangeGeometry(true);
        layer.setShapeStrokeStart(start);
        layer.setShapeStrokeEnd(end);
    } else if (const auto *dashed = dynamic_cast<const KesStrokePatternDashed *>(&pattern)) {
        const double dash = kes_styles::numberOf(dashed->dash(), evaluation), gap = kes_styles::numberOf(dashed->gap(), evaluation),
                     phase = kes_styles::numberOf(dashed->phase(), evaluation);
        // One differing number is enough: dash 4 and gap 2 with the phase going from 0 to 1 marks
        // the geometry as changed.
        if (!KesEqual(dash, layer.shapeStrokeDash()) || !KesEqual(gap, layer.shapeStrokeGap()) || !KesEqual(phase, layer.shapeStrokePhase()))
            layer.setShapeDidChangeGeometry(true);
        layer.setShapeStrokeDash(dash);
        layer.setShapeStrokeGap(gap);
        layer.setShapeStrokePhase(phase);
    } else {
        // The caller chooses by the pattern's kind, this method by its class, so a new pattern
        // class reporting one of those kinds needs a branch of its own above.
        KES_ABSTRACT(&pattern);
    }
}

void KesShadowUpdateCALayer(const KesShadow &shadow, ca::Layer &layer)
{
    // Core Animation's default shadow opacity is 0, which shows no shadow. With 1 here, the
    // shadow's strength is left to the alpha of its colour.
    layer.setShadowOpacity(1.0f);
    // A shadow without a colour stores an empty colour, replacing the previous one.
    layer.setShadowColor(shadow.color() ? std::optional<cg::Color>(shadow.color()->CGColor()) : std::nullopt);
    layer.setShadowOffset(cg::Size(shadow.offset().x, shadow.offset().y));
    layer.setShadowRadius(shadow.blurRadius());
    // Without an explicit path, Core Animation derives the shadow from the layer's own content, so
    // a path set earlier must not linger.
    layer.setShadowPath(nullptr);
}

// String, font, size and spacings are evaluated in the context; wrapping, alignment and truncation
// are taken from the style as stored. Everything is handed over on each call, with no comparison
// against the layer's old values here.
void KesTextUpdateCALayer(const KesText &text, KesTextCALayer &layer, const KesContext &context)
{
    const KesEvaluationContext *evaluation = &context;
    layer.setShapeString(text.stringInContext(evaluation));
    layer.setShapeFontName(text.fontNameInContext(evaluation));
    layer.setShapeFontSize(text.fontSizeInContext(evaluation));
    layer.setShapeIsWrapped(text.isWrapped());
    layer.setShapeCharacterSpacing(text.characterSpacingInContext(evaluation));
    layer.setShapeLineSpacing(text.lineSpacingInContext(evaluation));
    layer.setShapeHorizontalAlignmentMode(KesTextCAAlignmentFromKesTextHorizontalAlignmentMode(text.horizontalAlignmentMode()));
    layer.setShapeVerticalAlignmentCoefficient(text.verticalAlignmentCoefficient());
    layer.setShapeTruncationMode(KesTextCATruncationFromKesTextTruncationMode(text.truncationMode()));
}
