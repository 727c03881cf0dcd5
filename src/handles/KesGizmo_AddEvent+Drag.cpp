// The layers of the add-event button that show where a dragged event will
// lead: the source outline, the target scene's frame or the target layer's
// outline, the enclosing symbol's placeholder, and the cable between the
// outlines, a dash travelling along a track with an arrow head. They exist
// from the tree's first rendering and fade (0.2 s) only when their
// visibility changes; the cable appears and vanishes with its path.
#include "handles/KesGizmo_AddEvent.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesLine2D.h"
#include "foundation/KesLinePath.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

// The root's position, which callers subtract to bring view coordinates into the root's own.
// Without a recycled root nothing is subtracted.
cg::Point addEventRootPosition(const ca::LayerRef &recycledRoot) { return recycledRoot ? recycledRoot->position() : cg::Point(0, 0); }

// Reuses the named sublayer only if it also has the wanted class. A fresh layer is returned
// without being attached to the root.
template <class LayerClass = ca::Layer> std::shared_ptr<LayerClass> addEventSublayer(const ca::LayerRef &recycledRoot, const QString &name)
{
    if (recycledRoot)
        if (auto found = std::dynamic_pointer_cast<LayerClass>(ca::SublayerWithName(*recycledRoot, name))) return found;
    return ca::NewWithName<LayerClass>(name);
}

cg::PathRef addEventOutlineInView(const KesLayerNavigatorPtr &navigator, const KesContext &context, const KesInteractionSpaceTransformer *transformer)
{
    // A null path means that there is no outline, whether the navigator, the transformer or one of
    // the two intermediate paths is missing.
    if (!navigator || !transformer) return nullptr;
    const KesLinePathPtr outline = navigator->outlinePathInRootParentSpaceInContext(&context, 1);
    const KesLinePathPtr view = outline ? outline->viewPathForModelPathUsingTransformer(*transformer) : nullptr;
    return view ? view->path() : nullptr;
}

// Under this key the dash layer remembers the cable length for which its running animation was
// made.
const QString &addEventConnectionLengthKey()
{
    static const QString key = QStringLiteral("connectionLength");
    return key;
}

} // namespace

cg::Rect KesGizmo_AddEvent::sceneViewFrameInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesEventTarget *target = KesEventTarget::of(m_parts.target.get());
    const KesSceneNavigatorPtr scene = target ? target->sceneNavigator() : nullptr;
    if (!scene || !transformer) return cg::Rect::null();
    const cg::Rect view = transformer->viewRectForModelRect(scene->frameInContext(&context));
    // The scale is truncated before rounding, so 2.5 counts as 2. The negative inset enlarges the
    // result: a rounded frame of 100 × 60 at (20, 30) becomes 108 × 68 at (16, 26).
    return KesCGRectIntegralAtScale(view, std::trunc(transformer->contentsScale())).insetBy(-4, -4);
}

cg::PathRef KesGizmo_AddEvent::sourceLayerViewPathInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    return addEventOutlineInView(m_parts.layerNavigator, context, transformer);
}

cg::PathRef KesGizmo_AddEvent::targetLayerViewPathInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    switch (targetKind()) {
    case TargetKind::EnclosingSymbol:
        // The placeholder's rectangle serves as the outline, so the cable can meet it in the same
        // way as a layer's path.
        return cg::Path::makeRect(enclosingSymbolViewFrameInContext(context, transformer));
    case TargetKind::Layer:
        return addEventOutlineInView(KesEventTarget::of(m_parts.target.get())->layerNavigator(), context, transformer);
    // A scene target yields no path; sceneLayerInContext draws its frame instead.
    case TargetKind::Scene:
    case TargetKind::None:
        break;
    }
    return nullptr;
}

