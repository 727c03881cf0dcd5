/*
 * Turns overlay objects into layers: a static factory makes an immutable shared object holding
 * geometry, and layerInContext maps that geometry through the given transformer into view space,
 * usually aligns it to the pixel grid and styles a layer with it. Most overlays build a new layer
 * on every call. The bezier segment instead reuses the recycled layer and keeps its closing flag
 * on it, so that the next segment object can tell whether the flag changed. The z positions fix
 * the stacking: segment 466, creation previews and insertion point 475, timeline guide 575 and
 * 590, selection band and drop bubble 800.
 */
#include "editor/KesInterface_Overlays.h"

#include "editor/KesEditorPalette.h"
#include "foundation/KesDescription.h"
#include "foundation/KesLinePath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/layers/CALayer.h"
#include "platform/text/CTAttributedString.h"

#include <QtCore/QHash>

#include <cmath>
#include <limits>

namespace {

KesPoint2D viewPoint(const KesInteractionSpaceTransformer *t, KesPoint2D p) { return t->viewPoint2DForModelPoint(p); }
cg::Point cgPoint(KesPoint2D p) { return cg::Point(p.x, p.y); }

// Marks feedback that has no place on the canvas. NaN is unequal even to itself, so test for it
// with std::isnan, never with ==.
constexpr double noPosition = std::numeric_limits<double>::quiet_NaN();

} // namespace

KesInterfacePtr KesOverlayInterface::equivalentInterfaceForModel(const KesModel *) const
{
    // These overlays hold no reference to a model, so the same instance serves the new one and
    // nothing is copied.
    return std::static_pointer_cast<const KesInterface>(self());
}

// ---- selection rectangles

KesInterfacePtr KesInterface_SelectionRectangle::selectionRectangleWithRect(cg::Rect rect)
{
    return std::make_shared<const KesInterface_SelectionRectangle>(rect);
}

cg::Color KesInterface_SelectionRectangle::selectionRectColor() { return KesEditorPalette::selectionColor(); }

ca::LayerRef KesInterface_SelectionRectangle::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                             const ca::LayerRef &) const
{
    // A stroke of width 1 straddles its path, so the half-unit inset makes it cover whole units. A
    // view rectangle from 10.3 to 30.7 becomes 10 to 31, then 10.5 to 30.5, and its left stroke
    // fills 10 to 11.
    const cg::Rect r = transformer->viewRectForModelRect(m_selectionRect).integral().insetBy(0.5, 0.5);
    // NaN needs its own test, because a comparison with NaN is false and would pass the first
    // half.
    KES_ASSERT_TEXT(!(r.size.height < 0) && !std::isnan(r.size.height), "rect.size.height >= 0", "Negative height");
    auto layer = ca::ShapeLayer::make();
    // A band thinner than its inset is no rectangle at all: nothing to draw.
    layer->setPath(r.isNull() ? std::make_shared<const cg::Path>(std::vector<cg::PathElement>{}) : cg::Path::makeRect(r));
    layer->setFillColor(KesEditorPalette::withAlpha(selectionRectColor(), 0.1));
    layer->setStrokeColor(KesEditorPalette::withAlpha(selectionRectColor(), 0.4));
    layer->setLineWidth(1);
    layer->setZPosition(800);
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}

KesInterfacePtr KesInterface_TimelineSelectionRectangle::selectionRectangleWithRect(cg::Rect rect)
{
    // Hides the base's factory of the same name. Calling it through the base class would give the
    // canvas band instead.
    return std::make_shared<const KesInterface_TimelineSelectionRectangle>(rect);
}

// This answer, not the class hierarchy, keeps the band off the canvas: the object still derives
// from the canvas marker, so a plain cast to that marker would succeed.
bool KesInterface_TimelineSelectionRectangle::conformsToInterfaceProtocol(KesInterfaceProtocol protocol) const
{
    // The base adopts the canvas marker; a timeline's rubber band stays off the canvas.
    if (protocol == KesInterfaceProtocol::SceneEditor) return false;
    return KesInterface_SelectionRectangle::conformsToInterfaceProtocol(protocol);
}

// ---- creation previews

KesInterfacePtr KesInterface_CreationRect::interfaceWithRect(cg::Rect rect) { return std::make_shared<const KesInterface_CreationRect>(rect); }

