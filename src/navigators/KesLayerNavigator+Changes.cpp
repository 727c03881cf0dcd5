// Moving sublayers, setting values the way the inspector and the canvas
// commands do, retiming keyframes, renaming, showing, hiding, locking and
// toggling keyframes. Each answers the new root object of the path.

#include "navigators/KesLayerNavigator.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesMath.h"
#include "geometry/KesAxisAttribute.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "navigators/KesSelectedSublayerSet.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <algorithm>

namespace {

// The canvas reaches this far from the origin on either axis.
constexpr double kCanvasLimit = 10000;

// Wraps one name and value in the dictionary form that the layer and path methods take for their
// changes.
ns::DictionaryPtr oneChange(const QString &name, const KesObjectPtr &value)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(value, name);
    return changes;
}

} // namespace

// ---- moving

KesObjectPtr KesLayerNavigator::moveSublayersByOffset(KesVector3D offset, bool onlySelected, const KesNavigatorContext &context) const
{
    assertContext(context);
    // Reads and writes the position in the same context. Both the full mapping and the
    // selected-only loop below use it, so the limits hold for either.
    const auto movedLayer = [&](const KesLayerPtr &layer) {
        const KesPoint3D position = layer->positionInContext(context);
        // Only x and y are held to the canvas; z moves freely. A layer at x 9990 moved by 25 stops
        // at 10000. Each layer is clamped on its own, so layers that reach the edge can end up
        // closer together than they were.
        const KesPoint3D moved = {KesClampTo(position.x + offset.x, -kCanvasLimit, kCanvasLimit),
                                  KesClampTo(position.y + offset.y, -kCanvasLimit, kCanvasLimit), position.z + offset.z};
        return layer->adjustingPosition(moved, context);
    };
    if (!onlySelected) return replaceSublayersByMapping([&](const KesLayerPtr &mapped, const KesLayerPtr &) { return movedLayer(mapped); }, false);
    // Only the selected sublayers are made anew (a drag step moves one card
    // of thousands): the others stay in their places as they are, as the
    // mapping over every sublayer leaves them.
    const KesLayerArray &selected = m_layer->selectedSublayers();
    if (selected.empty()) return replaceWith(m_layer);
    // Built once so that the loop can ask about each sublayer by pointer without searching the
    // selection array every time.
    const KesSelectedSublayerSet selectedSet(selected);
    // This is a copy, so writing into its slots leaves the present layer untouched and keeps the
    // stacking order.
    KesLayerArray sublayers = m_layer->sublayers();
    bool changed = false;
    for (KesLayerPtr &sublayer : sublayers) {
        if (!selectedSet.contains(sublayer.get())) continue;
        KesLayerPtr moved = movedLayer(sublayer);
        // When the layer answers itself, nothing has moved and the slot is left alone. If that
        // holds for every selected sublayer, the present layer is passed on without being rebuilt.
        if (moved.get() == sublayer.get()) continue;
        sublayer = std::move(moved);
        changed = true;
    }
    return replaceWith(changed ? m_layer->replacingSublayers(std::move(sublayers)) : m_layer);
}

// ---- setting values

