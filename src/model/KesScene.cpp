/*
 * Builds scenes, checks them and derives changed scenes from existing ones without altering the
 * receiver. Every instance passes through the constructor, which stores the parts and asserts
 * their validity, so a change always ends in a checked scene. Changes to the name or the flag copy
 * the parts and go straight to withParts. Changes to layers, timeline state or parameters meet in
 * the four-argument replacingRootLayer, which takes a short path for edits in place and otherwise
 * lets a layer diff bring hooks and parameters up to date. Mapping and resource reuse feed into
 * that same method and set a changed library afterwards.
 */
#include "model/KesScene.h"

#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesAnimationGroup.h"
#include "model/KesAvailableName.h"
#include "model/KesLayerDiff.h"
#include "model/KesLibrary.h"
#include "model/KesParameter.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <QtCore/QSet>
#include <algorithm>

namespace {

// The key shared by the attribute list, the value lookup and changingAttributes; the three must
// agree, or the flag could be read but not changed.
const QString kFlagName = QStringLiteral("canBeUsedAsSymbol");

// Unchanged when it is the current object, or when both are present and equal.
bool unchanged(const KesObjectPtr &current, const KesObjectPtr &proposed)
{
    // Comparing the pointers first also makes two nulls count as unchanged, while a null on one
    // side only is a change and never reaches isEqual.
    return current.get() == proposed.get() || (current && proposed && current->isEqual(proposed.get()));
}

// duplicate() answers the general object type, so the copy is cast back to T. Null stays null, and
// a copy of another class would also come out as null.
template <class T>
std::shared_ptr<const T> duplicateOf(const std::shared_ptr<const T> &object)
{
    return object ? std::dynamic_pointer_cast<const T>(object->duplicate()) : nullptr;
}

// Parameters brought up to the new layers: a parameter follows its layer's
// new name, and goes when its layer was deleted or lacks the attribute; an
// empty parameter name becomes "Parameter". A text layer added as the only
// text layer of the scene exposes its text, unless a parameter already
// exposes a text.
KesParameterArray parametersFollowingLayers(const KesLayerDiff &diff, const KesParameterArray &parameters, const KesLayerArray &newLayers)
{
    // The order of the surviving parameters is kept; the extra place reserved is for the one text
    // parameter that may be appended.
    KesParameterArray result;
    result.reserve(parameters.size() + 1);
    for (const KesParameterPtr &parameter : parameters) {
        if (!parameter->layerName()) continue;
        // For example, when the layer "Title" is now called "Headline", the diff answers
        // "Headline", the parameter is rewritten to it, and the attribute is then looked up on the
        // new layer of that name. No answer means that the layer is gone, and the parameter with
        // it.
        const std::optional<QString> layerName = diff.updateNameReference(*parameter->layerName());
        if (!layerName) continue;
        KesParameterPtr updated = parameter->replacingLayerName(*layerName);
        const auto layer = kes_cast<KesLayer>(diff.newObjectForNewName(*layerName));
        // Dropping the parameter here keeps the new scene valid: the constructor asserts that each
        // parameter resolves to an existing attribute.
        if (!layer || !parameter->attributeName() || !layer->attributeForName(*parameter->attributeName())) continue;
        // Only a name that is present but empty is filled in; a parameter without a name keeps
        // none.
        if (updated->name() && updated->name()->isEmpty()) updated = updated->replacingName(QStringLiteral("Parameter"));
        result.push_back(std::move(updated));
    }
    const QString text = QStringLiteral("string");
    KesLayerPtr textLayer;
    // Counting goes on past the first text layer, which is the one remembered. With two text
    // layers the count ends at 2 and nothing is exposed, since it would not be clear which one is
    // meant.
    int textLayers = 0;
    for (const KesLayerPtr &layer : newLayers)
        if (layer->kind() == KesLayerKind_Text && ++textLayers == 1) textLayer = layer;
    // Only the surviving parameters are asked. If a text layer was deleted and another added in
    // the same change, the old text parameter is already gone and does not keep the new layer from
    // being exposed.
    const bool exposesText = std::any_of(result.begin(), result.end(), [&](const KesParameterPtr &p) { return p->attributeName() == text; });
    if (textLayers == 1 && !exposesText && diff.addedSet()->containsObject(textLayer.get())) {
        // Names are collected after the loop, so names given there, such as "Parameter", count as
        // taken too.
        QSet<QString> taken;
        for (const KesParameterPtr &p : result)
            if (p->name()) taken.insert(*p->name());
        result.push_back(KesParameter::parameterWithLayerName(textLayer->name(), text, KesAvailableNameForProposedName(QStringLiteral("Text"), taken)));
    }
    return result;
}

// Whether a layer replaced where it stands (the trees pair in place) holds a symbol.
bool replacedLayersHoldSymbol(const KesLayer &old, const KesLayer &layer)
{
    // A shared instance was not replaced, so its whole subtree is skipped. The answer therefore
    // speaks for the entire new tree only if the old one held no symbol, which the caller checks
    // first.
    if (&old == &layer) return false;
    if (layer.symbol()) return true;
    const KesLayerArray &before = old.sublayers(), &after = layer.sublayers();
    // The index runs over the new sublayers and is used for the old ones as well, so both lists
    // must have the same length at each level. Callers must first establish that the tree was
    // edited in place.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i] && replacedLayersHoldSymbol(*before[i], *after[i])) return true;
    return false;
}

// Equal element by element (parameters have value equality).
bool parameterArraysEqual(const KesParameterArray &a, const KesParameterArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!KesIsEqual(a[i].get(), b[i].get())) return false;
    return true;
}

} // namespace

