// The three-way merge of the properties of a layer both sides changed:
// geometry with its axis layouts, fill, stroke, paint, stroke pattern, text,
// shadows, blur, symbol, and the attribute-by-attribute merge they share.

#include "storage/KesFusion.h"

#include "foundation/KesEquatableForAnimation.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesAxisPointLayout.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "styles/KesText.h"

#include <typeinfo>

namespace {

// The rule for a single value: B's is taken only when B alone changed it, otherwise A's. With o=1,
// a=1, b=2 the result is 2; with o=1, a=3, b=2 both changed and A's 3 stands. The caller's notion
// of equality decides what counts as a change.
template <class T, class Equal>
T pick(const T &o, const T &a, const T &b, Equal equal)
{
    return equal(a, o) && !equal(b, o) ? b : a;
}

const auto sameValue = [](auto x, auto y) { return x == y; };
const auto equalObjects = [](const KesObjectPtr &x, const KesObjectPtr &y) { return KesIsEqual(x, y); };

// Equality for animation where both values answer it; plain equality otherwise.
bool equalForAnimation(const KesObjectPtr &x, const KesObjectPtr &y)
{
    // Two nulls are equal here, while a null against a value is not, so adding or removing a value
    // counts as a change in pick.
    if (x == y) return true;
    if (!x || !y) return false;
    if (KesConformsToEquatableForAnimation(x.get()) && KesConformsToEquatableForAnimation(y.get())) return KesIsEqualForAnimation(x, y);
    return KesIsEqual(x, y);
}

// The shortcuts every merge but the attribute merge starts with; nil when both sides changed the object.
template <class P>
bool shortcut(const P &o, const P &a, const P &b, P *result)
{
    // The pointers are compared, not the contents, so equal but distinct objects go on to the full
    // merge. Callers must test the returned bool rather than the result: when A and B both dropped
    // the object, the result is null and yet settled.
    if (a == b || b == o) {
        *result = a;
        return true;
    }
    if (a == o) {
        *result = b;
        return true;
    }
    return false;
}

// Settles each listed name on its own, so changes to different attributes on the two sides both
// survive. Names outside the list are not looked at, which makes the choice of whose list to pass
// part of the merge. A null container counts as having no value for any name.
template <class Container>
ns::DictionaryPtr mergeAttributeValues(const std::vector<KesAttributePtr> &attributes, const Container *containerO, const Container *containerA,
                                       const Container *containerB)
{
    auto merged = ns::MutableDictionary::dictionary();
    for (const KesAttributePtr &attribute : attributes) {
        const QString &name = attribute->name();
        const KesObjectPtr o = containerO ? containerO->attributeValueForName(name) : nullptr;
        const KesObjectPtr a = containerA ? containerA->attributeValueForName(name) : nullptr;
        const KesObjectPtr b = containerB ? containerB->attributeValueForName(name) : nullptr;
        // A null outcome leaves the name out of the dictionary: if O and A hold a value and B has
        // none, B's removal wins and no entry is written.
        if (KesObjectPtr value = pick(o, a, b, equalForAnimation)) merged->setObject(std::move(value), name);
    }
    return merged;
}

// By class: only one side changed it, that side's; both to different classes, A's.
// Both to one new class there is no value-by-value rule (the ancestor's
// attributes belong to another class), so A's object stands as well.
template <class P>
bool takenWholeByClass(const P &o, const P &a, const P &b, P *result)
{
    // All three pointers are dereferenced, so callers rule out null first. A is tested before B,
    // which is what gives A the object when both changed class. A false return means that all
    // three share one class, so their attributes can be compared name by name.
    const std::type_info &classO = typeid(*o), &classA = typeid(*a), &classB = typeid(*b);
    if (classA != classO) {
        *result = a;
        return true;
    }
    if (classB != classO) {
        *result = b;
        return true;
    }
    return false;
}

// A point layout stays a point layout, a sizable one stays sizable.
bool isPointLayout(const KesAxisLayout &layout) { return dynamic_cast<const KesAxisPointLayout *>(&layout) != nullptr; }

// Null reads as the None kind, so mergePaintO can compare kinds without null checks. A null paint
// and a paint of kind None then look alike, which is why a null test is still needed there after
// the kinds agree.
KesPaintKind kindOfPaint(const KesPaintPtr &paint) { return paint ? paint->paintKind() : KesPaintKind_None; }
// A missing pattern reads as solid, with the same consequence for mergePatternO.
KesStrokePatternKind kindOfPattern(const KesStrokePatternPtr &pattern) { return pattern ? pattern->kind() : KesStrokePatternKind_Solid; }

} // namespace