KesObjectPtr KesLayerNavigator::adjustAttributeOfSelectedSublayersToValue(const QString &attributeName, const KesObjectPtr &value,
                                                                          const KesNavigatorContext &context) const
{
    // The branches below are tried in order for each selected layer: the drawn size of beziers and
    // groups, then attributes tied to an axis, then computed path attributes, and last the general
    // attribute change. Moving a branch changes which one takes a name that fits several.
    assertContext(context);
    const bool isWidth = attributeName == QLatin1String("width");
    const bool isHeight = attributeName == QLatin1String("height");
    const KesAxis axis = KesAxisFromLayerAttribute(attributeName);
    // The number is read only in the branches that need one, so values of other classes can still
    // reach the general change at the end. A value that is not a number is an internal error in
    // those branches.
    const auto numberOf = [&value]() {
        const KesNumberPtr number = kes_cast<KesNumber>(value);
        KES_ASSERT(number != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNumber"),
                   value ? value->className() : QStringLiteral("nil"), QString());
        return number->doubleValue();
    };
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &sublayer, const KesLayerPtr &) -> KesLayerPtr {
        const KesLayerKind kind = sublayer->kind();
        if ((kind == KesLayerKind_Bezier || kind == KesLayerKind_Group) && (isWidth || isHeight)) {
            // Their size is that of what they draw, so they are resized, not given a layout size.
            const cg::Rect bounds = sublayer->contentBoundsInContext(context, 1.0);
            const double given = numberOf();
            // The side that was not given keeps its present length. Setting width to 200 on a
            // shape drawn 100 by 50 asks for 200 by 50, not for a proportional resize.
            const KesSize2D size = isWidth ? KesSize2D{given, bounds.size.height} : KesSize2D{bounds.size.width, given};
            // The present position is passed back in, so the call asks for a new size only.
            return sublayer->adjustingPosition(sublayer->positionInContext(context), size, context, 1.0);
        }
        if (axis == KesAxis_X || axis == KesAxis_Y) {
            const double given = numberOf();
            // The new value goes into a new geometry, resolved against the layout context, and not
            // through the layer's attribute changes.
            return sublayer->replacingGeometry(
                sublayer->geometry()->adjustingAxisAttribute(KesAxisAttributeFromLayerAttribute(attributeName), axis, given, context.layoutContext()));
        }
        if (kind == KesLayerKind_Bezier) {
            const auto *bezier = dynamic_cast<const KesGeometryBezier *>(sublayer->geometry().get());
            // A layer of the bezier kind must carry a bezier geometry. Its path, by contrast, may
            // be of another class, and then the change falls through to the general one below.
            KES_ASSERT_TEXT(bezier != nullptr, "[layer.geometry isKindOfClass:KesGeometryBezier.class]", "");
            const auto *path = dynamic_cast<const KesPath *>(bezier->path().get());
            const std::vector<QString> computed = KesPath::computedAttributes();
            // Computed attributes are set by deriving a changed path, so they must be caught
            // before the general change. Other names on a bezier layer pass on to it.
            if (path && std::find(computed.begin(), computed.end(), attributeName) != computed.end()) {
                const KesPathPtr changed = path->changingComputedAttributes(*oneChange(attributeName, KesDuplicate(value)));
                return sublayer->replacingGeometry(bezier->replacingPath(changed));
            }
        }
        // The value is duplicated inside the mapping, once for each layer, so that several
        // selected layers are not simply handed the same object.
        return sublayer->adjustingAttributes(oneChange(attributeName, KesDuplicate(value)), context);
    });
}

// Changes this layer itself, not its selected sublayers. As only one layer takes the value, it is
// passed on without a duplicate.
KesObjectPtr KesLayerNavigator::adjustHookAttributeToValue(const QString &attributeName, const KesObjectPtr &value, const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceWith(m_layer->adjustingAttributes(oneChange(attributeName, value), context));
}

KesObjectPtr KesLayerNavigator::changeIsVisible(bool isVisible, const KesNavigatorContext &context) const
{
    assertContext(context);
    // When the flag already has this value, the layer is passed on as it is and no attribute is
    // written.
    if (m_layer->isVisible() == isVisible) return replaceWith(m_layer);
    return replaceWith(m_layer->adjustingAttributes(oneChange(QStringLiteral("isVisible"), ns::Number::numberWithBool(isVisible)), context));
}

KesObjectPtr KesLayerNavigator::changeIsLocked(bool isLocked, const KesNavigatorContext &context) const
{
    assertContext(context);
    if (m_layer->isLocked() == isLocked) return replaceWith(m_layer);
    return replaceWith(m_layer->adjustingAttributes(oneChange(QStringLiteral("isLocked"), ns::Number::numberWithBool(isLocked)), context));
}