// ---- construction

KesScene::KesScene(Parts parts)
{
    // The name is read before the move empties the argument; the later checks must use m_parts.
    KES_ASSERT(!parts.name.isEmpty());
    m_parts = std::move(parts);
    // validityFailure does not look at the identifier, so it is asserted separately.
    KES_ASSERT(m_parts.redovovID != nullptr);
    assertValidity();
}

KesScenePtr KesScene::sceneWithParts(Parts parts) { return std::make_shared<const KesScene>(std::move(parts)); }

// Unlike the static sceneWithParts, this is virtual: the replacing operations build through it so
// that a subclass can answer an instance of its own class.
KesScenePtr KesScene::withParts(Parts parts) const { return std::make_shared<const KesScene>(std::move(parts)); }

KesScenePtr KesScene::sceneWithName(const QString &name, cg::Rect frame, const KesLayerArray &layers, const KesAnimationGroupPtr &animationGroup,
                                    const KesParameterArray &parameters)
{
    KES_ASSERT_TEXT(KesMore(frame.size.width, 0) && KesMore(frame.size.height, 0), "KesMore(frame.size.width, 0) && KesMore(frame.size.height, 0)");
    // A scene has no frame field; the rectangle lives only in these four attributes of the root
    // layer.
    const ns::DictionaryPtr attributes = ns::Dictionary::dictionaryWithPairs({
        {ns::String::string(QStringLiteral("left")), KesNumber::numberWithValue(frame.origin.x)},
        {ns::String::string(QStringLiteral("top")), KesNumber::numberWithValue(frame.origin.y)},
        {ns::String::string(QStringLiteral("width")), KesNumber::numberWithValue(frame.size.width)},
        {ns::String::string(QStringLiteral("height")), KesNumber::numberWithValue(frame.size.height)},
    });
    Parts parts;
    parts.redovovID = KesRedovovID::random();
    parts.name = name;
    parts.rootLayer = KesLayer::layerForKind(KesLayerKind_Root, KesSceneRootLayerName, layers, attributes);
    parts.library = KesLibrary::emptyLibrary();
    parts.animationGroup = animationGroup;
    parts.canBeUsedAsSymbol = true;
    parts.parameters = parameters;
    return sceneWithParts(std::move(parts));
}