KesPoint2D KesGizmo_AddEvent::nearestPointToPoint(KesPoint2D point, const std::vector<KesPoint2D> &points)
{
    KesPoint2D nearest = KesPoint2DBad;
    // Starting at infinity with a strict comparison keeps the first of several equally near points
    // and passes over a NaN distance. An empty list leaves the bad point as the result.
    double best = INFINITY;
    for (const KesPoint2D &p : points) {
        const double d = KesPoint2DDistance(point, p);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

// Finds the cable's two ends by cutting the line between the box centres with both outlines. For
// rectangular outlines 100 wide, centred at x = 50 and x = 350 on the same height, the ends are at
// x = 100 and x = 300. When it returns false, both output points are bad.
bool KesGizmo_AddEvent::getSourcePoint(KesPoint2D *sourcePoint, KesPoint2D *targetPoint, cg::Rect sourceRect, cg::Rect targetRect,
                                       const cg::PathRef &sourceLayerPath, const cg::PathRef &targetLayerPath)
{
    *sourcePoint = KesPoint2DBad;
    *targetPoint = KesPoint2DBad;
    if (sourceRect.isNull() || targetRect.isNull() || sourceRect == targetRect) return false;
    const KesPoint2D sourceCentre = KesCGRectPointAtRectPoint({0, 0}, sourceRect), targetCentre = KesCGRectPointAtRectPoint({0, 0}, targetRect);
    // Different boxes can still share a centre, for instance a small layer in the middle of a
    // large one, and the line would then have no direction.
    if (KesPoint2DEqual(sourceCentre, targetCentre)) return false;
    const KesLine2D line{sourceCentre, targetCentre};
    const std::vector<KesPoint2D> sourceCrossings = KesCGPathIntersectionsWithLine(sourceLayerPath, line);
    const std::vector<KesPoint2D> targetCrossings = KesCGPathIntersectionsWithLine(targetLayerPath, line);
    // An outline the line misses falls back to its box's centre.
    const KesPoint2D from = sourceCrossings.empty() ? sourceCentre : nearestPointToPoint(targetCentre, sourceCrossings);
    // Measured from the chosen source end, not from the source's centre, so the source end has to
    // be settled first.
    const KesPoint2D to = targetCrossings.empty() ? targetCentre : nearestPointToPoint(from, targetCrossings);
    // Touching outlines can put both ends on one point, which leaves no length for a dash or an
    // arrow.
    if (KesPoint2DEqual(from, to)) return false;
    *sourcePoint = from;
    *targetPoint = to;
    return true;
}

ca::LayerRef KesGizmo_AddEvent::sceneLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                                    const ca::LayerRef &recycledLayer) const
{
    const ca::LayerRef layer = addEventSublayer(recycledLayer, QStringLiteral("scene"));
    const bool isSceneTarget = targetKind() == TargetKind::Scene;
    updateLayerVisibility(layer, isDragged() && isSceneTarget, recycledLayer != nullptr);
    // For any other target only the visibility is updated, so a frame that is fading out keeps its
    // last place and size.
    if (isSceneTarget) {
        const cg::Rect frame = sceneViewFrameInContext(context, transformer);
        const cg::Point c = addEventRootPosition(recycledLayer);
        layer->setPosition(cg::Point(frame.origin.x - c.x, frame.origin.y - c.y));
        layer->setBounds(cg::Rect(0, 0, frame.size.width, frame.size.height));
        // Makes the position set above refer to the frame's corner rather than its centre.
        layer->setAnchorPoint(cg::Point(0, 0));
        layer->setBorderWidth(2);
        layer->setBorderColor(connectionStrokeColor());
        layer->setBackgroundColor(connectionFillColor());
    }
    layer->setZPosition(800);
    return layer;
}

ca::LayerRef KesGizmo_AddEvent::sourceLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                                     const ca::LayerRef &recycledLayer) const
{
    const ca::ShapeLayerRef layer = addEventSublayer<ca::ShapeLayer>(recycledLayer, QStringLiteral("source"));
    // Shown for every kind of target, not just a layer, and hidden while the drag has none.
    updateLayerVisibility(layer, isDragged() && targetKind() != TargetKind::None, recycledLayer != nullptr);
    const cg::Point c = addEventRootPosition(recycledLayer);
    layer->setPath(sourceLayerViewPathInContext(context, transformer));
    // The path is in view coordinates, so the whole layer is shifted back by the root's position.
    // With the root at (100, 50), the path point (120, 80) falls at (20, 30) in the root.
    layer->setPosition(cg::Point(-c.x, -c.y));
    layer->setLineWidth(3);
    layer->setStrokeColor(connectionStrokeColor());
    layer->setFillColor(connectionFillColor());
    layer->setZPosition(800);
    return layer;
}