ns::DictionaryPtr KesFusion::mergeAttributes(const std::vector<KesAttributePtr> &attributes, const KesAttributeContainer *containerO,
                                             const KesAttributeContainer *containerA, const KesAttributeContainer *containerB)
{
    return mergeAttributeValues(attributes, containerO, containerA, containerB);
}

// MARK: Layer

KesLayerPtr KesFusion::mergeLayerO(const KesLayerPtr &layerO, const KesLayerPtr &layerA, const KesLayerPtr &layerB)
{
    KesLayerPtr result;
    // Past this shortcut the three layers are read without null checks, so a caller must pass
    // existing layers unless two of the three pointers are the same.
    if (shortcut(layerO, layerA, layerB, &result)) return result;
    KES_ASSERT_TEXT(layerO->kind() == layerA->kind(), "layerO.kind == layerA.kind");
    KES_ASSERT_TEXT(layerO->kind() == layerB->kind(), "layerO.kind == layerB.kind");
    const KesLayer::Parts &o = layerO->parts(), &a = layerA->parts(), &b = layerB->parts();
    // Behavior departs from pick: when both sides changed it, the two values are combined by
    // KesLayerBehaviorMerge instead of A's winning. If only B changed it, B's is taken; if only A
    // did, the initial value stands.
    long behavior = a.behavior;
    if (a.behavior != o.behavior && b.behavior != o.behavior)
        behavior = KesLayerBehaviorMerge(static_cast<KesLayerBehavior>(a.behavior), static_cast<KesLayerBehavior>(b.behavior));
    else if (a.behavior == o.behavior)
        behavior = b.behavior;
    // Sublayers are left empty on purpose: assembleFinalLayer and assembleLayerOfOneShape put the
    // merged children in afterwards, so this result is not a finished layer. Identity, kind and
    // animation group are carried over from O without a merge. The other properties are settled
    // separately, so a rename in A and a lock in B both survive. Opacity is compared by plain
    // equality, unlike the stroke's width, and is cast to KesObjectPtr so that pick sees one type.
    return KesLayer::layerWithParts({
        .redovovID = o.redovovID,
        .kind = o.kind,
        .name = pick(o.name, a.name, b.name, sameValue),
        .behavior = behavior,
        .sublayers = {},
        .selectedSublayers = {},
        .editedSublayer = nullptr,
        .geometry = mergeGeometryO(o.geometry, a.geometry, b.geometry),
        .fill = mergeFillO(o.fill, a.fill, b.fill),
        .stroke = mergeStrokeO(o.stroke, a.stroke, b.stroke),
        .text = mergeTextO(o.text, a.text, b.text),
        .outerShadow = mergeShadowO(o.outerShadow, a.outerShadow, b.outerShadow),
        .innerShadow = mergeShadowO(o.innerShadow, a.innerShadow, b.innerShadow),
        .blur = mergeBlurO(o.blur, a.blur, b.blur),
        .symbol = mergeSymbolO(o.symbol, a.symbol, b.symbol),
        .isMask = pick(o.isMask, a.isMask, b.isMask, sameValue),
        .isClipping = pick(o.isClipping, a.isClipping, b.isClipping, sameValue),
        .opacity = std::static_pointer_cast<const KesValueProvider>(
            pick(KesObjectPtr(o.opacity), KesObjectPtr(a.opacity), KesObjectPtr(b.opacity), equalObjects)),
        .isVisible = pick(o.isVisible, a.isVisible, b.isVisible, sameValue),
        .isLocked = pick(o.isLocked, a.isLocked, b.isLocked, sameValue),
        .animationGroup = o.animationGroup,
    });
}

// MARK: Geometry