KesScenePtr KesScene::sceneWithName(const QString &name, cg::Rect frame, const KesLayerArray &layers)
{
    return sceneWithName(name, frame, layers, KesAnimationGroup::animationGroupWithSelection(0, true, KesBuildKind_None), {});
}

QString KesScene::nameForSanitizedName(const QString &sanitizedName)
{
    return sanitizedName.isEmpty() ? QStringLiteral("Scene 1") : sanitizedName;
}

// ---- validity

KesAttributePtr KesScene::attributeForParameter(const KesLayerPtr &rootLayer, const KesParameter &parameter)
{
    // A parameter refers to its layer by name rather than by pointer, so it can be resolved
    // against any tree, including one not yet part of a scene.
    if (!parameter.layerName() || !parameter.attributeName()) return nullptr;
    const KesLayerPtr layer = layerWithName(rootLayer, *parameter.layerName());
    return layer ? layer->attributeForName(*parameter.attributeName()) : nullptr;
}

// Works on plain parts, so they can be checked before a scene exists. The order matters: the root
// layer is checked first because the parameters are resolved through it at the end. Only the first
// failure is answered, and a null parameter counts as one.
std::optional<KesScene::ValidityFailure> KesScene::validityFailure(const Parts &parts)
{
    if (!parts.rootLayer || parts.rootLayer->name() != KesSceneRootLayerName)
        return ValidityFailure{"KES_EQUAL_OBJECTS(self.rootLayer.name, KesSceneRootLayerName)", QString()};
    if (parts.rootLayer->kind() != KesLayerKind_Root) return ValidityFailure{"self.rootLayer.kind == KesLayerKind_Root", QString()};
    if (!parts.animationGroup) return ValidityFailure{"self.animationGroup != nil", QString()};
    if (!parts.library) return ValidityFailure{"self.library != nil", QString()};
    if (parts.name.isEmpty()) return ValidityFailure{"![self.name isEqualToString: @\"\"]", QString()};
    for (const KesParameterPtr &parameter : parts.parameters)
        if (!parameter || !attributeForParameter(parts.rootLayer, *parameter))
            return ValidityFailure{"attribute != nil", KesFormat("The parameter %@ refers a non-existent attribute",
                                                                 parameter ? parameter->description() : QStringLiteral("(null)"))};
    return std::nullopt;
}

void KesScene::assertValidity() const
{
    if (const auto failure = validityFailure(m_parts)) KES_ASSERT_TEXT(false, failure->condition, "%@", failure->message);
}

// Uses the same lookup as validityFailure but answers the parameter itself instead of a message.
KesParameterPtr KesScene::firstParameterWithoutAttribute() const
{
    for (const KesParameterPtr &parameter : m_parts.parameters)
        if (!attributeForParameter(m_parts.rootLayer, *parameter)) return parameter;
    return nullptr;
}

// ---- copies

KesObjectPtr KesScene::duplicate() const { return duplicateScene(); }

KesScenePtr KesScene::duplicateScene() const
{
    Parts parts;
    parts.redovovID = KesRedovovID::random();
    parts.name = m_parts.name;
    parts.rootLayer = m_parts.rootLayer->duplicateLayer();
    parts.library = duplicateOf(m_parts.library);
    parts.animationGroup = duplicateOf(m_parts.animationGroup);
    parts.canBeUsedAsSymbol = m_parts.canBeUsedAsSymbol;
    for (const KesParameterPtr &parameter : m_parts.parameters) parts.parameters.push_back(duplicateOf(parameter));
    // Built directly and not through withParts, so a subclass also duplicates into a plain scene.
    // The constructor resolves the duplicated parameters against the duplicated tree.
    return std::make_shared<const KesScene>(std::move(parts));
}

// ---- replacing operations

KesScenePtr KesScene::replacingName(const QString &name) const
{
    // Answering the receiver matters because scenes are equal only by instance: a needless copy
    // would look like a change.
    if (m_parts.name == name) return me();
    Parts parts = clonedParts();
    parts.name = name;
    return withParts(std::move(parts));
}