ca::LayerRef KesInterface_CreationRect::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                       const ca::LayerRef &) const
{
    // Both corners are sharpened separately and the size is taken from their difference, so the
    // far edges are aligned as well as the origin. The width passed is 0 because a layer's border
    // is drawn inside its bounds and does not straddle the edge.
    const KesPoint2D o = KesPoint2DSharpenedForLineWidth(viewPoint(transformer, {m_rect.origin.x, m_rect.origin.y}), 0);
    const KesPoint2D e = KesPoint2DSharpenedForLineWidth(
        viewPoint(transformer, {m_rect.origin.x + m_rect.size.width, m_rect.origin.y + m_rect.size.height}), 0);
    auto layer = ca::Layer::make();
    // With the anchor at the corner, the position is the origin of the rectangle; the default
    // anchor would centre the layer on it.
    layer->setAnchorPoint(cg::Point(0, 0));
    layer->setPosition(cgPoint(o));
    layer->setBounds(cg::Rect(0, 0, e.x - o.x, e.y - o.y));
    layer->setBorderWidth(1);
    layer->setBorderColor(KesEditorPalette::guideColor());
    layer->setBackgroundColor(KesEditorPalette::withAlpha(KesEditorPalette::guideColor(), 0.2));
    layer->setZPosition(475);
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}

KesInterfacePtr KesInterface_CreationPoint::interfaceWithPosition(KesPoint2D position)
{
    return std::make_shared<const KesInterface_CreationPoint>(position);
}

ca::LayerRef KesInterface_CreationPoint::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                        const ca::LayerRef &) const
{
    auto layer = ca::Layer::make();
    // The default anchor centres the square on this position. Its side is odd, so it needs a
    // centre on a half to get whole edges: 10.5 gives 8 to 13.
    layer->setPosition(cgPoint(KesPoint2DSharpenedForLineWidth(viewPoint(transformer, m_position), 1)));
    layer->setBounds(cg::Rect(0, 0, 5, 5));
    layer->setBackgroundColor(KesEditorPalette::guideColor());
    layer->setZPosition(475);
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}

// ---- drag and drop feedback

KesInterfacePtr KesInterface_DraggingFeedback::draggingToCreate()
{
    // The NaN position makes layerInContext return no layer, so only the drag operation has an
    // effect.
    return std::make_shared<const KesInterface_DraggingFeedback>(1, std::nullopt, KesPoint3D{noPosition, noPosition, noPosition});
}

KesInterfacePtr KesInterface_DraggingFeedback::draggingToReplace()
{
    return std::make_shared<const KesInterface_DraggingFeedback>(16, std::nullopt, KesPoint3D{noPosition, noPosition, noPosition});
}

KesInterfacePtr KesInterface_DraggingFeedback::draggingNotSupported()
{
    return std::make_shared<const KesInterface_DraggingFeedback>(0, std::nullopt, KesPoint3D{noPosition, noPosition, noPosition});
}

KesInterfacePtr KesInterface_DraggingFeedback::draggingNotSupportedBecause(const QString &reason, KesPoint3D position)
{
    // The position must be free of NaN, or the reason is never shown.
    return std::make_shared<const KesInterface_DraggingFeedback>(0, reason, position);
}

QString KesInterface_DraggingFeedback::description() const
{
    // Operation 16, which draggingToReplace uses, reads as "other" here.
    const char *operation = m_dragOperation == 0 ? "none" : m_dragOperation == 1 ? "add" : "other";
    return KesDescription::descriptionOfObject(this, {ns::String::string(QString::fromLatin1(operation))}, false);
}

ca::LayerRef KesInterface_DraggingFeedback::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                           const ca::LayerRef &) const
{
    // One NaN coordinate is enough to suppress the bubble, and the caller then gets a null layer.
    if (std::isnan(m_position.x) || std::isnan(m_position.y) || std::isnan(m_position.z)) return nullptr;
    const KesPoint3D p = transformer->viewPointForModelPoint(m_position);
    const QString message = m_message.value_or(QString());
    const ct::FontRef font = ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12);
    // The infinite width keeps the message on one line. Font name and size must match those set on
    // the text layer below, or the bubble will not fit its text.
    const double textWidth = ct::AttributedStringBoundingSize(ct::AttributedString(message, font), std::numeric_limits<double>::infinity()).width;

    auto bubble = ca::Layer::make();
    // The anchor is the middle of the bottom edge, as y grows downwards. For a point at y 200 the
    // bubble spans 140 to 160, centred on the point's x.
    bubble->setAnchorPoint(cg::Point(0.5, 1));
    bubble->setPosition(cg::Point(p.x, p.y - 40));
    // Leaves 10 units on either side of the text, which matches the corner radius: text 84 wide
    // gives a bubble of 104. The radius is half the height, so the ends are full half circles.
    bubble->setBounds(cg::Rect(0, 0, textWidth + 20, 20));
    bubble->setBackgroundColor(KesEditorPalette::recordColor());
    bubble->setCornerRadius(10);
    bubble->setZPosition(800);

    auto text = ca::TextLayer::make();
    text->setString(message);
    // A text layer starts its text at the top, so this offset moves the line down within the
    // bubble. The bounds keep the bubble's full width, which lets the centred alignment split the
    // spare 20 units evenly.
    text->setPosition(cg::Point(0, 2));
    text->setAnchorPoint(cg::Point(0, 0));
    text->setBounds(bubble->bounds());
    text->setFontName(QStringLiteral("AvenirNext-DemiBold"));
    text->setFontSize(12);
    text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0));
    text->setAlignmentMode(ca::TextAlignment::Center);
    text->setZPosition(800);
    text->setContentsScale(transformer->contentsScale());
    bubble->addSublayer(text);
    return bubble;
}

