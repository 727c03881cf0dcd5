/*
 * Builds in-memory documents for tests from short literal lists and reads numbers back out of
 * them. Names and doubles become stored strings and numbers on the way in, and the shorthand
 * builders pass through the two layer overloads, which hand over to KesLayer. A symbol instance
 * starts as such a layer and then receives a symbol whose arguments are worked out from the
 * parameters of its scene.
 */
#include "KesTestDocument.h"

#include "animation/KesAttribute.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <cmath>

namespace kes_test_document {

ns::DictionaryPtr changes(Changes pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs) d->setObject(value, QString::fromUtf8(key));
    return d;
}

ns::DictionaryPtr numbers(Numbers pairs)
{
    // The null is also what the layer overload without numbers passes, so a layer given an empty
    // list is built from the same arguments.
    if (pairs.size() == 0) return nullptr;
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs) d->setObject(KesNumber::numberWithValue(value), QString::fromUtf8(key));
    return d;
}

KesLayerPtr layer(KesLayerKind kind, const char *name, KesLayerArray sublayers)
{
    return KesLayer::layerForKind(kind, QString::fromUtf8(name), sublayers, nullptr);
}

KesLayerPtr layer(KesLayerKind kind, const char *name, Numbers values, KesLayerArray sublayers)
{
    return KesLayer::layerForKind(kind, QString::fromUtf8(name), sublayers, numbers(values));
}

KesLayerPtr rect(const char *name, KesLayerArray sublayers) { return layer(KesLayerKind_Rectangle, name, std::move(sublayers)); }

KesLayerPtr group(const char *name, KesLayerArray sublayers, Numbers values) { return layer(KesLayerKind_Group, name, values, std::move(sublayers)); }

KesLayerPtr symbolInstance(const KesScenePtr &symbolScene, const char *name, std::vector<std::pair<QString, KesObjectPtr>> overrides,
                           Numbers numbers)
{
    const KesLayerPtr base =
        layer(KesLayerKind_Symbol, name, numbers)->changingAttributes(changes({{"symbolSceneName", ns::str(symbolScene->name())}}));
    std::vector<KesAttributePtr> arguments, defaults;
    // Each parameter adds to arguments, but only one that no override named also adds to defaults.
    // With parameters A and B and an override for B, arguments holds A and the replaced B, and
    // defaults holds A alone.
    for (const KesParameterPtr &p : symbolScene->parameters()) {
        KesAttributePtr argument = symbolScene->defaultArgumentForParameter(p, nullptr);
        bool overridden = false;
        // The loop runs to its end, so for a name listed twice the later value wins; a name that
        // matches no argument has no effect.
        for (const auto &[argumentName, value] : overrides)
            if (argument->name() == argumentName) {
                argument = argument->attributeByReplacingValue(value);
                overridden = true;
            }
        arguments.push_back(argument);
        if (!overridden) defaults.push_back(argument);
    }
    return base->replacingSymbol(base->symbol()->replacingArguments(arguments, defaults));
}

KesScenePtr scene(const char *name, KesLayerArray layers, cg::Rect frame) { return KesScene::sceneWithName(QString::fromUtf8(name), frame, layers); }

KesModelPtr model(KesSceneArray scenes, KesModelEventSourceArray events) { return KesModel::modelWithScenes(scenes, events); }

double numberOf(const KesObjectPtr &value)
{
    const auto number = kes_cast<KesNumber>(value);
    // NaN equals nothing, itself included, so an equality check on a missing or non-numeric value
    // fails, where a 0 could pass by chance.
    return number ? number->doubleValue() : NAN;
}

double numberOf(const std::shared_ptr<const KesAttribute> &attribute) { return attribute ? numberOf(attribute->value()) : NAN; }

double numberOf(const KesLayerPtr &layer, const char *attribute)
{
    return layer ? numberOf(layer->attributeValueForName(QString::fromUtf8(attribute))) : NAN;
}

} // namespace kes_test_document
