/*
 * Draws the cable that runs from one port to another for an event, tests hits on it and builds its
 * hover feedback. A cable is not changed once made: highlighting it or carrying it into a newer
 * model makes a copy with altered parts. The scale factor and the cable's place in its bundle
 * determine where both ends lie, and the centre line, arrow head and label plate are derived from
 * these. Drawing leaves what it last showed on the layers themselves and compares it with the new
 * values, to choose between an immediate change and an animation.
 */
#include "handles/KesGizmo_SceneTransition.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesInterface_Hint.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesDescription.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesArcPath.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffectTransition.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/text/CTAttributedString.h"
#include "values/KesColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Upper limit of the bend radius at scale 1; the drawn arc uses it multiplied by the scale factor.
constexpr double kesCableRadiusLimit = 50;
constexpr double kesCableLabelSpacing = 24;
constexpr double kesCableAnimationDuration = 0.2;

// The keys below name values kept on the layers, because a cable object is replaced between
// drawings while its layer tree is reused. The first three belong to the root layer, the hidden
// flag to the cause label.
const QString &kesCableRelativeStartKey()
{
    static const QString key = QStringLiteral("relativeStartPosition");
    return key;
}
const QString &kesCableRelativeEndKey()
{
    static const QString key = QStringLiteral("relativeEndPosition");
    return key;
}
const QString &kesCablePreviousColorKey()
{
    static const QString key = QStringLiteral("previousColor");
    return key;
}
const QString &kesCableHiddenKey()
{
    static const QString key = QStringLiteral("KesIsHidden");
    return key;
}

// A NaN component in a pointer position means that there is no pointer on the cable, and a single
// one is enough.
bool kesCableHasNaN(KesPoint3D p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// Equal within 1e-4, a NaN component equal to a NaN one.
bool kesCableSameRectPoint(KesRectPoint a, KesRectPoint b)
{
    const auto same = [](double x, double y) { return (std::isnan(x) && std::isnan(y)) || KesEqual(x, y); };
    return same(a.x, b.x) && same(a.y, b.y);
}

// An empty result means that nothing was stored. That differs from a stored {NAN, NAN}, which is a
// real value recorded for a port whose scene was not found.
std::optional<KesRectPoint> kesCableStoredRectPoint(const ca::LayerRef &layer, const QString &key)
{
    const auto value = std::dynamic_pointer_cast<const ns::Value>(layer->valueForKey(key));
    if (!value) return std::nullopt;
    return kes::KesRectPointValue(*value);
}

KesPoint2D kesCableWholePoints(KesPoint2D p) { return KesPoint2DPixelAligned(true, p, 2); }

} // namespace

KesGizmo_SceneTransition::KesGizmo_SceneTransition(Parts parts) : m_parts(std::move(parts)) {}

// The event navigator may be null: such a cable is valid for any model and its plate text reads
// NEW.
KesGizmo_SceneTransitionPtr KesGizmo_SceneTransition::gizmoWithEventNavigator(KesEventNavigatorPtr eventNavigator, const KesCablePort &startPort,
                                                                             const KesCablePort &endPort, std::size_t multicableIndex,
                                                                             std::size_t multicableCount, bool multicableReverse, double startLine,
                                                                             double endLine, bool selected)
{
    return std::make_shared<const KesGizmo_SceneTransition>(Parts{.eventNavigator = std::move(eventNavigator),
                                                                  .isHighlighted = false,
                                                                  .isSelected = selected,
                                                                  .substitutedGizmo = nullptr,
                                                                  .startPort = startPort,
                                                                  .endPort = endPort,
                                                                  .multicableIndex = multicableIndex,
                                                                  .multicableCount = multicableCount,
                                                                  .multicableReverse = multicableReverse,
                                                                  .startLine = startLine,
                                                                  .endLine = endLine});
}

// The pointer position is in model space, since the drawing projects it. The copy stands for this
// cable, and a position without NaN is what later makes the cause label appear.
KesGizmo_SceneTransitionPtr KesGizmo_SceneTransition::highlightedGizmoWithPointerPosition(KesPoint3D pointerPosition) const
{
    Parts parts = m_parts;
    parts.isHighlighted = true;
    parts.pointerPosition = pointerPosition;
    parts.substitutedGizmo = std::dynamic_pointer_cast<const KesInterface>(self());
    return std::make_shared<const KesGizmo_SceneTransition>(std::move(parts));
}