ca::LayerRef KesGizmo_AddEvent::targetLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                                     const ca::LayerRef &recycledLayer) const
{
    const ca::ShapeLayerRef layer = addEventSublayer<ca::ShapeLayer>(recycledLayer, QStringLiteral("targetLayer"));
    const bool isLayerTarget = targetKind() == TargetKind::Layer;
    updateLayerVisibility(layer, isDragged() && isLayerTarget, recycledLayer != nullptr);
    // The path is replaced only while a layer is the target, so an outline that is fading out
    // keeps its shape instead of vanishing at once.
    if (isLayerTarget) {
        layer->setPath(targetLayerViewPathInContext(context, transformer));
        layer->setAnchorPoint(cg::Point(0, 0));
        layer->setStrokeColor(connectionStrokeColor());
        layer->setLineWidth(2);
        layer->setFillColor(connectionFillColor());
    }
    layer->setZPosition(800);
    return layer;
}

ca::LayerRef KesGizmo_AddEvent::targetConnectionLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                                               const ca::LayerRef &recycledLayer) const
{
    ca::ShapeLayerRef dash = recycledLayer ? std::dynamic_pointer_cast<ca::ShapeLayer>(ca::SublayerWithName(*recycledLayer, QStringLiteral("targetConnectionLayer")))
                                           : nullptr;
    // The track is a sublayer of the dash, so it is looked up there and follows the dash's
    // position. A new dash therefore gets a new track as well.
    ca::ShapeLayerRef track = dash ? std::dynamic_pointer_cast<ca::ShapeLayer>(ca::SublayerWithName(*dash, QStringLiteral("targetConnectionTrackLayer")))
                                   : nullptr;
    if (!dash) dash = ca::NewWithName<ca::ShapeLayer>(QStringLiteral("targetConnectionLayer"));
    if (!track) {
        track = ca::NewWithName<ca::ShapeLayer>(QStringLiteral("targetConnectionTrackLayer"));
        dash->addSublayer(track);
    }

    const cg::PathRef sourcePath = sourceLayerViewPathInContext(context, transformer);
    const cg::PathRef targetPath = targetLayerViewPathInContext(context, transformer);
    KesPoint2D from, to;
    // These values stay in use when there is no cable, because the dash pattern is set at the end
    // in either case.
    double length = 20, gap = 10;
    if (getSourcePoint(&from, &to, KesCGPathGetBoundingBox(sourcePath), KesCGPathGetBoundingBox(targetPath), sourcePath, targetPath)) {
        length = KesPoint2DDistance(from, to);
        // A cable of length 100 gets a gap of 25 and an arrow of 10. The gap stops growing at
        // length 200 and the arrow at length 150.
        gap = std::min(length / 4, 50.0);
        const double arrow = std::min(length / 10, 15.0);
        // The dash stops at the arrow head's base.
        const KesLine2D dashLine = KesLine2DInset({from, to}, 0, arrow);
        cg::MutablePath dashPath;
        KesCGPathMoveToPoint(dashPath, dashLine.a);
        KesCGPathAddLineToPoint(dashPath, dashLine.b);
        dash->setPath(dashPath.copy());

        const auto *running = dash->animationForKey(QStringLiteral("lineDashPhase"));
        const auto stored = std::dynamic_pointer_cast<const ns::Number>(dash->valueForKey(addEventConnectionLengthKey()));
        // The animation is replaced only when it is missing or the length has changed. Adding it
        // on every update would send the dash back to the source each time, while a cable that
        // moves without changing length keeps its progress.
        if (!running || !stored || !KesEqual(stored->doubleValue(), length)) {
            // One dash emerges at the source and runs to the target once a second.
            ca::Animation phase = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeInOut());
            phase.keyPath = QStringLiteral("lineDashPhase");
            // With length 100 and gap 25, phase 25 starts the line in the pattern's space, so
            // nothing shows. Phase 0 paints the first 25 units, and phase −100 has pushed the dash
            // past the end of the line. Both ends of the cycle are thus blank and the repeat shows
            // no jump.
            phase.fromValue = ca::AnimationValue(gap);
            phase.toValue = ca::AnimationValue(-length);
            phase.duration = 1;
            phase.repeatCount = ca::Animation::repeatForever;
            dash->addAnimation(phase, QStringLiteral("lineDashPhase"));
            dash->setValueForKey(addEventConnectionLengthKey(), ns::Number::numberWithDouble(length));
        }

        // A cable of length 2 or less keeps its full line, since taking 1 off would cost it half
        // or more.
        const KesLine2D trackLine = length > 2 ? KesLine2DInset({from, to}, 0, 1) : KesLine2D{from, to};
        cg::MutablePath trackPath;
        KesCGPathMoveToPoint(trackPath, trackLine.a);
        KesCGPathAddLineToPoint(trackPath, trackLine.b);
        // The arrow has the same length by which the dash line was shortened, so the two must
        // change together. The angle is 20 degrees in radians.
        KesCGPathAddArrow(trackPath, 20 * M_PI / 180, arrow);
        track->setPath(trackPath.copy());
    } else {
        // Clearing the paths removes the cable without a fade. The animation and the stored length
        // are left alone, so a cable that returns with the same length needs no new animation.
        dash->setPath(nullptr);
        track->setPath(nullptr);
    }

    const cg::Point c = addEventRootPosition(recycledLayer);
    const cg::Color stroke = connectionStrokeColor();
    dash->setPosition(cg::Point(-c.x, -c.y));
    dash->setLineWidth(6);
    dash->setStrokeColor(stroke);
    dash->setFillColor(connectionFillColor());
    dash->setZPosition(800);
    // The first number is the painted run and the second the space, so gap is in fact the length
    // of the visible dash. The space is as long as the whole cable, which keeps a second dash from
    // showing at the same time.
    dash->setLineDashPattern({gap, length});
    track->setLineWidth(2);
    track->setStrokeColor(stroke);
    track->setFillColor(stroke);
    track->setOpacity(0.65f);
    return dash;
}