KesObjectPtr KesLayerNavigator::toggleKeyframeForAttribute(const QString &attributeName, const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesAttributePtr attribute = m_layer->attributeForName(attributeName);
    // An unknown name fails here as well, since the attribute is then null.
    KES_ASSERT(attribute && attribute->isAnimated(), "Can only toggle keyframes for animated attributes");
    const auto keyframed = kes_cast<KesValueProvider_Keyframed>(attribute->value());
    // Being animated is not enough: the value must also come from a keyframed provider, as only
    // that one can toggle a keyframe.
    KES_ASSERT(keyframed != nullptr, "Can only toggle keyframes for KesValueProvider_Keyframed");
    // The evaluation context supplies the moment at which the keyframe is toggled. The answer is a
    // new provider; the present one is not replaced until the next step.
    const KesValueProvider_KeyframedPtr toggled = keyframed->togglingKeyframeInContext(context.evaluationContext());
    // What is stored is the whole provider with its keyframes, not a value at one moment, so this
    // uses changingAttributes, which takes no context, instead of adjustingAttributes.
    return replaceWith(m_layer->changingAttributes(oneChange(attributeName, KesDuplicate(toggled))));
}

// ---- retiming

KesObjectPtr KesLayerNavigator::retimePropertiesFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    return replaceWith(m_layer->retimingPropertiesFromOldInterval(oldInterval, newInterval));
}

KesObjectPtr KesLayerNavigator::retimeTransitionsFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval, bool alsoRetimeAnimationGroup) const
{
    return replaceWith(m_layer->retimingTransitionsFromOldInterval(oldInterval, newInterval, alsoRetimeAnimationGroup));
}

// ---- renaming

KesObjectPtr KesLayerNavigator::renameTo(const QString &proposedName, bool transitive) const
{
    // An empty name falls back to the default name of the layer's kind, and the steps below treat
    // that like any typed name.
    const QString name = proposedName.isEmpty() ? KesLayerKindGetDefaultName(m_layer->kind()) : proposedName;
    // Compared before a free name is looked for, so entering the present name again changes
    // nothing.
    if (name == m_layer->name()) return replaceWith(m_layer);
    const KesModelNavigatorPtr modelNavigator = navigatorToParentModel();
    const KesSceneNavigatorPtr sceneNavigator = navigatorToParentScene();
    // A transitive rename needs the model to reach the other scenes; without one it becomes a
    // plain rename of this layer. If the model or the scene is absent, there are no names to check
    // against and the proposed one is used as it stands.
    if (!transitive || !modelNavigator) {
        // An existing layer's name need only be free in its own scene.
        const QString free = modelNavigator && sceneNavigator
                                 ? modelNavigator->model()->availableLayerNameForProposedName(name, sceneNavigator->scene(), false)
                                 : name;
        return replaceWith(m_layer->replacingName(free));
    }

    // The matching layers in the transition group's scenes are renamed together, so that they go
    // on sharing one name.
    const KesLayerNavigatorArray same = equivalentRebuildLayerNavigatorsInAllScenesOfThisTransitionGroup();
    // These raw pointers serve only to recognise the layers during the mapping; the navigators in
    // the array above outlive that use.
    std::vector<const KesLayer *> layers;
    KesSceneArray scenes;
    for (const KesLayerNavigatorPtr &navigator : same) {
        layers.push_back(navigator->layer().get());
        scenes.push_back(navigator->navigatorToParentScene()->scene());
    }
    const KesModelPtr &model = modelNavigator->model();
    // All the scenes are searched in one call, so the answer is a single name for every matching
    // layer. One proposed name must give exactly one answer, which the assertion checks.
    const QStringList free = model->availableLayerNamesForProposedNames({name}, scenes);
    KES_ASSERT_TEXT(free.size() == 1, "availableLayerNames.count == 1", "");
    const QString newName = free.front();
    // The renamed layers can lie in several scenes, so the new model is built by mapping over it
    // whole and returned directly as the root, instead of going through replaceWith for this one
    // path.
    return model->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            // The lookup uses the original, because the mapped object may already be a rebuilt
            // copy. The new name is then set on the mapped one, so that changes made beneath it
            // are kept.
            if (std::find(layers.begin(), layers.end(), original.get()) == layers.end()) return mapped;
            return kes_cast<KesLayer>(mapped)->replacingName(newName);
        },
        [](const KesObjectPtr &object) { return !kes_isKind<KesLayer>(object.get()) && !kes_isKind<KesScene>(object.get()); });
}
