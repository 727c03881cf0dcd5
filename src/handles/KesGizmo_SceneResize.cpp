/*
 * Places, hit-tests and draws a resize handle of a scene, either at a corner or along an edge.
 * Geometry starts from a rect point in the scene's own frame, goes through the scene's transform
 * into root parent space and then into view points, and only there receives the outward offset.
 * Hit testing and drawing share that offset geometry, so a handle answers where its knob or line
 * appears. Hovering leaves the handle as it is and yields a highlighted copy that remembers the
 * original, together with a faint outline of the scene.
 */
#include "handles/KesGizmo_SceneResize.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesGeometry3D.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesScene.h"
#include "platform/core/NSScalars.h"

namespace {

// An x of -1 is the left side and a y of -1 the top; a 0 means the middle of that axis, so the
// last four entries are edges. Keep the corners in front when changing the list.
const KesRectPoint kSceneResizeOrder[8] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}};

// Drops z after the projection. Without a transformer the result is the view origin, so callers
// need no null test of their own.
KesPoint2D sceneResizeView(KesPoint3D model, const KesInteractionSpaceTransformer *transformer)
{
    return transformer ? KesPoint2DFromPoint3D(transformer->viewPointForModelPoint(model)) : KesPoint2D{0, 0};
}

} // namespace

KesGizmo_SceneResize::KesGizmo_SceneResize(KesSceneNavigatorPtr navigator, KesRectPoint rectPoint, bool isHighlighted, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(std::move(navigator), isHighlighted, std::move(substitutedGizmo), "sceneNavigator != nil",
                        "SceneNavigator shouldn't be nil in KesGizmo_SceneResize")
    , m_rectPoint(rectPoint)
{
}

KesGizmo_SceneResizePtr KesGizmo_SceneResize::gizmoWithSceneNavigator(const KesSceneNavigatorPtr &navigator, KesRectPoint rectPoint)
{
    return std::make_shared<const KesGizmo_SceneResize>(navigator, rectPoint, false, nullptr);
}

std::vector<KesGizmo_SceneResizePtr> KesGizmo_SceneResize::gizmosForAllRectPointsOfSceneNavigator(const KesSceneNavigatorPtr &navigator)
{
    std::vector<KesGizmo_SceneResizePtr> gizmos;
    for (const KesRectPoint &p : kSceneResizeOrder) gizmos.push_back(gizmoWithSceneNavigator(navigator, p));
    return gizmos;
}

// Records this handle as the one the new copy stands for, whereas copyWithNavigator passes on
// whatever this handle already stood for.
KesInterfacePtr KesGizmo_SceneResize::gizmoWithUpdatedSceneNavigator(const KesSceneNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_SceneResize>(navigator, m_rectPoint, isHighlighted(), selfInterface());
}

KesSceneNavigatorPtr KesGizmo_SceneResize::sceneNavigator() const { return std::static_pointer_cast<const KesSceneNavigator>(navigator()); }

KesInterfacePtr KesGizmo_SceneResize::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_SceneResize>(std::dynamic_pointer_cast<const KesSceneNavigator>(navigator), m_rectPoint, isHighlighted(),
                                                        substitutedGizmo());
}

// The static cast needs an object of this very class, so the classes must have been compared
// before this is called. The highlight is not looked at here.
bool KesGizmo_SceneResize::hasEqualFields(const KesNavigatorGizmo &other) const
{
    return KesRectPointEqualToRectPoint(m_rectPoint, static_cast<const KesGizmo_SceneResize &>(other).m_rectPoint);
}

std::vector<KesObjectPtr> KesGizmo_SceneResize::descriptionComponents() const { return {ns::String::string(NSStringFromKesRectPoint(m_rectPoint))}; }

// Both containsPoint and layerInContext ask for this value, so the hit area moves out together
// with the drawing.
double KesGizmo_SceneResize::offset() const { return sceneNavigator()->isOutlineVisible() ? 4 : 0; }

// Accepts any rect point, not just the handle's own: {0, 0} gives the middle of the scene, which
// centerPointInViewSpaceInContext relies on.
KesPoint3D KesGizmo_SceneResize::positionOfRectPoint(KesRectPoint rectPoint, const KesContext &context) const
{
    const KesPoint2D p = KesCGRectPointAtRectPoint(rectPoint, sceneNavigator()->scene()->frameInContext(context));
    return KesPoint3DApplyTransformInFront(KesPoint3DFromPoint2D(p), sceneNavigator()->transformToRootParentInContext(context));
}

KesPoint3D KesGizmo_SceneResize::positionInRootParentSpaceInContext(const KesContext &context) const { return positionOfRectPoint(m_rectPoint, context); }

KesPoint2D KesGizmo_SceneResize::positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    return sceneResizeView(positionInRootParentSpaceInContext(context), transformer);
}

KesPoint2D KesGizmo_SceneResize::centerPointInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    return sceneResizeView(positionOfRectPoint({0, 0}, context), transformer);
}

