/*
 * Gives path-editing handles their shared behaviour: finding the edited point, checking and
 * renewing the tie to a model, and mapping layer points to the view. A position goes from layer
 * space through the layer's transform to the root parent, then through the transformer, and last
 * onto the pixel grid. A handle belongs to one model object, and equivalentInterfaceForModel makes
 * its counterpart for another. The end handles add their animations and an equality and hash that
 * must stay in step.
 */
#include "handles/KesBezierGizmo.h"

#include "foundation/KesGeometry3D.h"
#include "foundation/KesHash.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "foundation/KesDescription.h"
#include "platform/core/NSScalars.h"

KesBezierGizmo::KesBezierGizmo(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex, bool isHighlighted,
                               KesInterfacePtr substitutedGizmo)
    : m_pathNavigator(std::move(navigator)), m_contourIndex(contourIndex), m_pointIndex(pointIndex), m_isHighlighted(isHighlighted),
      m_substitutedGizmo(std::move(substitutedGizmo))
{
    // Tests the member because the parameter has already been moved from. The other methods
    // dereference the navigator without a check.
    KES_ASSERT_TEXT(m_pathNavigator != nullptr, "pathNavigator != nil", "%@", QStringLiteral("PathNavigator shouldn't be nil"));
}

KesPathPointPtr KesBezierGizmo::point() const
{
    const KesPathContourArray &contours = path()->contours();
    // The contour index is tested first, so the point test never indexes a contour out of range.
    KES_ASSERT(m_contourIndex < contours.size() && m_pointIndex < contours[m_contourIndex]->points().size(), "No path point %ld in contour %ld",
               static_cast<long>(m_pointIndex), static_cast<long>(m_contourIndex));
    return contours[m_contourIndex]->points()[m_pointIndex];
}

QString KesBezierGizmo::layerEqualityKey() const
{
    const KesLayerNavigatorPtr &layer = m_pathNavigator->layerNavigator();
    // Without a layer the key is a null string, which description() tells apart from an empty one.
    return layer ? layer->layerEqualityKey() : QString();
}

bool KesBezierGizmo::isValidForModel(const KesModel *model) const
{
    const KesLayerNavigatorPtr &layer = m_pathNavigator->layerNavigator();
    const KesModelNavigatorPtr root = layer ? layer->navigatorToParentModel() : nullptr;
    // Compares object identity, so an equal copy of the model does not count; a missing layer,
    // root or model gives false.
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesBezierGizmo::equivalentInterfaceForModel(const KesModel *model) const
{
    KesPathNavigatorPtr newNavigator;
    // A null model, a navigator without an equivalent or one of another type all leave
    // newNavigator null and reach the assertion.
    if (model) newNavigator = std::dynamic_pointer_cast<const KesPathNavigator>(m_pathNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    KES_ASSERT_TEXT(newNavigator != nullptr, "newPathNavigator != nil", "");
    return copyWithNavigator(newNavigator);
}

QString KesBezierGizmo::description() const
{
    const QString key = layerEqualityKey();
    return KesDescription::descriptionOfObject(this, {key.isNull() ? KesObjectPtr(ns::Null::null()) : KesObjectPtr(ns::String::string(key))});
}

ca::Transform3D KesBezierGizmo::transformToRootParentInContext(const KesEvaluationContext *context) const
{
    const KesLayerNavigatorPtr &layer = m_pathNavigator->layerNavigator();
    return layer ? layer->transformToRootParentInContext(context) : ca::Transform3D::identity();
}

KesPoint3D KesBezierGizmo::rootParentPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const
{
    return KesPoint3DApplyTransformInFront(KesPoint3DFromPoint2D(point), transformToRootParentInContext(context));
}

KesPoint2D KesBezierGizmo::viewPoint(KesPoint3D point, const KesInteractionSpaceTransformer *transformer)
{
    // Without a transformer the answer is the origin, which snappedViewPoint then aligns like any
    // other point.
    if (!transformer) return {0, 0};
    const KesPoint3D view = transformer->viewPointForModelPoint(point);
    return {view.x, view.y};
}

KesPoint2D KesBezierGizmo::snappedViewPoint(KesPoint3D point, const KesInteractionSpaceTransformer *transformer)
{
    return KesPoint2DPixelAligned(true, viewPoint(point, transformer), 1);
}

bool KesBezierGizmo::hasSameClassAndIndexes(const KesInterface *other) const
{
    // Compares the exact dynamic class, so different subclasses with equal indexes do not match.
    // The check must precede the static_cast.
    if (!other || typeid(*other) != typeid(*this)) return false;
    const auto &gizmo = static_cast<const KesBezierGizmo &>(*other);
    return gizmo.m_contourIndex == m_contourIndex && gizmo.m_pointIndex == m_pointIndex;
}

// ---- The handles at an open end

KesPoint2D KesBezierEndGizmo::endPointInViewSpace(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    return snappedViewPoint(rootParentPointForLayerPoint(point()->position(), context), transformer);
}

void KesBezierEndGizmo::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    // Scale and opacity share duration and curve, so they move as one; the departure below runs
    // the same values backwards.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.scale"), 0, 1, 0.2, ca::MediaTimingFunction::easeOut());
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.2, ca::MediaTimingFunction::easeOut());
}

void KesBezierEndGizmo::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.scale"), 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 1, 0, 0.2, ca::MediaTimingFunction::easeOut());
}

bool KesBezierEndGizmo::isEqualForGizmoSubstitution(const KesInterface *other) const
{
    // The class check comes first because it rejects null and makes the cast valid. Highlighting
    // is not compared, so a highlighted handle can equal its plain twin.
    return hasSameClassAndIndexes(other) && static_cast<const KesBezierEndGizmo &>(*other).layerEqualityKey() == layerEqualityKey();
}

KesHashValue KesBezierEndGizmo::hashForGizmoSubstitution() const
{
    // Uses the key and indexes that equality compares. The class is left out, so handles of
    // different classes may share a hash, but equal ones always do.
    const KesHashValue hashes[3] = {static_cast<KesHashValue>(qHash(layerEqualityKey())), KesHashForInteger(contourIndex()),
                                    KesHashForInteger(pointIndex())};
    return _KesHashCombine(hashes, 3);
}