KesGeometryPtr KesFusion::mergeGeometryO(const KesGeometryPtr &geometryO, const KesGeometryPtr &geometryA, const KesGeometryPtr &geometryB)
{
    KesGeometryPtr result;
    if (shortcut(geometryO, geometryA, geometryB, &result)) return result;
    // With both sides differing from O and one of the three missing, A's stands even if it is
    // null: a geometry removed by A stays removed though B edited it, and one edited by A survives
    // B's removal.
    if (!geometryO || !geometryA || !geometryB) return geometryA;
    if (takenWholeByClass(geometryO, geometryA, geometryB, &result)) return result;
    // The layouts come before the attributes, because this step decides which layout class each
    // axis has, and the values are merged on top of that choice.
    const KesAxisLayoutPtr layoutX =
        mergeAxisLayoutO(geometryO->axisLayoutForAxis(KesAxis_X), geometryA->axisLayoutForAxis(KesAxis_X), geometryB->axisLayoutForAxis(KesAxis_X));
    const KesAxisLayoutPtr layoutY =
        mergeAxisLayoutO(geometryO->axisLayoutForAxis(KesAxis_Y), geometryA->axisLayoutForAxis(KesAxis_Y), geometryB->axisLayoutForAxis(KesAxis_Y));
    // Both layouts are replaced together; if either axis has none, A's geometry keeps its own
    // pair.
    const KesGeometryPtr g = layoutX && layoutY ? geometryA->replacingAxisLayoutX(layoutX, layoutY) : geometryA;
    // The list and the A side are read from g, not from geometryA, so that they match the layouts
    // just chosen, one of which may have come from B.
    return g->changingAttributes(mergeAttributeValues(g->attributes(), geometryO.get(), g.get(), geometryB.get()));
}

KesAxisLayoutPtr KesFusion::mergeAxisLayoutO(const KesAxisLayoutPtr &layoutO, const KesAxisLayoutPtr &layoutA, const KesAxisLayoutPtr &layoutB)
{
    KesAxisLayoutPtr result;
    if (shortcut(layoutO, layoutA, layoutB, &result)) return result;
    // Must precede the assertions, which dereference all three layouts.
    if (!layoutO || !layoutA || !layoutB) return layoutA;
    // A side may swap one layout class for another within its family, but a switch between point
    // and sizable is not expected on either side and is asserted against.
    KES_ASSERT_TEXT(isPointLayout(*layoutO) == isPointLayout(*layoutA), "layoutO.superclass == layoutA.superclass");
    KES_ASSERT_TEXT(isPointLayout(*layoutO) == isPointLayout(*layoutB), "layoutO.superclass == layoutB.superclass");
    if (takenWholeByClass(layoutO, layoutA, layoutB, &result)) return result;
    // One class on all sides: the geometry's attribute merge settles the values.
    return layoutA;
}

// MARK: Styles

KesFillPtr KesFusion::mergeFillO(const KesFillPtr &fillO, const KesFillPtr &fillA, const KesFillPtr &fillB)
{
    KesFillPtr result;
    if (shortcut(fillO, fillA, fillB, &result)) return result;
    // As with geometry, a missing fill among three differing ones leaves A's answer, null
    // included.
    if (!fillO || !fillA || !fillB) return fillA;
    KES_ASSERT_TEXT(fillO->attributePrefix() == fillA->attributePrefix(), "KES_EQUAL_OBJECTS(fillO.attributePrefix, fillA.attributePrefix)");
    KES_ASSERT_TEXT(fillO->attributePrefix() == fillB->attributePrefix(), "KES_EQUAL_OBJECTS(fillO.attributePrefix, fillB.attributePrefix)");
    // Paint and visibility are settled apart: if A recolors the fill and B hides it, the result is
    // the recolored fill, hidden. The prefix can come from O because the assertions hold it equal
    // on all sides.
    return KesFill::fillWithPaint(mergePaintO(fillO->paint(), fillA->paint(), fillB->paint()),
                                  pick(fillO->isVisible(), fillA->isVisible(), fillB->isVisible(), sameValue), fillO->attributePrefix());
}