// Picks the cables whose event lies in the named scene and whose cause refers to the named layer,
// in their given order. Gizmos of other classes, cables without an event and causes without a
// layer name fall through.
std::vector<KesInterfacePtr> KesGizmo_SceneTransition::highlightedTransitionCables(const std::vector<KesInterfacePtr> &gizmos,
                                                                                   const QString &sceneName, const QString &layerName)
{
    std::vector<KesInterfacePtr> cables;
    for (const KesInterfacePtr &gizmo : gizmos) {
        const auto *cable = dynamic_cast<const KesGizmo_SceneTransition *>(gizmo.get());
        const KesEvent *event = cable ? cable->event() : nullptr;
        if (!event || event->sceneName() != sceneName) continue;
        const auto *cause = dynamic_cast<const KesCauseWithLayerReference *>(event->cause().get());
        if (!cause || cause->layerName() != layerName) continue;
        // The pointer is on something other than the cable here, so the NaN position highlights it
        // without bringing up a cause label.
        cables.push_back(cable->highlightedGizmoWithPointerPosition({NAN, NAN, NAN}));
    }
    return cables;
}

// ---- Geometry

double KesGizmo_SceneTransition::scaleFactorForTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    double z = 0;
    if (transformer) {
        // A model unit square projected to the view gives the zoom as the mean of its two sides.
        // Without a transformer the zoom stays 0, and so does the whole scale factor.
        const cg::Rect unit = transformer->viewRectForModelRect(cg::Rect(0, 0, 1, 1));
        z = (unit.size.width + unit.size.height) / 2;
    }
    // Between one third and 1 the zoom counts as 1, so cables keep their full size over that
    // range; below it they shrink at three times the zoom. A zoom of 0.2 gives 0.6, and the step
    // at one third is continuous.
    const double zoom = z < 1.0 / 3 ? 3 * z : (z < 1 ? 1 : z);
    const KesVector2D d = KesVector2DFromPoints(m_parts.endPort.position(), m_parts.startPort.position());
    const KesVector2D u = m_parts.startPort.unitVector();
    // For a port facing along an axis one product is 0 and the other is the distance ahead of the
    // port. If the end lies level or behind, the full distance is used instead, so the scale does
    // not drop to 0 or below.
    double ahead = std::max(d.x * u.x, d.y * u.y);
    if (!(ahead > 0)) ahead = KesVector2DLength(d);
    // Ports too close for both straight pieces plus 50 shrink the cable. With 80 ahead and lines
    // of 20 each, the ratio is 80 / 90, about 0.89. A large zoom can make up for this, but the
    // result never exceeds 1.
    return std::min(1.0, zoom * std::min(1.0, ahead / (m_parts.startLine + m_parts.endLine + 50)));
}

// The signed distance of a bundle index from the bundle's middle, in spacings.
double KesGizmo_SceneTransition::bundleStep(std::size_t index) const
{
    // Three cables get the steps -1, 0 and 1, two get -0.5 and 0.5, and a single one gets 0. The
    // count becomes a double before 1 is subtracted, as an unsigned 0 would wrap round.
    const double step = (double(m_parts.multicableCount) - 1) * -0.5 + double(index);
    // Reversing mirrors the bundle, so index 0 changes from one outer side to the other while the
    // middle stays.
    return m_parts.multicableReverse ? -step : step;
}

// Unscaled: callers multiply by the scale factor. Three cables lie at -24, 0 and 24.
double KesGizmo_SceneTransition::multicableOffsetAtLabelsForIndex(std::size_t index, const KesInteractionSpaceTransformer *) const
{
    return bundleStep(index) * kesCableLabelSpacing;
}

double KesGizmo_SceneTransition::multicableOffsetAtLabelsForTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    return multicableOffsetAtLabelsForIndex(m_parts.multicableIndex, transformer);
}

// Index 0 is an outermost cable of the bundle, so its offset has the largest size. The sign may be
// negative, which is why isStraightLineForTransformer takes the absolute value.
double KesGizmo_SceneTransition::maxMulticableOffsetAtLabelsForTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    return multicableOffsetAtLabelsForIndex(0, transformer);
}

