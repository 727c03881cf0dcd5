// The layer's outline, anchor and pointer rays in root parent space, and
// what the magnet sources, the gradient handles and pixel snapping read of
// the navigator through their own interfaces.

#include "navigators/KesLayerNavigator.h"

#include "model/KesModel.h"
#include "model/KesSymbol.h"
#include "navigators/KesSceneNavigator.h"
#include "values/KesEvaluationContext.h"
#include "platform/core/KesAssert.h"

#include <cmath>
#include <limits>

namespace {

// Measures a layer against the space above its topmost ancestor, in both directions. Points and
// outlines go up through the chain of parent transforms; pointer positions come down as a ray that
// is carried into the layer's space and cut with the plane z = 0, which also works for layers
// tilted in 3D. The overloads that take a KesEvaluationContext pointer serve snapping and the
// gradient handles: they pass it through one checked downcast and then run the overload that takes
// a KesNavigatorContext.
const KesPlane3D kLayerPlane = {{0, 0, 0}, {0, 0, 1}};

// Only the diagonal is cleared, so this relies on a default transform having zeros everywhere
// else. It stands in where a layer has no parent to be placed in.
ca::Transform3D zeroTransform()
{
    ca::Transform3D t;
    t.m11 = t.m22 = t.m33 = t.m44 = 0;
    return t;
}

} // namespace

// The cast also gives null for a null pointer, so a missing context and one of the wrong class end
// in the same assertion. The reference is borrowed: the caller must keep the context alive while
// using it.
const KesNavigatorContext &KesNavigatorContextOf(const KesEvaluationContext *context)
{
    const auto *navigatorContext = dynamic_cast<const KesNavigatorContext *>(context);
    KES_ASSERT_TEXT(navigatorContext != nullptr, "[context isValidForLayer: self.layer]", "Sending wrong context to this navigator.");
    return *navigatorContext;
}

// ---- outlines, points and ray casts

KesLinePathPtr KesLayerNavigator::outlinePathInRootParentSpaceInContext(const KesNavigatorContext &context, double flatnessScale) const
{
    return m_layer->outlinePathWithTransform(transformToRootParentInContext(context), flatnessScale, context);
}

// A layer's position is given in its parent's space, so the parent's transform is applied here and
// not the layer's own, which would count the layer's placement twice.
KesPoint3D KesLayerNavigator::anchorPointInRootParentSpaceInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    const ca::Transform3D toRoot = parent() ? parentWithTransform()->transformToRootParentInContext(context) : zeroTransform();
    return KesPoint3DApplyTransformInFront(m_layer->positionInContext(context), toRoot);
}

KesPoint3D KesLayerNavigator::intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D point, KesLayerSpace space,
                                                                                       const KesNavigatorContext &context) const
{
    assertContext(context);
    // The second point lies one unit along z, so the ray runs straight into the canvas. A pointer
    // at (10, 20, 0) gives the line through (10, 20, 0) and (10, 20, 1).
    KesLine3D ray = transformRayFromRootParentInContext(KesLine3DMake(point, {point.x, point.y, point.z + 1}), context);
    if (space == KesLayerSpace_Sublayers) {
        // The subgeometry transform leads from sublayer space to the layer's, so the ray needs its
        // inverse.
        ray = KesLine3DApplyTransform(ray, m_layer->subgeometryTransformInContext(context.layoutContext()).inverted());
    } else if (space == KesLayerSpace_SymbolContent && m_layer->symbol()) {
        // Scene sizes come from a second interface of the same context object, hence the cast
        // across. A symbol without a scene name asks for the size of the empty name.
        const auto *sizes = dynamic_cast<const KesSymbolSizeContext *>(&context);
        KES_ASSERT(sizes != nullptr, "A ray into a symbol's content needs a context that knows the sizes of symbol scenes");
        const KesSymbol &symbol = *m_layer->symbol();
        const KesSize2D native = sizes->symbolNativeSizeForSceneName(symbol.sceneName().value_or(QString()));
        const cg::Rect bounds = m_layer->contentBoundsInContext(context, 1);
        const ca::Transform3D content = KesSymbolContentModeGetTransform(symbol.contentMode(), CGSizeFromKesSize2D(native), bounds);
        ray = KesLine3DApplyTransform(ray, content.inverted());
    }
    // The plane is that of the space the ray was last carried into, so the answer is in layer,
    // sublayer or symbol content coordinates as asked. A symbol space asked of a layer without a
    // symbol falls back to layer space.
    return KesPlane3DIntersectionWithLine(ray, kLayerPlane);
}

