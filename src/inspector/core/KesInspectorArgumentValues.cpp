/*
 * Works out, from the selected layers and the context's model, which attributes stand for one
 * argument and whether anything is overridden. The shared test is isDefault: an argument found in
 * its symbol's own list of defaults does not count as an override. allAttributes and allDefaults
 * both rest on it, while headerArguments starts from the model's selection instead of a list of
 * layers. Nothing is stored between calls.
 */
#include "inspector/core/KesInspectorArgumentValues.h"
#include "inspector/core/KesInspectorSelection.h"

#include "model/KesModel.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Looks for the argument pointer itself in the list, so a separate attribute object that merely
// holds the same value counts as an override.
bool isDefault(const KesSymbol &symbol, const KesAttributePtr &argument)
{
    const auto &defaults = symbol.defaultArguments();
    return std::find(defaults.begin(), defaults.end(), argument) != defaults.end();
}

} // namespace

// A name and type that yield no argument name give an empty string.
QString KesInspectorArgumentValues::argumentName(const QString &parameterName, long type)
{
    return KesParameter::argumentNameFromParameterName(parameterName, type).value_or(QString());
}

// Takes the first match in layer order and skips layers without a symbol.
KesAttributePtr KesInspectorArgumentValues::someAttribute(const KesLayerArray &layers, const QString &argumentName)
{
    for (const KesLayerPtr &layer : layers) {
        if (!layer || !layer->symbol()) continue;
        for (const KesAttributePtr &argument : layer->symbol()->arguments())
            if (argument->name() == argumentName) return argument;
    }
    KES_ASSERT(false, "This inspector refers to argument that is not in any of the selected layers.");
    return nullptr;
}

// Gives the values in layer order without merging equal ones. With one overriding instance
// followed by two on a scene's single default, the result is the override and then that default
// twice.
std::vector<KesAttributePtr> KesInspectorArgumentValues::allAttributes(const KesLayerArray &layers, const QString &argumentName,
                                                                       const QString &parameterName, const KesContext &context)
{
    std::vector<KesAttributePtr> all;
    // The instances of one symbol scene share its defaults: each scene's are
    // evaluated once per call, not once per instance.
    std::unordered_map<const KesScene *, std::vector<KesAttributePtr>> defaultsByScene;
    for (const KesLayerPtr &layer : layers) {
        const KesSymbolPtr &symbol = layer ? layer->symbol() : nullptr;
        if (!symbol) continue;
        const KesAttributePtr own = symbol->argumentWithName(argumentName);
        if (own && !isDefault(*symbol, own)) {
            all.push_back(own);
            continue;
        }
        const KesScenePtr scene = symbol->sceneName() && context.model() ? context.model()->sceneWithName(*symbol->sceneName()) : nullptr;
        if (!scene) continue;
        // An empty list is kept as well, so a scene that yields no default is not searched again
        // for its next instance.
        auto [defaults, isNew] = defaultsByScene.try_emplace(scene.get());
        if (isNew)
            for (const KesParameterPtr &parameter : scene->parameters())
                if (parameter->name() && *parameter->name() == parameterName)
                    if (KesAttributePtr value = scene->defaultArgumentForParameter(parameter, &context)) defaults->second.push_back(std::move(value));
        all.insert(all.end(), defaults->second.begin(), defaults->second.end());
    }
    // An instance on the default may still hold the value the scene had when
    // it was last given it; that value shows nowhere, so the argument itself
    // stands in only when no instance gave a value.
    const KesAttributePtr some = someAttribute(layers, argumentName);
    // From here the result has at least one entry. The lookup above has run even when it was not
    // needed, so a name missing from the selection trips its assertion on every call.
    if (all.empty()) all.push_back(some);
    return all;
}

// One override anywhere is enough for false. No layers, or only layers without a symbol, give
// true.
bool KesInspectorArgumentValues::allDefaults(const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        const KesSymbolPtr &symbol = layer ? layer->symbol() : nullptr;
        if (!symbol) continue;
        for (const KesAttributePtr &argument : symbol->arguments())
            if (!isDefault(*symbol, argument)) return false;
    }
    return true;
}

std::vector<KesAttributePtr> KesInspectorArgumentValues::headerArguments(const KesModelPtr &model)
{
    std::vector<KesAttributePtr> arguments;
    if (!model) return arguments;
    const KesNavigatorArray selection = KesInspectorSelection::navigatorsForModel(model);
    if (selection.size() != 1) return arguments;
    const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(selection.front());
    if (!layer || !layer->layer() || layer->layer()->kind() != KesLayerKind_Symbol || !layer->layer()->symbol()) return arguments;
    // Keeps the order of the symbol's attributes and picks by prefix: "argument_color_Tint"
    // passes, an attribute without the prefix does not.
    for (const KesAttributePtr &attribute : layer->layer()->symbol()->attributes())
        if (attribute->name().startsWith(QLatin1String("argument_"))) arguments.push_back(attribute);
    return arguments;
}