double KesGizmo_SceneTransition::multicableOffsetAtLinesForIndex(std::size_t index, const KesInteractionSpaceTransformer *transformer) const
{
    const double radius = KesArcPath::radiusForPorts(m_parts.startPort, m_parts.endPort, kesCableRadiusLimit, m_parts.startLine, m_parts.endLine,
                                                     scaleFactorForTransformer(transformer));
    // ⌊(n + 1) / 2⌋ spacings to one side never exceed the bend radius.
    const double sides = double((m_parts.multicableCount + 1) / 2);
    // With five cables and a radius of 30 there are 3 sides, so the spacing falls to 10 and the
    // outermost cable lies 20 from the middle. With three cables and a radius of 50 the quotient
    // is 25, and the label spacing of 24 applies.
    return bundleStep(index) * std::min(kesCableLabelSpacing, radius / sides);
}

double KesGizmo_SceneTransition::multicableOffsetAtLinesForTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    return multicableOffsetAtLinesForIndex(m_parts.multicableIndex, transformer);
}

double KesGizmo_SceneTransition::maxMulticableOffsetAtLinesForTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    return multicableOffsetAtLinesForIndex(0, transformer);
}

// The port is projected first and then shifted sideways to its direction by the scaled bundle
// offset, so the cables of a bundle leave side by side. The transformer is dereferenced and must
// not be null.
KesPoint2D KesGizmo_SceneTransition::startPositionWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    const double offset = multicableOffsetAtLabelsForTransformer(transformer) * scaleFactorForTransformer(transformer);
    const KesPoint2D view = transformer->viewPoint2DForModelPoint(m_parts.startPort.position());
    return KesPoint2DAddVector(view, KesVector2DMultiplyByScalar(KesVector2DRotateCounterClockwise90(m_parts.startPort.unitVector()), offset));
}

KesPoint2D KesGizmo_SceneTransition::endPositionWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // The end port faces the start port, so turning its vector the other way offsets both ends to one side.
    const double offset = multicableOffsetAtLabelsForTransformer(transformer) * scaleFactorForTransformer(transformer);
    const KesPoint2D view = transformer->viewPoint2DForModelPoint(m_parts.endPort.position());
    return KesPoint2DAddVector(view, KesVector2DMultiplyByScalar(KesVector2DRotateClockwise90(m_parts.endPort.unitVector()), offset));
}

// An arc needs room ahead of the start port for the sideways shifts of the bundle. If labels and
// lines both reach 24 at scale 1, the width is 48: an end 40 ahead gets a straight line, one 60
// ahead an arc. A lone cable has width 0 and is straight only when its end is level with the start
// or behind it. The outermost offsets are used, so the choice does not depend on the index of the
// cable.
bool KesGizmo_SceneTransition::isStraightLineForTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    const double width = (std::fabs(maxMulticableOffsetAtLabelsForTransformer(transformer)) + std::fabs(maxMulticableOffsetAtLinesForTransformer(transformer))) *
                         scaleFactorForTransformer(transformer);
    const KesVector2D d = KesVector2DFromPoints(m_parts.endPort.position(), m_parts.startPort.position());
    return width >= KesVector2DDotProduct(d, m_parts.startPort.unitVector());
}