KesScenePtr KesScene::replacingCanBeUsedAsSymbol(bool canBeUsedAsSymbol) const
{
    if (m_parts.canBeUsedAsSymbol == canBeUsedAsSymbol) return me();
    Parts parts = clonedParts();
    parts.canBeUsedAsSymbol = canBeUsedAsSymbol;
    return withParts(std::move(parts));
}

KesScenePtr KesScene::replacingRootLayer(const KesLayerPtr &rootLayer) const { return replacingRootLayer(rootLayer, m_parts.animationGroup); }

KesScenePtr KesScene::replacingAnimationGroup(const KesAnimationGroupPtr &animationGroup) const
{
    return replacingRootLayer(m_parts.rootLayer, animationGroup);
}

KesScenePtr KesScene::replacingRootLayer(const KesLayerPtr &rootLayer, const KesAnimationGroupPtr &animationGroup) const
{
    // Hands over the stored array itself, which lets the comparison in the next overload succeed
    // by address.
    return replacingRootLayer(rootLayer, animationGroup, m_parts.parameters, nullptr);
}

// The root layer stays, but the given parameters still pass through parametersFollowingLayers
// unless nothing changed or the list is empty. One without a layer name, or whose layer lacks the
// attribute, is left out.
KesScenePtr KesScene::replacingParameters(const KesParameterArray &parameters) const
{
    return replacingRootLayer(m_parts.rootLayer, m_parts.animationGroup, parameters, nullptr);
}

KesScenePtr KesScene::replacingRootLayer(const KesLayerPtr &rootLayer, const KesAnimationGroupPtr &animationGroup, const KesParameterArray &parameters,
                                         const ns::DictionaryPtr &layerAttributeReferenceIDs) const
{
    // The address test spares the element by element comparison when the caller passed on the
    // receiver's own parameters.
    const bool sameParameters = &parameters == &m_parts.parameters || parameterArraysEqual(parameters, m_parts.parameters);
    if (unchanged(m_parts.rootLayer, rootLayer) && unchanged(m_parts.animationGroup, animationGroup) && sameParameters) return me();
    // The scene's own root layer is never null, so a null argument cannot count as unchanged and
    // is caught here, before it is dereferenced.
    KES_ASSERT(rootLayer != nullptr);
    if (parameters.empty() && KesLayerDiff::isTreeEditedInPlace(*m_parts.rootLayer, *rootLayer)
        && !KesLayerDiff::treeHoldsHooks(*m_parts.rootLayer, *rootLayer)) {
        // Layers replaced where they stand, under the same identities and
        // names, in a tree without hooks: the diff would rename, add and
        // delete nothing, leave the tree as it is and find no parameter to
        // follow or to add, so it is not built. A table of the drivers'
        // identities (a merge's) is read only for hooks, so it changes
        // nothing here either.
        Parts parts = clonedParts();
        parts.rootLayer = rootLayer;
        parts.animationGroup = animationGroup;
        // The clone starts with the receiver's parameters, which may not be empty although the
        // argument is, so they have to be cleared.
        parts.parameters = {};
        KesScenePtr scene = withParts(std::move(parts));
        // Without a symbol layer before, there is one now only among the
        // replaced layers. The old scene's answer is worked out (and
        // remembered) when unknown: a version's scene is replaced again at
        // every undo to it.
        if (!holdsSymbolLayer()) scene->m_holdsSymbolLayer.store(replacedLayersHoldSymbol(*m_parts.rootLayer, *rootLayer) ? 1 : 0, std::memory_order_relaxed);
        // If the old scene held a symbol layer, the new answer stays unknown (-1), because the
        // replaced layer may have been the only one.
        return scene;
    }
    KesLayerDiff::ReferenceIDs references;
    references.layerAttributeReferenceIDs = layerAttributeReferenceIDs;
    // Taken from the tree as given, before references are updated. The diff and the search for an
    // added text layer must see the same layer instances.
    const KesLayerArray newLayers = rootLayer->allTransitiveLayers();
    const auto diff = KesLayerDiff::diffFromOldLayers(m_parts.rootLayer->allTransitiveLayers(), newLayers, references);
    Parts parts = clonedParts();
    // Hooks follow renamed drivers; a hook whose driver is gone keeps its first keyframe's value.
    parts.rootLayer = diff->updateReferencesInLayerTree(rootLayer);
    parts.animationGroup = animationGroup;
    parts.parameters = parametersFollowingLayers(*diff, parameters, newLayers);
    return withParts(std::move(parts));
}

