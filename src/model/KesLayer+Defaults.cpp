/*
 * Builds a new layer of a given kind from default parts. layerForKind passes the same kind to each
 * default function, gathers the answers in a Parts and hands them to layerWithKind along with the
 * caller's attributes. The style functions first ask whether the kind supports their part and
 * answer null if it does not, so callers must expect null parts. The two geometry functions switch
 * over the kind directly and have to agree with each other. Nothing here keeps state between
 * calls.
 */
#include "model/KesLayer.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "model/KesSymbol.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"

namespace {

// The range test relies on Rectangle being the first enumerator and Symbol the last. A kind added
// after Symbol would be reported as invalid until this bound moves too.
void checkKind(KesLayerKind kind)
{
    if (kind < KesLayerKind_Rectangle || kind > KesLayerKind_Symbol) KES_FAIL_ENUM("kind", "KesLayerKind", kind);
}

KesValueProviderPtr number(double value) { return KesNumber::numberWithValue(value); }

} // namespace

// Names the geometry class that goes with each kind, and must match what defaultGeometryForKind
// builds. Text and Symbol share the plain rectangle. The switch has no default label, so a
// compiler can warn when a new kind lacks a case.
const std::type_info &KesLayer::geometryClassForKind(KesLayerKind kind)
{
    switch (kind) {
    case KesLayerKind_Rectangle: return typeid(KesGeometryRoundRect);
    case KesLayerKind_Oval: return typeid(KesGeometryOval);
    case KesLayerKind_Star: return typeid(KesGeometryStar);
    case KesLayerKind_Polygon: return typeid(KesGeometryPolygon);
    case KesLayerKind_Bezier: return typeid(KesGeometryBezier);
    case KesLayerKind_Text: return typeid(KesGeometryRect);
    case KesLayerKind_Group: return typeid(KesGeometry3DTransform);
    case KesLayerKind_Scroll: return typeid(KesGeometryScrollRect);
    case KesLayerKind_Root: return typeid(KesGeometryScene);
    case KesLayerKind_Symbol: return typeid(KesGeometryRect);
    }
    checkKind(kind);
    // A reference has to be returned even for an unknown kind, so the base class stands in.
    return typeid(KesGeometry);
}

KesGeometryPtr KesLayer::defaultGeometryForKind(KesLayerKind kind)
{
    const double size = defaultSize();
    using F = KesGeometryFactories;
    switch (kind) {
    case KesLayerKind_Rectangle: return F::geometryRoundRect(number(0), number(0), number(size), number(size), number(0), 15, 1);
    case KesLayerKind_Oval: return F::geometryOval(number(0), number(0), number(size), number(size));
    case KesLayerKind_Star: return F::geometryStar(number(0), number(0), number(size), number(size), 5, 0.5);
    case KesLayerKind_Polygon: return F::geometryPolygon(number(0), number(0), number(size), number(size), 5);
    case KesLayerKind_Bezier:
        // The starting path is a diagonal: with a default size of 100 it runs from (0, 0) to (100,
        // 100).
        return F::geometryBezier(number(0), number(0), KesPath::pathWithLineFromPoint({0, 0}, {size, size}), KesWindingRule_EvenOdd);
    case KesLayerKind_Text:
    case KesLayerKind_Symbol: return F::geometryRect(number(0), number(0), number(size), number(size));
    // A group is given no size, since contentBoundsInContext measures its sublayers instead.
    case KesLayerKind_Group: return F::geometry3DTransform(number(0), number(0));
    case KesLayerKind_Scroll: return F::geometryScrollRect(number(0), number(0), number(size), number(size), false, true);
    // The scene factory takes plain doubles, not value providers like the others.
    case KesLayerKind_Root: return F::geometryScene(0, 0, size, size);
    }
    checkKind(kind);
    return nullptr;
}

KesFillPtr KesLayer::defaultFillForKind(KesLayerKind kind)
{
    if (!KesLayerKindSupportsFill(kind)) return nullptr;
    switch (kind) {
    case KesLayerKind_Bezier: return KesFill::defaultBezierFill();
    case KesLayerKind_Text: return KesFill::defaultTextFill();
    case KesLayerKind_Scroll: return KesFill::defaultScrollLayerFill();
    case KesLayerKind_Root: return KesFill::defaultSceneFill();
    // Reached only by kinds that passed the support check above, so this is the general fill and
    // not an error path.
    default: return KesFill::defaultFill();
    }
}

KesStrokePtr KesLayer::defaultStrokeForKind(KesLayerKind kind)
{
    if (!KesLayerKindSupportsStroke(kind)) return nullptr;
    return kind == KesLayerKind_Bezier ? KesStroke::defaultBezierStroke() : KesStroke::defaultStroke();
}

KesTextPtr KesLayer::defaultTextForKind(KesLayerKind kind) { return KesLayerKindSupportsText(kind) ? KesText::defaultText() : nullptr; }

KesShadowContainerPtr KesLayer::defaultOuterShadowForKind(KesLayerKind kind)
{
    return KesLayerKindSupportsOuterShadow(kind) ? KesShadowContainer::defaultOuterShadow() : nullptr;
}

KesShadowContainerPtr KesLayer::defaultInnerShadowForKind(KesLayerKind kind)
{
    return KesLayerKindSupportsInnerShadow(kind) ? KesShadowContainer::defaultInnerShadow() : nullptr;
}

KesBlurPtr KesLayer::defaultBlurForKind(KesLayerKind kind)
{
    (void)KesLayerKindSupportsBlur(kind);
    return nullptr;
}

KesSymbolPtr KesLayer::defaultSymbolForKind(KesLayerKind kind) { return KesLayerKindSupportsSymbol(kind) ? KesSymbol::defaultSymbol() : nullptr; }

KesLayerPtr KesLayer::layerForKind(KesLayerKind kind, const QString &name) { return layerForKind(kind, name, {}, nullptr); }

KesLayerPtr KesLayer::layerForKind(KesLayerKind kind, const QString &name, const KesLayerArray &sublayers, const ns::DictionaryPtr &attributes)
{
    Parts parts;
    parts.kind = kind;
    parts.name = name;
    parts.behavior = KesLayerBehavior_None;
    // Stored as given: the kind is not checked for whether it may hold sublayers.
    parts.sublayers = sublayers;
    parts.geometry = defaultGeometryForKind(kind);
    parts.fill = defaultFillForKind(kind);
    parts.stroke = defaultStrokeForKind(kind);
    parts.text = defaultTextForKind(kind);
    parts.outerShadow = defaultOuterShadowForKind(kind);
    parts.innerShadow = defaultInnerShadowForKind(kind);
    parts.blur = defaultBlurForKind(kind);
    parts.symbol = defaultSymbolForKind(kind);
    parts.isMask = false;
    parts.isClipping = true;
    parts.isVisible = true;
    parts.isLocked = false;
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    // The parts are moved from here, so nothing may read them after this call.
    return layerWithKind(std::move(parts), 1, attributes);
}