// ---- debugging point

KesInterfacePtr KesInterface_Point::pointWithModelPoint(cg::Point modelPoint) { return std::make_shared<const KesInterface_Point>(modelPoint); }

ca::LayerRef KesInterface_Point::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                const ca::LayerRef &) const
{
    KesLog("Model Point: %@", NSStringFromKesPoint2D({m_modelPoint.x, m_modelPoint.y}));
    // No z position is set, so this layer stays at the default 0, unlike the other overlays here.
    auto layer = ca::Layer::make();
    layer->setPosition(cgPoint(viewPoint(transformer, {m_modelPoint.x, m_modelPoint.y})));
    layer->setBounds(cg::Rect(0, 0, 5, 5));
    layer->setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0));
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}

// ---- timeline guide

KesInterfacePtr KesInterface_TimelineGuide::interfaceAtTime(double time) { return std::make_shared<const KesInterface_TimelineGuide>(time); }

double KesInterface_TimelineGuide::xPositionInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer) const
{
    // Time is the x axis of a timeline's model space; the other coordinates play no part.
    return transformer->viewPointForModelPoint({m_time, 0, 0}).x;
}

cg::Rect KesInterface_TimelineGuide::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // Gives only the size, as tall as the view. The x offset is applied through the layer's
    // position.
    return cg::Rect(0, 0, 1, transformer->size().height);
}

ca::LayerRef KesInterface_TimelineGuide::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                        const ca::LayerRef &) const
{
    // A bar 1 unit wide must start on a whole unit or it blurs over two columns: 100.4 becomes
    // 100, and the bar fills 100 to 101.
    const double x = std::round(xPositionInContext(context, transformer));
    // A transform layer does not flatten its sublayers, so the two parts can lie at different
    // depths among the layers around the group.
    auto group = ca::TransformLayer::make();
    auto line = ca::Layer::make();
    auto mark = ca::Layer::make();
    for (const ca::LayerRef &part : {line, mark}) {
        part->setAnchorPoint(cg::Point(0, 0));
        part->setPosition(cg::Point(x, 0));
        part->setBackgroundColor(KesEditorPalette::guideColor());
        part->setContentsScale(transformer->contentsScale());
        group->addSublayer(part);
    }
    line->setBounds(viewRectangleWithTransformer(transformer));
    line->setZPosition(575);
    // The same colour and x as the line, but higher up: the first 27 units stay visible over
    // layers placed between 575 and 590.
    mark->setBounds(cg::Rect(0, 0, 1, 27));
    mark->setZPosition(590);
    return group;
}

// ---- bezier segment

KesInterface_BezierSegment::KesInterface_BezierSegment(KesMagnetPathNavigatorPtr navigator, KesCurve segment, bool isClosing)
    : m_navigator(std::move(navigator)), m_segment(segment), m_isClosing(isClosing)
{
    // Checks the member, since the parameter has already been moved from. The methods below
    // dereference the navigator without testing it again.
    KES_ASSERT_TEXT(m_navigator != nullptr, "navigator != nil");
}

KesInterfacePtr KesInterface_BezierSegment::interfaceWithPathNavigator(const KesMagnetPathNavigatorPtr &navigator, KesCurve segment, bool closing)
{
    return std::make_shared<const KesInterface_BezierSegment>(navigator, segment, closing);
}

bool KesInterface_BezierSegment::isValidForModel(const KesModel *model) const
{
    // Climbs from path to layer to model, and a missing link means not valid. The models are
    // compared by address, so an equal copy does not count; for that one, ask for the equivalent
    // interface.
    const KesMagnetLayerNavigatorPtr parent = m_navigator->magnetParent();
    if (!parent) return false;
    const KesMagnetModelNavigatorPtr root = parent->magnetNavigatorToParentModel();
    return root && root->magnetModel() == model;
}

KesInterfacePtr KesInterface_BezierSegment::equivalentInterfaceForModel(const KesModel *model) const
{
    // Only the navigator is tied to a model. The curve and the closing flag carry over unchanged.
    KesMagnetPathNavigatorPtr newPathNavigator = m_navigator->equivalentNavigatorWithNewRootObject(model);
    KES_ASSERT_TEXT(newPathNavigator != nullptr, "newPathNavigator != nil");
    return interfaceWithPathNavigator(newPathNavigator, m_segment, m_isClosing);
}