cg::PathRef KesGizmo_SceneTransition::pathInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D start = startPositionWithTransformer(transformer);
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(start));
    if (isStraightLineForTransformer(transformer)) {
        path.moveTo(CGPointFromKesPoint2D(start));
        path.lineTo(CGPointFromKesPoint2D(endPositionWithTransformer(transformer)));
        return std::move(path).copy();
    }
    const double s = scaleFactorForTransformer(transformer);
    // Moves a port into view space, aligned, and keeps its direction, so the arc is built in view
    // points. That is why the lengths passed along with the ports are multiplied by the scale
    // factor.
    const auto viewCopy = [&](const KesCablePort &port) {
        return port.portWithPosition(kesCableWholePoints(transformer->viewPoint2DForModelPoint(port.position())));
    };
    const double labelOffset = multicableOffsetAtLabelsForTransformer(transformer);
    const double lineOffset = multicableOffsetAtLinesForTransformer(transformer);
    // The bends run at the line offset, which is limited to fit the radius, while the cable's
    // start has to meet the label offset. The translation supplies the difference: with a label
    // offset of 24 and a line offset of 10, the arc is offset by 10 and then moved by 14. Both
    // steps are needed, as offsetting by the full 24 could exceed the bend radius.
    const KesArcPath arc =
        KesArcPath::arcPathFromPorts(viewCopy(m_parts.startPort), viewCopy(m_parts.endPort), kesCableRadiusLimit * s, m_parts.startLine * s,
                                     m_parts.endLine * s, 13 * s * 0.5)
            .arcPathWithOffset(lineOffset * s)
            .arcPathTranslatedBy(KesVector2DMultiplyByScalar(KesVector2DRotateCounterClockwise90(m_parts.startPort.unitVector()),
                                                             (labelOffset - lineOffset) * s));
    // layerInContext may animate this path into another one. Path interpolation pairs the control
    // points in order, so their distribution along the cable affects how the shapes between look.
    path.addPath(*arc.flatCGPathWithEvenDistributionOfControlPoints());
    return std::move(path).copy();
}

// The vector points from the tip back along the cable, so the base of the triangle lies in that
// direction.
cg::PathRef KesGizmo_SceneTransition::arrowPathInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D tip = kesCableWholePoints(endPositionWithTransformer(transformer));
    KesVector2D v = m_parts.endPort.unitVector();
    // A straight cable arrives at an angle of its own, so the arrow follows the line between the
    // ports instead of the port's direction. Coinciding ports have no such line, and the port's
    // vector stays in use.
    if (isStraightLineForTransformer(transformer)) {
        const KesVector2D back = KesVector2DFromPoints(m_parts.startPort.position(), m_parts.endPort.position());
        if (!KesEqual(KesVector2DLength(back), 0)) v = back;
    }
    // The floor of 0.3 keeps the arrow visible on a tiny cable: 13 * 0.3 = 3.9 rounds to a length
    // of 4. At scale 1 it is 13 long and 10 wide.
    const double a = std::max(0.3, scaleFactorForTransformer(transformer));
    const double length = KesRound(13 * a), halfWidth = KesRound(5 * a);
    const KesPoint2D base = KesPoint2DAddVector(tip, KesVector2DWithLength(v, length));
    const KesVector2D w = KesVector2DWithLength(KesVector2DRotateCounterClockwise90(v), halfWidth);
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(tip));
    path.lineTo(CGPointFromKesPoint2D(KesPoint2DAddVector(base, w)));
    path.lineTo(CGPointFromKesPoint2D(KesPoint2DSubtractVector(base, w)));
    path.closeSubpath();
    return std::move(path).copy();
}

// The outline has its origin at (0, 0), so users must position it. The corner radius is held to
// half the shorter side, the most a rounded rect can take: at scale 0.4 the height is 8 and the
// radius 4 instead of 5.
cg::PathRef KesGizmo_SceneTransition::labelPathInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const double s = scaleFactorForTransformer(transformer);
    return KesArtRoundedRect(cg::Rect(0, 0, 50 * s, 20 * s), std::min(5.0, std::min(50 * s, 20 * s) / 2));
}

// Gives the plate's outline where it lies along the cable, in view points. At scale 1 its centre
// is 33 ahead of the start and its half length 25, so it covers the stretch from 8 to 58.
cg::PathRef KesGizmo_SceneTransition::labelPathInRootParentSpaceInContext(const KesEvaluationContext *context,
                                                                          const KesInteractionSpaceTransformer *transformer) const
{
    const double s = scaleFactorForTransformer(transformer);
    const KesVector2D u = m_parts.startPort.unitVector();
    const KesPoint2D at = KesPoint2DAddVector(startPositionWithTransformer(transformer), KesVector2DMultiplyByScalar(u, 33 * s));
    cg::AffineTransform t = cg::AffineTransform::makeTranslation(at.x, at.y);
    if (u.y != 0) t = cg::AffineTransform::makeRotation(M_PI / 2).concatenating(t);
    // Applied to the path, this shift comes first: it brings the plate's centre to the origin, so
    // that the quarter turn for a vertical port rotates it about its middle before it moves into
    // place.
    t = cg::AffineTransform::makeTranslation(-25 * s, -10 * s).concatenating(t);
    return labelPathInContext(context, transformer)->copyByTransforming(t);
}