// The offset is added after the projection, so it measures the same on screen at every zoom. With
// rect point {1, -1} and offset 4, a corner at (200, 100) moves to (204, 96).
KesPoint2D KesGizmo_SceneResize::cornerPointWithOffset(double offset, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D p = positionInViewSpaceInContext(context, transformer);
    return {p.x + m_rectPoint.x * offset, p.y + m_rectPoint.y * offset};
}

// Shortening by a negative amount lengthens the line, and the rect point's nonzero component then
// pushes it outwards. With offset 4, a top edge from (0, 0) to (100, 0) becomes (-4, -4) to (104,
// -4). A line that is bad before or after the projection comes back as KesLine2DBad, which callers
// have to test for.
KesLine2D KesGizmo_SceneResize::edgeLineWithOffset(double offset, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesLine2D line = KesGizmo_LayerResize::edgeLineForEdgeRectPoint(m_rectPoint, sceneNavigator()->scene()->frameInContext(context));
    if (KesLine2DIsBad(line)) return KesLine2DBad;
    const KesLine3D model = KesLine3DApplyTransform(KesLine3DFromLine2D(line), sceneNavigator()->transformToRootParentInContext(context));
    KesLine2D view = KesLine2DMakeOrBad(sceneResizeView(model.a, transformer), sceneResizeView(model.b, transformer));
    if (KesLine2DIsBad(view)) return KesLine2DBad;
    view = KesLine2DShortenedSymmetrically(view, -offset);
    const KesVector2D out = {m_rectPoint.x * offset, m_rectPoint.y * offset};
    return {KesPoint2DAddVector(view.a, out), KesPoint2DAddVector(view.b, out)};
}

// The pointer is projected first, so the radius counts view points and not model units. The
// context is dereferenced and must not be null. A NaN distance compares false and therefore counts
// as a miss.
bool KesGizmo_SceneResize::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint2D pointer = sceneResizeView(point, transformer);
    double distance;
    if (isCorner()) {
        distance = KesPoint2DDistance(pointer, cornerPointWithOffset(offset(), *context, transformer));
    } else {
        const KesLine2D edge = edgeLineWithOffset(offset(), *context, transformer);
        if (KesLine2DIsBad(edge)) return false;
        distance = KesLine2DSegmentDistanceToPoint(edge, pointer);
    }
    return radius > distance;
}

std::vector<KesInterfacePtr> KesGizmo_SceneResize::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                         const KesContext *,
                                                                                         const KesInteractionSpaceTransformer *) const
{
    const KesSceneNavigatorPtr scene = sceneNavigator();
    return {std::make_shared<const KesGizmo_SceneResize>(scene, m_rectPoint, true, selfInterface()),
            KesGizmo_SceneOutline::gizmoWithSceneNavigator(scene, scene->isSelected())->faintGizmo()};
}

// The vector's angle is in degrees and grows from right towards bottom, as y points down. Bottom
// right {1, 1} has 45 and so gives 135.
double KesGizmo_SceneResize::cursorAngleForRectPoint(KesRectPoint rectPoint) { return KesVector2DAngle({rectPoint.x, rectPoint.y}) + 90; }

KesCursorPtr KesGizmo_SceneResize::cursorInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    return KesInterface_Cursor::interfaceWithCursorResizeWithAngle(cursorAngleForRectPoint(m_rectPoint))->cursor();
}

ca::LayerRef KesGizmo_SceneResize::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                  const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    const double scale = transformer ? transformer->contentsScale() : 1;
    if (isCorner()) {
        const KesPoint2D p = cornerPointWithOffset(offset(), context, transformer);
        if (KesPoint2DIsBad(p)) return nullptr;
        ca::LayerRef layer = recycledLayer ? recycledLayer : ca::Layer::make();
        layer->setPosition(CGPointFromKesPoint2D(KesPoint2DPixelAligned(true, p, 1)));
        layer->setBounds(cg::Rect(0, 0, 9, 9));
        // The knob grows from its centre when hovered and shrinks away after.
        const double s = isHighlighted() ? 1 : 0;
        // A scale of 0 keeps the unhovered knob in the layer tree, unseen, ready to grow on the
        // next hover.
        ca::TransactionRun(true, [&] { layer->setTransform(ca::Transform3D::makeScale(s, s, 1)); });
        const auto stored = std::dynamic_pointer_cast<const ns::Number>(layer->valueForKey(QStringLiteral("KesIsHighlighted")));
        // The knob image is replaced only on a new layer or when the highlight differs from the
        // flag left by the previous drawing. That flag must be read before it is overwritten
        // below.
        if (!recycledLayer || !stored || stored->boolValue() != isHighlighted())
            layer->setContents(KesArtSheetEditor::imageOfBezierControlPoint(isHighlighted(), true, false)->bitmapForScale(scale));
        layer->setZPosition(475);
        layer->setValueForKey(QStringLiteral("KesIsHighlighted"), ns::Number::numberWithBool(isHighlighted()));
        layer->setContentsScale(scale);
        return layer;
    }
    const KesLine2D edge = edgeLineWithOffset(offset(), context, transformer);
    if (KesLine2DIsBad(edge)) return nullptr;
    return KesGizmo_LayerResize::edgeLayerAlongViewLine(recycledLayer, edge, isHighlighted() ? 3 : 0, scale);
}