KesScenePtr KesScene::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    // The rebuilding is passed as a function so that a pruned value is neither walked nor mapped.
    // Otherwise the parts inside are rebuilt first, and the mapping then receives the rebuilt
    // object together with the original.
    const auto mapped = [&](const KesObjectPtr &value, auto rebuilt) -> KesObjectPtr {
        if (!value || prune(value)) return value;
        return mapping(rebuilt(), value);
    };
    const KesObjectPtr root = mapped(m_parts.rootLayer, [&] { return KesObjectPtr(m_parts.rootLayer->replacingObjectsByTransitiveMapping(mapping, prune)); });
    const KesObjectPtr library = mapped(m_parts.library, [&] { return KesObjectPtr(m_parts.library->replacingObjectsByTransitiveMapping(mapping, prune)); });
    const KesObjectPtr group =
        mapped(m_parts.animationGroup, [&] { return KesObjectPtr(m_parts.animationGroup->replacingObjectsByTransitiveMapping(mapping, prune)); });
    auto rootLayer = kes_cast<KesLayer>(root);
    auto newLibrary = kes_cast<KesLibrary>(library);
    auto animationGroup = kes_cast<KesAnimationGroup>(group);
    KES_ASSERT(rootLayer && newLibrary && animationGroup, "The mapping must answer objects of the classes it was given");
    // Compares instances only; replacingRootLayer then also recognises a new tree that is equal by
    // value.
    if (rootLayer == m_parts.rootLayer && newLibrary == m_parts.library && animationGroup == m_parts.animationGroup) return me();
    KesScenePtr scene = replacingRootLayer(rootLayer, animationGroup, m_parts.parameters, nullptr);
    if (newLibrary == scene->library()) return scene;
    // Starts from the new scene, not the receiver, so that the updated hooks and parameters are
    // kept when the library is exchanged.
    Parts parts = scene->clonedParts();
    parts.library = std::move(newLibrary);
    return scene->withParts(std::move(parts));
}

// ---- attributes

std::vector<KesAttributePtr> KesScene::attributes() const
{
    return {KesAttribute::attributeWithName(kFlagName, ns::Number::numberWithBool(m_parts.canBeUsedAsSymbol), KesAttributeKind_Other,
                                            KesAttributeGroup_Other, false, 0)};
}

KesObjectPtr KesScene::attributeValueForName(const QString &name) const
{
    if (name == kFlagName) return ns::Number::numberWithBool(m_parts.canBeUsedAsSymbol);
    return nullptr;
}

KesObjectPtr KesScene::valueForAttribute(const QString &name, const KesSceneEvaluationContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForScene(*this), "[context isValidForScene: self]", "Sending wrong context to this scene.");
    KesObjectPtr value = attributeValueForName(name);
    // A value that depends on the context is worked out in it; any other value, or null for an
    // unknown name, is answered as it is.
    if (const auto provider = kes_cast<KesValueProvider>(value)) return provider->valueInContext(context.evaluationContext());
    return value;
}

KesScenePtr KesScene::changingAttributes(const ns::DictionaryPtr &changes) const
{
    if (!changes) return me();
    const KesObjectPtr value = changes->objectForKey(kFlagName);
    if (!value) return me();
    // A missing entry leaves the flag alone, but an entry of another class is a caller's error and
    // is asserted, not ignored.
    const auto number = kes_cast<ns::Number>(value);
    KES_ASSERT_TEXT(number != nullptr, "[number isKindOfClass: [NSNumber class]]", "Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"),
                    value->className(), QString());
    return replacingCanBeUsedAsSymbol(number->boolValue());
}