// ---- The handle

bool KesGizmo_SceneTransition::isValidForModel(const KesModel *model) const
{
    // A cable without an event is bound to no model, so it stays valid even when the model is
    // null.
    if (!m_parts.eventNavigator) return true;
    const KesModelNavigatorPtr &parent = m_parts.eventNavigator->navigatorToModel();
    // Models are compared by identity. A cable made for an earlier model object is therefore not
    // valid for its successor and has to go through equivalentInterfaceForModel.
    return parent && model && parent->model().get() == model;
}

KesInterfacePtr KesGizmo_SceneTransition::equivalentInterfaceForModel(const KesModel *model) const
{
    // Ports, highlight, pointer position, bundle place and substituted gizmo are carried over
    // unchanged; just the event navigator is looked up again.
    Parts parts = m_parts;
    if (m_parts.eventNavigator) {
        // A deleted event's cable has nothing to stand for in the newer model:
        // the hover copy of a cable whose event is deleted under the pointer goes.
        parts.eventNavigator = model ? std::dynamic_pointer_cast<const KesEventNavigator>(
                                           m_parts.eventNavigator->equivalentNavigatorWithNewRootObject(model->self()))
                                     : nullptr;
        if (!parts.eventNavigator) return nullptr;
    }
    return std::make_shared<const KesGizmo_SceneTransition>(std::move(parts));
}

// Cables are the same when they show the same event object, whatever their highlight, ports or
// bundle place. That lets a highlighted copy match the plain cable. Two cables without an event
// also match, and the hash agrees by giving 0 for both.
bool KesGizmo_SceneTransition::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    if (!other || typeid(*other) != typeid(*this)) return false;
    return static_cast<const KesGizmo_SceneTransition &>(*other).event() == event();
}

KesHashValue KesGizmo_SceneTransition::hashForGizmoSubstitution() const { return event() ? event()->hash() : 0; }

QString KesGizmo_SceneTransition::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::String::string(m_parts.startPort.description()),
                                                      ns::String::string(m_parts.endPort.description())});
}

// Measures from the centre line in view points, so the band that can be hit is equally wide at
// every zoom. A distance of exactly hitDistance is a miss.
bool KesGizmo_SceneTransition::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return KesCGPathDistanceToPoint(pathInContext(context, transformer), {view.x, view.y}) < hitDistance;
}

std::vector<KesInterfacePtr> KesGizmo_SceneTransition::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &,
                                                                                             KesPoint3D pointerPosition, const KesContext *,
                                                                                             const KesInteractionSpaceTransformer *) const
{
    // The feedback always holds the highlighted cable and the hint; the outline of the causing
    // layer comes between them when that layer can be found.
    std::vector<KesInterfacePtr> feedback{highlightedGizmoWithPointerPosition(pointerPosition)};
    const KesEvent *e = event();
    const auto *cause = e ? dynamic_cast<const KesCauseWithLayerReference *>(e->cause().get()) : nullptr;
    if (cause) {
        const KesModelNavigatorPtr &model = m_parts.eventNavigator->navigatorToModel();
        const KesSceneNavigatorPtr scene = model ? model->navigatorToSceneWithName(e->sceneName()) : nullptr;
        const std::optional<QString> layerName = cause->layerName();
        // A cause naming a layer the scene no longer has outlines nothing.
        const KesLayerNavigatorPtr layer = scene && layerName ? scene->navigatorToLayerWithName(*layerName) : nullptr;
        if (layer) feedback.push_back(KesGizmo_LayerOutlineSecondary::gizmoWithLayerNavigator(layer)->highlightedGizmo());
    }
    feedback.push_back(KesInterface_Hint::hintForCable());
    return feedback;
}