ca::LayerRef KesGizmo_AddEvent::enclosingSymbolLayerInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer,
                                                              const ca::LayerRef &recycledLayer) const
{
    ca::TextLayerRef box = recycledLayer ? std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(*recycledLayer, QStringLiteral("enclosingSymbol")))
                                         : nullptr;
    ca::TextLayerRef border = box ? std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(*box, QStringLiteral("enclosingSymbolBorder"))) : nullptr;
    // Read before the box is created below, because afterwards the pointer is set in either case.
    // It decides whether the border gets attached.
    const bool isNewBox = !box;
    if (!box) box = ca::NewWithName<ca::TextLayer>(QStringLiteral("enclosingSymbol"));
    if (!border) border = ca::NewWithName<ca::TextLayer>(QStringLiteral("enclosingSymbolBorder"));

    const TargetKind kind = targetKind();
    const cg::Rect frame = KesCGRectIntegralAtScale(enclosingSymbolViewFrameInContext(context, transformer), 1);
    const cg::Point c = addEventRootPosition(recycledLayer);
    const cg::Color selection = KesEditorPalette::colorOfArtwork(KesArtSheetEditor::selectionColor());
    box->setPosition(cg::Point(frame.origin.x - c.x + 5, frame.origin.y - c.y + 5));
    // The box lies 5 inside the frame on each side, so a frame of 200 × 40 gives a box of 190 ×
    // 30. Its bounds start at y = −2, which makes its top-left corner (0, −2) for sublayers; the
    // frame's corner, 5 further left and up, is the (−5, −7) given to the border.
    box->setBounds(cg::Rect(0, -2, frame.size.width - 10, frame.size.height - 10));
    box->setAnchorPoint(cg::Point(0, 0));
    box->setBorderWidth(1);
    box->setBorderColor(selection);
    box->setCornerRadius(2);
    box->setFontName(QStringLiteral("AvenirNext-DemiBold"));
    box->setFontSize(12);
    box->setString(QStringLiteral("Send Notification To Enclosing Symbol"));
    box->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    box->setBackgroundColor(selection);
    box->setAlignmentMode(ca::TextAlignment::Center);
    box->setContentsScale(transformer ? transformer->contentsScale() : 1);
    box->setZPosition(800);

    // The frame's top-left corner in the box's bounds.
    border->setPosition(cg::Point(-5, -7));
    border->setBounds(cg::Rect(0, 0, frame.size.width, frame.size.height));
    border->setAnchorPoint(cg::Point(0, 0));
    border->setBorderWidth(2);
    border->setBorderColor(selection);
    border->setCornerRadius(5);
    // The border marks an actual target. The box can also appear without it, while the drag has no
    // target yet.
    border->setHidden(kind != TargetKind::EnclosingSymbol);
    if (isNewBox) box->addSublayer(border);

    // During a drag without a target the box is shown unless the text is hidden. Once the
    // enclosing symbol is the target, the hidden-text flag no longer matters, and over a scene or
    // a layer the box is hidden. The border is its sublayer and fades with it.
    const bool shown = isDragged() && (kind == TargetKind::EnclosingSymbol || (kind == TargetKind::None && !m_parts.isHiddenText));
    updateLayerVisibility(box, shown, recycledLayer != nullptr, 0.2);
    return box;
}
