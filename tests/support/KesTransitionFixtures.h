/*
 * Builds small models for the transition tests and reads values back out of them. transitionModel
 * puts the given layers into scenes "A" and "B" and hangs the effect on the one event of "A";
 * magicMoveOf takes that effect back from event 0. buildsTable nests builds by layer key and then
 * by attribute, and magicMoveWithBuilds puts such a table into a magic move that can serve as
 * transitionModel's effect. The scene names must agree throughout, so "A" and "B" are fixed here.
 */
#pragma once
// Two-scene documents joined by a magic move, for the mixer, write-back,
// updater and timeline suites: source scene "A", target scene "B", the
// transition's event selected (KesTransitionMixing.h in tests/editor adds
// the document's editing context and its mixed model).

#include "KesEventFixtures.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesMagicMove_Build.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/NSScalars.h"

namespace kes_navigators {

// Gathers the pairs in one dictionary first, so the layer takes them in a single change; a name
// listed twice ends with its later value.
inline KesLayerPtr with(const KesLayerPtr &layer, std::initializer_list<std::pair<const char *, KesObjectPtr>> values)
{
    auto changes = ns::MutableDictionary::dictionary();
    for (const auto &entry : values) changes->setObject(entry.second, qs(entry.first));
    return layer->changingAttributes(changes);
}

inline KesObjectPtr yes(bool flag = true) { return ns::Number::numberWithBool(flag); }
inline KesNumberPtr num(double value) { return KesNumber::numberWithValue(value); }

// A in "A" with its magic move to "B", the event selected.
inline KesModelPtr transitionModel(const KesLayerArray &sourceLayers, const KesLayerArray &targetLayers,
                                   const KesEffectPtr &effect = KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")))
{
    const KesModelPtr model = modelWithEvents({scene("A", sourceLayers), scene("B", targetLayers)}, {event("A", nullptr, effect)});
    // The selection is in the model returned here, not in `model`, so tests must go on with the
    // result.
    return KesModelNavigator::navigatorWithModel(model)->selectEvents({model->events().front()});
}

inline KesEffectTransition_MagicMovePtr magicMoveOf(const KesModelPtr &model)
{
    return kes_cast<KesEffectTransition_MagicMove>(eventAt(model, 0)->effect());
}

// Layer key → attribute name → build.
inline ns::DictionaryPtr buildsTable(std::initializer_list<std::tuple<const char *, KesBuildKind, const char *, KesMagicMoveBuildPtr>> entries)
{
    auto table = ns::MutableDictionary::dictionary();
    for (const auto &[layerName, kind, attribute, build] : entries) {
        const KesMagicMoveLayerKeyPtr key = KesMagicMoveLayerKey::keyWithLayerName(qs(layerName), kind);
        auto attributes = kes_cast<ns::Dictionary>(table->objectForKey(key.get()));
        // Each entry makes a new key object, so entries for one layer and kind meet through key
        // equality. The inner table is copied, extended and put back: "left" and then "top" of one
        // layer end as one key with two attributes.
        auto mutableAttributes = attributes ? attributes->mutableCopy() : ns::MutableDictionary::dictionary();
        // An entry with a null build still leaves its layer key in the table, with an empty inner
        // table if nothing else is listed for it.
        if (build) mutableAttributes->setObject(build, qs(attribute));
        table->setObject(mutableAttributes, key);
    }
    return table;
}

inline KesMagicMoveBuildPtr rebuildOver(double from, double to)
{
    return KesMagicMove_Rebuild::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), {from, to}, 0, false);
}

inline KesMagicMoveBuildPtr buildInFrom(double value, double from, double to)
{
    return KesMagicMove_BuildIn::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), num(value), {from, to}, 0, false);
}

inline KesEffectTransition_MagicMovePtr magicMoveWithBuilds(const ns::DictionaryPtr &builds, const ns::DictionaryPtr &groups = ns::Dictionary::dictionary())
{
    return KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"))->replacingBuilds(builds, groups, qs("A"), qs("B"));
}

// Searches the first scene of the mixed model only.
inline KesLayerPtr mixedLayer(const KesModelPtr &mixedModel, const char *name) { return mixedModel->scenes().front()->layerWithName(qs(name)); }

inline KesObjectPtr attributeValue(const KesLayerPtr &layer, const char *name) { return layer ? layer->attributeValueForName(qs(name)) : nullptr; }

using kes_test_document::numberOf;

// A missing value or one that is no number reads as false, so a false result alone does not show
// that the flag was set to false.
inline bool flagOf(const KesObjectPtr &value)
{
    const auto number = kes_cast<ns::Number>(value);
    return number && number->boolValue();
}

} // namespace kes_navigators
