/*
 * Summarises selected scenes and symbol layers for the symbol boxes. The names gathered by
 * sceneNamesOfSelectedSymbols are the input of displayedSceneName, which picks one by looking them
 * up in the model.
 */
#include "inspector/core/KesInspectorSymbols.h"

#include "model/KesScene.h"
#include "model/KesSymbol.h"

#include <algorithm>

KesTriState KesInspectorSymbols::usableAsSymbol(const KesModel &model)
{
    // With no scene selected the loop does not run and the state stays None.
    KesTriState state = KesTriState_None;
    for (const KesScenePtr &scene : model.selectedScenes()) state = KesTriStateMerge(state, scene->canBeUsedAsSymbol() ? KesTriState_On : KesTriState_Off);
    return state;
}

std::vector<std::int64_t> KesInspectorSymbols::contentModes(const KesLayerArray &layers)
{
    std::vector<std::int64_t> modes;
    for (const KesLayerPtr &layer : layers) {
        if (!layer || !layer->symbol()) continue;
        const std::int64_t mode = layer->symbol()->contentMode();
        // A linear search keeps the order of first appearance: modes 2, 0, 2 give 2, 0.
        if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
    }
    return modes;
}

QStringList KesInspectorSymbols::sceneNamesOfSelectedSymbols(const KesLayerArray &layers)
{
    QStringList names;
    for (const KesLayerPtr &layer : layers) {
        if (!layer || !layer->symbol()) continue;
        const std::optional<QString> name = layer->symbol()->sceneName();
        if (name && !names.contains(*name)) names.push_back(*name);
    }
    return names;
}

std::optional<QString> KesInspectorSymbols::displayedSceneName(const QStringList &names, const KesModel &model)
{
    // With names A and B and only B in the model, B is shown although A comes first.
    for (const QString &name : names)
        if (model.sceneWithName(name)) return name;
    // front() needs a non-empty list, so this test must come before it.
    if (names.isEmpty()) return std::nullopt;
    return names.front();
}