KesStrokePtr KesFusion::mergeStrokeO(const KesStrokePtr &strokeO, const KesStrokePtr &strokeA, const KesStrokePtr &strokeB)
{
    KesStrokePtr result;
    if (shortcut(strokeO, strokeA, strokeB, &result)) return result;
    if (!strokeO || !strokeA || !strokeB) return strokeA;
    KES_ASSERT_TEXT(strokeO->attributePrefix() == strokeA->attributePrefix(), "KES_EQUAL_OBJECTS(strokeO.attributePrefix, strokeA.attributePrefix)");
    KES_ASSERT_TEXT(strokeO->attributePrefix() == strokeB->attributePrefix(), "KES_EQUAL_OBJECTS(strokeO.attributePrefix, strokeB.attributePrefix)");
    const KesStroke::Parts &o = strokeO->parts(), &a = strokeA->parts(), &b = strokeB->parts();
    // The casts to KesObjectPtr give pick and equalForAnimation one common type. Casting back is
    // sound because the picked pointer is one of the three providers passed in.
    const auto provider = [](const KesValueProviderPtr &x, const KesValueProviderPtr &y, const KesValueProviderPtr &z) {
        return std::static_pointer_cast<const KesValueProvider>(pick(KesObjectPtr(x), KesObjectPtr(y), KesObjectPtr(z), equalForAnimation));
    };
    // Each part is settled independently, so a new width from A and a new cap from B end up in the
    // same stroke. Where both changed the same part, A's stands, except that paint and pattern are
    // merged further inside.
    return KesStroke::strokeWithPaint({
        .paint = mergePaintO(o.paint, a.paint, b.paint),
        .pattern = mergePatternO(o.pattern, a.pattern, b.pattern),
        .width = provider(o.width, a.width, b.width),
        .miterLimit = provider(o.miterLimit, a.miterLimit, b.miterLimit),
        .placement = pick(o.placement, a.placement, b.placement, sameValue),
        .join = pick(o.join, a.join, b.join, sameValue),
        .cap = pick(o.cap, a.cap, b.cap, sameValue),
        .isVisible = pick(o.isVisible, a.isVisible, b.isVisible, sameValue),
        .attributePrefix = o.attributePrefix,
    });
}

KesPaintPtr KesFusion::mergePaintO(const KesPaintPtr &paintO, const KesPaintPtr &paintA, const KesPaintPtr &paintB)
{
    KesPaintPtr result;
    if (shortcut(paintO, paintA, paintB, &result)) return result;
    // No early return for null here, unlike fill and stroke: a missing paint takes part in the
    // merge as kind None. The prefixes are therefore asserted pair by pair, and A is compared with
    // B as well since O may be missing.
    if (paintO && paintA)
        KES_ASSERT_TEXT(paintO->attributePrefix() == paintA->attributePrefix(), "KES_EQUAL_OBJECTS(paintO.attributePrefix, paintA.attributePrefix)");
    if (paintO && paintB)
        KES_ASSERT_TEXT(paintO->attributePrefix() == paintB->attributePrefix(), "KES_EQUAL_OBJECTS(paintO.attributePrefix, paintB.attributePrefix)");
    if (paintA && paintB)
        KES_ASSERT_TEXT(paintA->attributePrefix() == paintB->attributePrefix(), "KES_EQUAL_OBJECTS(paintA.attributePrefix, paintB.attributePrefix)");
    const KesPaintKind kindA = kindOfPaint(paintA), kindB = kindOfPaint(paintB);
    // The kind is settled before the attributes. With O and A of kind 1 and B of kind 2 the final
    // kind is 2 and B's paint is taken whole, so A's edits to the old paint are dropped. With O 1,
    // A 3 and B 2 the final kind is 3 and A's paint is taken.
    const KesPaintKind finalKind = pick(kindOfPaint(paintO), kindA, kindB, sameValue);
    if (finalKind == kindA && finalKind != kindB) return paintA;
    if (finalKind == kindB && finalKind != kindA) return paintB;
    // The final kind comes from A or B, so once neither return above was taken, both sides must
    // have it.
    KES_ASSERT_TEXT(kindA == finalKind, "paintA.paintKind == finalKind");
    KES_ASSERT_TEXT(kindB == finalKind, "paintB.paintKind == finalKind");
    // Reached when one side is null and the other is a paint of kind None; the existing object is
    // preferred. Both cannot be null, as the shortcut has settled that case.
    if (!paintA || !paintB) return paintA ? paintA : paintB;
    // A is the base because O may be null or of another kind when both sides moved to the same new
    // kind. Values that O lacks then count as changed, and A's win wherever A has one.
    return paintA->changingAttributes(*mergeAttributeValues<KesAttributeContainer>(paintA->attributes(), paintO.get(), paintA.get(), paintB.get()));
}