// Expresses the port as a rect point of its scene's bounding box in root parent space, so a port
// in the middle of the right edge is {1, 0} wherever the scene lies. Moving a scene with its ports
// leaves the value alone. The event navigator is dereferenced, so call this only for a cable with
// an event.
KesRectPoint KesGizmo_SceneTransition::relativePositionOfPort(const KesCablePort &port, const QString &sceneName,
                                                              const KesEvaluationContext *context) const
{
    const KesModelNavigatorPtr &model = m_parts.eventNavigator->navigatorToModel();
    const KesSceneNavigatorPtr scene = model ? model->navigatorToSceneWithName(sceneName) : nullptr;
    // Compares equal to another NaN point in kesCableSameRectPoint, so a scene missing in two
    // drawings in a row does not count as a move.
    if (!scene) return {NAN, NAN};
    return KesRectPointForPointInRect(port.position(), KesCGPathGetBoundingBox(scene->framePathInRootParentSpaceInContext(context)));
}

ca::LayerRef KesGizmo_SceneTransition::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                                      const ca::LayerRef &recycledLayer) const
{
    const KesEvent *e = event();
    const double s = scaleFactorForTransformer(transformer);
    const double scale = transformer->contentsScale();
    const cg::Color color = KesEditorPalette::colorOfArtwork(isHighlighted() || isSelected() ? KesArtSheetEditor::timeColor()
                                                                                            : KesArtSheetEditor::neutralColor());
    const cg::Color time = KesEditorPalette::colorOfArtwork(KesArtSheetEditor::timeColor());

    // A recycled tree is found by position: plate, arrow, cause label; the plate's text; the label's text.
    ca::ShapeLayerRef root = std::dynamic_pointer_cast<ca::ShapeLayer>(recycledLayer);
    ca::ShapeLayerRef plate, arrow;
    ca::TextLayerRef plateText, causeText;
    ca::LayerRef causeLabel;
    if (root && root->sublayerCount() == 3) {
        plate = std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayerAtIndex(0));
        arrow = std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayerAtIndex(1));
        causeLabel = root->sublayerAtIndex(2);
        plateText = plate ? std::dynamic_pointer_cast<ca::TextLayer>(plate->sublayerAtIndex(0)) : nullptr;
        causeText = causeLabel ? std::dynamic_pointer_cast<ca::TextLayer>(causeLabel->sublayerAtIndex(0)) : nullptr;
    }
    // One part that is absent or of another class discards the whole recycled tree. A new tree has
    // no previous state, so everything below is set at once instead of animated.
    const bool isNew = !(root && plate && arrow && causeLabel && plateText && causeText);
    if (isNew) {
        root = ca::ShapeLayer::make();
        plate = ca::ShapeLayer::make();
        arrow = ca::ShapeLayer::make();
        causeLabel = ca::Layer::make();
        plateText = ca::TextLayer::make();
        causeText = ca::TextLayer::make();
        // The order of these calls fixes the indices by which the next drawing finds the parts;
        // change both places together.
        root->addSublayer(plate);
        root->addSublayer(arrow);
        root->addSublayer(causeLabel);
        plate->addSublayer(plateText);
        causeLabel->addSublayer(causeText);
    }

    // A highlighted cable can still lack a pointer position, as those from
    // highlightedTransitionCables do, so the highlight alone does not show the label.
    const bool showsCause = e && !kesCableHasNaN(m_parts.pointerPosition);
    const KesVector2D u = m_parts.startPort.unitVector();
    const cg::PathRef centreLine = pathInContext(context, transformer);
    const cg::PathRef arrowPath = arrowPathInContext(context, transformer);
    const KesPoint2D platePosition =
        kesCableWholePoints(KesPoint2DAddVector(startPositionWithTransformer(transformer), KesVector2DMultiplyByScalar(u, 33 * s)));
    // This turn runs opposite to the one in labelPathInRootParentSpaceInContext. The outline is
    // the same either way, because a rounded rect looks alike after half a turn, but the text's
    // reading direction depends on it.
    const ca::Transform3D plateTransform = u.y != 0 ? ca::Transform3D::makeRotation(M_PI / 2, 0, 0, -1) : ca::Transform3D();

    // Implicit animations are off for these properties. Path, position, colours and opacity are
    // left out of the block where a change of them may have to animate, and are handled below.
    ca::TransactionRun(false, [&] {
        root->setFillColor(std::nullopt);
        root->setLineWidth(2);
        root->setContentsScale(scale);

        plate->setPath(labelPathInContext(context, transformer));
        plate->setBounds(cg::Rect(0, 0, 50 * s, 20 * s));
        plate->setAnchorPoint({0.5, 0.5});
        plate->setLineCap(ca::LineCap::Round);
        // Hiding a layer hides its sublayers too, so the plate's text does not show either. Both
        // must still be in the tree, because recycling expects them at their indices.
        plate->setHidden(true);
        plate->setZPosition(800);
        plate->setContentsScale(scale);

        const QString plateString =
            e ? QString::number(std::uint32_t(reinterpret_cast<std::uintptr_t>(e->effect().get()) & 0xffffffffu), 16) : QStringLiteral("NEW");
        // With an event this is the low 32 bits of the effect's address in hex: 0x7f0012ab34cd
        // reads 12ab34cd.
        plateText->setString(plateString);
        plateText->setAlignmentMode(ca::TextAlignment::Center);
        plateText->setBounds(cg::Rect(0, -4.3 * s, 100 * s, 20 * s));
        plateText->setPosition({25 * s, 10 * s});
        plateText->setAnchorPoint({0.5, 0.5});
        plateText->setForegroundColor(ca::ColorMakeSRGB(1, 1, 1, 1));
        plateText->setFont(ct::BoldSystemFontOfSize(9 * s));
        plateText->setFontSize(9 * s);
        plateText->setTruncationMode(ca::TextTruncation::End);
        plateText->setZPosition(800);
        plateText->setContentsScale(scale);

        arrow->setContentsScale(scale);

        // While no cause is shown, the label keeps its last text, size and place, so a label that
        // is fading out does not turn blank or jump.
        if (showsCause) {
            KES_ASSERT_TEXT(e->cause() != nullptr, "self.eventNavigator.event.cause != nil", "Event navigator: %@ event: %@",
                            m_parts.eventNavigator->description(), e->description());
            const QString info = e->causeDescription();
            KES_ASSERT_TEXT(!info.isNull(), "info != nil", "");
            const ct::FontRef font = ct::BoldSystemFontOfSize(11);
            // The infinite width measures the text as one unwrapped line.
            const double textWidth = ct::AttributedStringBoundingSize(ct::AttributedString(info, font), std::numeric_limits<double>::infinity()).width;
            // Leaves about 5 points on each side of the text: a width of 61.3 becomes 71.3 and is
            // rounded to 72. An even width has a whole half, so the centred label keeps its sides
            // on whole points.
            const double w = KesRoundToMultiple(textWidth + 10, 2);
            const KesPoint3D pointer = transformer->viewPointForModelPoint(m_parts.pointerPosition);
            const KesPoint2D at = kesCableWholePoints({pointer.x, pointer.y});
            causeLabel->setBackgroundColor(time);
            causeLabel->setCornerRadius(3);
            causeLabel->setBounds(cg::Rect(0, 0, w, 20));
            // The anchor is the middle of the bottom edge, as y grows downwards. For a pointer at
            // (100, 200) the label reaches from y 170 to 190. Its size does not use the scale
            // factor, so the text stays readable at any zoom.
            causeLabel->setAnchorPoint({0.5, 1});
            causeLabel->setPosition({at.x, at.y - 10});
            causeLabel->setZPosition(800);
            causeText->setString(info);
            causeText->setFont(font);
            causeText->setFontSize(11);
            causeText->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
            causeText->setAlignmentMode(ca::TextAlignment::Center);
            causeText->setTruncationMode(ca::TextTruncation::End);
            causeText->setBounds(cg::Rect(0, 0, w, 20));
            causeText->setPosition({0, 3});
            causeText->setAnchorPoint({0, 0});
            causeText->setZPosition(800);
        }
        causeText->setContentsScale(scale);
    });

    // Geometry: a port that moved relative to its scene animates the cable into its new shape; a scene moving with its ports does not.
    const KesRectPoint rs = e ? relativePositionOfPort(m_parts.startPort, e->sceneName(), context) : KesRectPoint{NAN, NAN};
    // Effects of other kinds have no target scene to measure against, so their end place is
    // recorded as NaN.
    const auto *transition = e ? dynamic_cast<const KesEffectTransition *>(e->effect().get()) : nullptr;
    const KesRectPoint re = transition ? relativePositionOfPort(m_parts.endPort, transition->targetSceneName(), context) : KesRectPoint{NAN, NAN};
    // The stored places must be read here, before the new ones overwrite them further down.
    const std::optional<KesRectPoint> storedStart = isNew ? std::nullopt : kesCableStoredRectPoint(root, kesCableRelativeStartKey());
    const std::optional<KesRectPoint> storedEnd = isNew ? std::nullopt : kesCableStoredRectPoint(root, kesCableRelativeEndKey());
    // Scrolling or zooming keeps the relative places, so the cable follows at once. A reused tree
    // without stored places counts as moved.
    const bool samePlaces = isNew || (storedStart && storedEnd && kesCableSameRectPoint(*storedStart, rs) && kesCableSameRectPoint(*storedEnd, re));
    const ca::Animation change = [] {
        ca::Animation a = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeInOut());
        a.duration = kesCableAnimationDuration;
        return a;
    }();
    if (samePlaces) {
        ca::TransactionRun(false, [&] {
            root->setPath(centreLine);
            arrow->setPath(arrowPath);
            plate->setPosition(CGPointFromKesPoint2D(platePosition));
            plate->setTransform(plateTransform);
        });
    } else {
        // All four changes use the same timing, so the arrow and plate stay with the cable while
        // it bends.
        ca::AddAnimationForKeyPathToValue(*root, &change, QStringLiteral("path"), centreLine);
        ca::AddAnimationForKeyPathToValue(*arrow, &change, QStringLiteral("path"), arrowPath);
        ca::AddAnimationForKeyPathToValue(*plate, &change, QStringLiteral("position"), CGPointFromKesPoint2D(platePosition));
        ca::AddAnimationForKeyPathToValue(*plate, &change, QStringLiteral("transform"), plateTransform);
    }

    // Colour: a selection change fades between neutral and time.
    const KesColorPtr colorObject = KesColor::colorWithCGColor(color);
    const KesObjectPtr previous = isNew ? nullptr : root->valueForKey(kesCablePreviousColorKey());
    // Compares colour values, not object identity. A highlight uses the same colour as a
    // selection, so hovering a selected cable starts no fade.
    if (isNew || (previous && previous->isEqual(colorObject.get()))) {
        ca::TransactionRun(false, [&] {
            root->setStrokeColor(color);
            plate->setFillColor(color);
            arrow->setFillColor(color);
        });
    } else {
        ca::AddAnimationForKeyPathToValue(*root, &change, QStringLiteral("strokeColor"), std::optional<cg::Color>(color));
        ca::AddAnimationForKeyPathToValue(*plate, &change, QStringLiteral("fillColor"), std::optional<cg::Color>(color));
        ca::AddAnimationForKeyPathToValue(*arrow, &change, QStringLiteral("fillColor"), std::optional<cg::Color>(color));
    }

    // Written after the comparisons above, and on every drawing, so the next one measures its
    // changes against this state.
    root->setValueForKey(kesCableRelativeStartKey(), kes::valueWithKesRectPoint(rs));
    root->setValueForKey(kesCableRelativeEndKey(), kes::valueWithKesRectPoint(re));
    root->setValueForKey(kesCablePreviousColorKey(), colorObject);

    // The cause label fades in and out with the hover.
    const bool hidden = !showsCause;
    const auto storedHidden = std::dynamic_pointer_cast<const ns::Number>(causeLabel->valueForKey(kesCableHiddenKey()));
    // An unchanged flag sets the opacity outright; a change starts a fade.
    if (isNew || (storedHidden && storedHidden->boolValue() == hidden)) {
        ca::TransactionRun(false, [&] { causeLabel->setOpacity(hidden ? 0 : 1); });
    } else {
        // Starts from the opacity on screen at this moment, so a fade that reverses halfway does
        // not jump. Leaving 0.1 s into the linear fade-in starts the fade-out at 0.5.
        ca::AddAnimationForKeyPath(*causeLabel, QStringLiteral("opacity"), double(causeLabel->presentationOpacity()), hidden ? 0.0 : 1.0,
                                   kesCableAnimationDuration, ca::MediaTimingFunction::linear());
    }
    causeLabel->setValueForKey(kesCableHiddenKey(), ns::Number::numberWithBool(hidden));

    // A highlighted cable is raised above the plain ones, so cables crossing it do not cover it.
    root->setZPosition(isHighlighted() ? 800 : 100);
    return root;
}