// ---- what snapping reads

KesMagnetSceneNavigatorPtr KesLayerNavigator::magnetNavigatorToParentScene() const
{
    return std::dynamic_pointer_cast<const KesMagnetSceneNavigator>(KesNavigatorPtr(navigatorToParentScene()));
}

KesMagnetModelNavigatorPtr KesLayerNavigator::magnetNavigatorToParentModel() const
{
    return std::dynamic_pointer_cast<const KesMagnetModelNavigator>(KesNavigatorPtr(navigatorToParentModel()));
}

std::vector<KesMagnetLayerNavigatorPtr> KesLayerNavigator::magnetNavigatorsToSublayers() const
{
    const KesLayerNavigatorArray navigators = navigatorsToSublayers();
    return std::vector<KesMagnetLayerNavigatorPtr>(navigators.begin(), navigators.end());
}

KesMagnetLayerNavigatorPtr KesLayerNavigator::navigatorToSublayer(const KesMagnetLayer *sublayer) const
{
    const KesLayerArray &sublayers = m_layer->sublayers();
    // Both sides are compared as KesMagnetLayer pointers, because the address of a base subobject
    // may differ from that of the layer itself. A layer that is not a direct sublayer ends in the
    // failure below.
    for (std::size_t i = 0; i < sublayers.size(); ++i)
        if (static_cast<const KesMagnetLayer *>(sublayers[i].get()) == sublayer) return navigatorToSublayerAtIndex(static_cast<long>(i));
    KES_FAIL("Layer is not a sublayer: %@", QStringLiteral("(a magnet layer)"));
}

ca::Transform3D KesLayerNavigator::transformToRootParentInContext(const KesEvaluationContext *context) const
{
    return transformToRootParentInContext(KesNavigatorContextOf(context));
}

ca::Transform3D KesLayerNavigator::transformFromLayerToParentInContext(const KesEvaluationContext *context) const
{
    return transformFromLayerToParentInContext(KesNavigatorContextOf(context));
}

KesPoint3D KesLayerNavigator::anchorPointInRootParentSpaceInContext(const KesEvaluationContext *context) const
{
    return anchorPointInRootParentSpaceInContext(KesNavigatorContextOf(context));
}

KesLinePathPtr KesLayerNavigator::outlinePathInRootParentSpaceInContext(const KesEvaluationContext *context, double flatnessScale) const
{
    return outlinePathInRootParentSpaceInContext(KesNavigatorContextOf(context), flatnessScale);
}

KesMagnetLayerNavigatorPtr KesLayerNavigator::equivalentNavigatorWithNewRootObject(const KesModel *model) const
{
    // Null also comes back when the matching navigator under the new root is not a layer
    // navigator.
    if (!model) return nullptr;
    return std::dynamic_pointer_cast<const KesLayerNavigator>(equivalentNavigatorWithNewRootObject(model->self()));
}

// ---- what the gradient handles read

std::optional<cg::Rect> KesLayerNavigator::contentBoundsInContext(const KesEvaluationContext *context) const
{
    const KesNavigatorContext &navigatorContext = KesNavigatorContextOf(context);
    assertContext(navigatorContext);
    // Without geometry there is no rectangle at all, which the caller can tell apart from an empty
    // one.
    if (!m_layer->geometry()) return std::nullopt;
    return m_layer->geometry()->contentBoundsInContext(navigatorContext.layoutContext());
}

// The point is taken to lie on the layer's plane and z is dropped after the transform, so for a
// tilted layer this is a projection onto the canvas.
KesPoint2D KesLayerNavigator::rootParentPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const
{
    const ca::Transform3D toRoot = transformToRootParentInContext(KesNavigatorContextOf(context));
    return KesPoint2DFromPoint3D(KesPoint3DApplyTransform(KesPoint3DFromPoint2D(point), toRoot));
}

// Goes back by casting a ray rather than by inverting the matrix on the flat point:
// rootParentPointForLayerPoint has dropped z, and only the ray finds the spot on a tilted layer
// that projects there.
KesPoint2D KesLayerNavigator::layerPointForRootParentPoint(KesPoint2D point, const KesEvaluationContext *context) const
{
    return KesPoint2DFromPoint3D(intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3DFromPoint2D(point), KesNavigatorContextOf(context)));
}

// ---- what pixel snapping reads

KesPoint3D KesLayerNavigator::intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D point, const KesEvaluationContext *context) const
{
    return intersectionPointWithRayCastThroughRootParentSpacePoint(point, KesNavigatorContextOf(context));
}