KesStrokePatternPtr KesFusion::mergePatternO(const KesStrokePatternPtr &patternO, const KesStrokePatternPtr &patternA,
                                             const KesStrokePatternPtr &patternB)
{
    KesStrokePatternPtr result;
    if (shortcut(patternO, patternA, patternB, &result)) return result;
    if (patternO && patternA)
        KES_ASSERT_TEXT(patternO->attributePrefix() == patternA->attributePrefix(),
                        "KES_EQUAL_OBJECTS(patternO.attributePrefix, patternA.attributePrefix)");
    if (patternO && patternB)
        KES_ASSERT_TEXT(patternO->attributePrefix() == patternB->attributePrefix(),
                        "KES_EQUAL_OBJECTS(patternO.attributePrefix, patternB.attributePrefix)");
    if (patternA && patternB)
        KES_ASSERT_TEXT(patternA->attributePrefix() == patternB->attributePrefix(),
                        "KES_EQUAL_OBJECTS(patternA.attributePrefix, patternB.attributePrefix)");
    const KesStrokePatternKind kindA = kindOfPattern(patternA), kindB = kindOfPattern(patternB);
    // Follows the paint merge: kind first, then attributes. Since null reads as solid, dropping a
    // dashed pattern counts as a change of kind, and if A alone did so the null pattern is
    // returned.
    const KesStrokePatternKind finalKind = pick(kindOfPattern(patternO), kindA, kindB, sameValue);
    if (finalKind == kindA && finalKind != kindB) return patternA;
    if (finalKind == kindB && finalKind != kindA) return patternB;
    KES_ASSERT_TEXT(kindA == finalKind, "patternA.kind == finalKind");
    KES_ASSERT_TEXT(kindB == finalKind, "patternB.kind == finalKind");
    // Here one side is null and the other is a solid pattern object, which is the one kept.
    if (!patternA || !patternB) return patternA ? patternA : patternB;
    return patternA->changingAttributes(
        *mergeAttributeValues<KesAttributeContainer>(patternA->attributes(), patternO.get(), patternA.get(), patternB.get()));
}

namespace {

// O's object with every attribute settled three ways.
template <class P>
P mergeByAttributes(const P &o, const P &a, const P &b)
{
    P result;
    if (shortcut(o, a, b, &result)) return result;
    // A's object stands whole, or stays absent, when there are not three versions to compare.
    if (!o || !a || !b) return a;
    // Works from O's object and O's attribute list, where paint and pattern work from A's; O is
    // known to exist at this point. An attribute changed on both sides takes A's value.
    return o->changingAttributes(*mergeAttributeValues<KesAttributeContainer>(o->attributes(), o.get(), a.get(), b.get()));
}

} // namespace

KesTextPtr KesFusion::mergeTextO(const KesTextPtr &textO, const KesTextPtr &textA, const KesTextPtr &textB)
{
    return mergeByAttributes(textO, textA, textB);
}

KesBlurPtr KesFusion::mergeBlurO(const KesBlurPtr &blurO, const KesBlurPtr &blurA, const KesBlurPtr &blurB)
{
    return mergeByAttributes(blurO, blurA, blurB);
}

KesSymbolPtr KesFusion::mergeSymbolO(const KesSymbolPtr &symbolO, const KesSymbolPtr &symbolA, const KesSymbolPtr &symbolB)
{
    return mergeByAttributes(symbolO, symbolA, symbolB);
}

KesShadowContainerPtr KesFusion::mergeShadowO(const KesShadowContainerPtr &shadowO, const KesShadowContainerPtr &shadowA,
                                              const KesShadowContainerPtr &shadowB)
{
    KesShadowContainerPtr result;
    // The shortcut and null test run here, ahead of mergeByAttributes repeating them, because the
    // prefix assertions need three existing shadows.
    if (shortcut(shadowO, shadowA, shadowB, &result)) return result;
    if (!shadowO || !shadowA || !shadowB) return shadowA;
    KES_ASSERT_TEXT(shadowO->attributePrefix() == shadowA->attributePrefix(), "KES_EQUAL_OBJECTS(shadowO.attributePrefix, shadowA.attributePrefix)");
    KES_ASSERT_TEXT(shadowO->attributePrefix() == shadowB->attributePrefix(), "KES_EQUAL_OBJECTS(shadowO.attributePrefix, shadowB.attributePrefix)");
    return mergeByAttributes(shadowO, shadowA, shadowB);
}