QString KesInterface_BezierSegment::layerKey() const
{
    // Segments without a parent layer all share one key and so count as equal for recycling.
    const KesMagnetLayerNavigatorPtr parent = m_navigator->magnetParent();
    return parent ? parent->layerEqualityKey() : QString();
}

bool KesInterface_BezierSegment::isEqualForLayerRecyclation(const KesInterface *other) const
{
    // The cast gives null for another class, which makes the answer false. Curve and closing flag
    // are left out on purpose of the comparison: a segment that has moved can then take over the
    // layer of the one before it.
    const auto *segment = dynamic_cast<const KesInterface_BezierSegment *>(other);
    return segment && segment->layerKey() == layerKey();
}

// Must use the same key as the equality above, so that equal segments have equal hashes.
KesHashValue KesInterface_BezierSegment::hashForLayerRecyclation() const { return static_cast<KesHashValue>(qHash(layerKey())); }

ca::LayerRef KesInterface_BezierSegment::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                        const ca::LayerRef &recycledLayer) const
{
    // The recycled layer may be null or of another type; either way a new shape layer is made. The
    // styling is set again on both paths.
    ca::ShapeLayerRef layer = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    if (!layer) layer = ca::ShapeLayer::make();
    // A shape layer fills with black by default, which would paint the area under the open curve.
    layer->setFillColor(std::nullopt);
    layer->setStrokeColor(KesEditorPalette::selectionColor());
    layer->setLineWidth(3);
    layer->setContentsScale(transformer->contentsScale());

    const KesMagnetLayerNavigatorPtr parent = m_navigator->magnetParent();
    const ca::Transform3D t = parent ? parent->transformToRootParentInContext(context) : ca::Transform3D::identity();
    // Flattening receives the transform and the view's scale, yet its points are still in the
    // layer's space, so the next line applies the transform itself. The order there matters: root
    // space, then view space, then sharpening, because the line width of 3 is in view units.
    const KesLinePathPtr flattened = KesLinePath::linePathByFlatteningPath(KesCurveCreateCGPath(m_segment), t, transformer->flatnessScale());
    const KesLinePathPtr shown = flattened->transformedBy(t)->viewPathForModelPathUsingTransformer(*transformer)->sharpenedForLineWidth(3);

    // Reads the flag left by the previous call. A new layer has none and counts as not closing, so
    // a segment that is closing from the start takes the animated branch.
    const auto lastClosing = std::dynamic_pointer_cast<const ns::Number>(layer->valueForKey(QStringLiteral("isClosing")));
    const bool wasClosing = lastClosing && lastClosing->boolValue();
    // While the flag stays the same the path is set directly and follows the drag without lag;
    // only a flip is animated. Flags false, false, true, true give set, set, animate, set.
    if (wasClosing == m_isClosing) layer->setPath(shown->path());
    else ca::AddPathAnimationToValue(*layer, shown->path(), 0.25, ca::MediaTimingFunction::easeOut());
    // Stored only after the comparison; any earlier and a flip would never be noticed.
    layer->setValueForKey(QStringLiteral("isClosing"), ns::Number::numberWithBool(m_isClosing));
    layer->setZPosition(466);
    return layer;
}

void KesInterface_BezierSegment::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                            const KesInteractionSpaceTransformer *) const
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

void KesInterface_BezierSegment::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *,
                                                             const KesInteractionSpaceTransformer *) const
{
    // Starts from the opacity now on screen. A segment removed halfway through its fade-in, say at
    // 0.4, fades from 0.4 instead of jumping to 1 first.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), layer->presentationOpacity(), 0, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

// ---- insertion point

KesInterfacePtr KesInterface_BezierInsertionPoint::gizmoWithPosition(KesPoint3D position)
{
    return std::make_shared<const KesInterface_BezierInsertionPoint>(position);
}

ca::LayerRef KesInterface_BezierInsertionPoint::layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                                               const ca::LayerRef &) const
{
    // The depth of the position is dropped; only x and y are mapped to the view.
    const KesPoint2D centre = KesPoint2DSharpenedForLineWidth(viewPoint(transformer, {m_position.x, m_position.y}), 1);
    auto layer = ca::ShapeLayer::make();
    layer->setFillColor(ca::ColorMakeSRGB(1, 1, 1));
    layer->setStrokeColor(KesEditorPalette::blue());
    layer->setLineWidth(1);
    // Insetting an empty rectangle by a negative radius grows it around the centre: 50.5 with
    // radius 5 gives 45.5 to 55.5. The radius is applied after mapping to the view, so the dot
    // keeps its size at every zoom.
    layer->setPath(cg::Path::makeEllipseInRect(cg::Rect(centre.x, centre.y, 0, 0).insetBy(-radius(), -radius())));
    layer->setZPosition(475);
    layer->setContentsScale(transformer->contentsScale());
    return layer;
}