KesScenePtr KesScene::adjustingAttributes(const ns::DictionaryPtr &values, const KesSceneEvaluationContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForScene(*this), "[context isValidForScene: self]", "Sending wrong context to this scene.");
    auto adjusted = ns::MutableDictionary::dictionary();
    for (const KesAttributePtr &attribute : attributes()) {
        // Without an entry the attribute is still asked, with null. If it answers nothing, the key
        // stays out of the dictionary and changingAttributes leaves the flag as it is.
        const KesObjectPtr entry = values ? values->objectForKey(attribute->name()) : nullptr;
        if (KesObjectPtr value = attribute->valueForAdjustingWithValue(entry, context.evaluationContext()))
            adjusted->setObject(std::move(value), attribute->name());
    }
    return changingAttributes(adjusted);
}

// ---- layers, resources, validation

KesLayerPtr KesScene::sublayerWithID(const KesRedovovIDPtr &redovovID) const
{
    return KesIsEqual(m_parts.rootLayer->redovovID(), redovovID) ? m_parts.rootLayer : nullptr;
}

KesAnimationGroupPtr KesScene::animationGroupEquivalentToAnimationGroup(const KesAnimationGroupPtr &group) const
{
    // Without a group the kind is None. The virtual lookup lets a subclass choose between several
    // groups.
    return animationGroupWithKind(group ? group->buildKind() : KesBuildKind_None);
}

// Library, timeline state, flag and parameters are not compared, so two equivalent scenes may
// still differ in them.
bool KesScene::isStructurallyEquivalentTo(const KesScene &other) const
{
    return m_parts.name == other.m_parts.name && m_parts.rootLayer->isStructurallyEquivalentTo(*other.m_parts.rootLayer);
}

ns::MutableSetPtr KesScene::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    for (const KesLayerPtr &layer : allTransitiveLayers()) layer->allTransitiveResourcesWithMode(mode)->forEach([&](const KesObjectPtr &r) { set->addObject(r); });
    // The library is not part of the layer tree, so its resources are added separately.
    m_parts.library->allTransitiveResourcesWithMode(mode)->forEach([&](const KesObjectPtr &r) { set->addObject(r); });
    return set;
}

KesScenePtr KesScene::reusingTransitiveResources(const ns::Set &resources) const
{
    // The first argument already has its inner objects mapped, so containers are handled from the
    // inside out. Objects that hold no resources pass through.
    const KesTransitiveMapping mapping = [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        if (const auto *container = dynamic_cast<const KesResourceContainer *>(mapped.get())) return container->objectReusingTransitiveResources(resources);
        return mapped;
    };
    // Only layers and libraries are entered. The timeline state is pruned at once and comes back
    // as the same instance, so it never causes a new scene by itself.
    const KesTransitivePrune prune = [](const KesObjectPtr &object) { return !kes_isKind<KesLayer>(object.get()) && !kes_isKind<KesLibrary>(object.get()); };
    return replacingObjectsByTransitiveMapping(mapping, prune);
}

void KesScene::validateUsingValidator(KesValidator &validator) const
{
    validator.registerName(m_parts.name);
    validator.registerRedovovID(m_parts.redovovID);
    // The scene's own name and identifier are registered before this and outside the namespace in
    // which its layers are validated.
    validator.defineNamespace([&] { validator.validateChild(m_parts.rootLayer); });
}

ca::Transform3D KesScene::subgeometryTransformInContext(const KesLayoutContext &) const { return ca::Transform3D::identity(); }

ca::Transform3D KesScene::invertableSubgeometryTransformInContext(const KesLayoutContext &) const { return ca::Transform3D::identity(); }

QString KesScene::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::String::string(kes::quotedDescription(m_parts.name)), KesObjectPtr(m_parts.rootLayer)}, true);
}
