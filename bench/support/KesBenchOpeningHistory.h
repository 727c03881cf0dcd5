#pragma once
// The document history the opening benchmarks read: S scenes of L layers
// (ovals and rectangles by turns) and V versions, each after the first
// changing one layer's opacity in the first scene, saved to a file.
// TIRRA_BENCH_OPEN_SIZE="scenes,layers,versions" makes another size for
// profiling; the recorded one is 10 scenes of 500 layers and 1,000 versions.

#include "document/KesDocument.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "values/KesNumber.h"

#include <QtCore/QUrl>
#include <algorithm>
#include <array>

struct KesBenchOpeningSize {
    int scenes = 10;
    int layers = 500;
    int versions = 1000;
};

inline KesBenchOpeningSize KesBenchOpeningSizeFromEnvironment()
{
    KesBenchOpeningSize size;
    const QList<QByteArray> given = qgetenv("TIRRA_BENCH_OPEN_SIZE").split(',');
    if (given.size() == 3) {
        size.scenes = std::max(1, given[0].toInt());
        size.layers = std::max(1, given[1].toInt());
        size.versions = std::max(1, given[2].toInt());
    }
    return size;
}

inline KesScenePtr KesBenchSceneOfLayers(int index, int layers)
{
    KesLayerArray sublayers;
    for (int i = 0; i < layers; ++i)
        sublayers.push_back(KesLayer::layerForKind(i % 2 ? KesLayerKind_Oval : KesLayerKind_Rectangle, QStringLiteral("Layer %1").arg(i), {}, nullptr));
    return KesScene::sceneWithName(QStringLiteral("Scene %1").arg(index), cg::Rect{{0, 0}, {375, 667}}, sublayers);
}

inline KesModelPtr KesBenchDocumentModel(int scenes, int layersPerScene)
{
    KesSceneArray all;
    for (int i = 0; i < scenes; ++i) all.push_back(KesBenchSceneOfLayers(i, layersPerScene));
    return KesModel::modelWithScenes(all, {});
}

// The model with one layer of the first scene at another opacity.
inline KesModelPtr KesBenchWithOpacity(const KesModelPtr &model, std::size_t layer, double opacity)
{
    const KesScenePtr &scene = model->scenes().front();
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    KesLayer::Parts parts = sublayers[layer]->parts();
    parts.opacity = KesNumber::numberWithValue(opacity);
    sublayers[layer] = KesLayer::layerWithParts(parts);
    KesSceneArray scenes = model->scenes();
    scenes.front() = scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(std::move(sublayers)));
    return model->replacingScenes(scenes);
}

// Makes the history in a document of the environment and saves it as the URL.
inline void KesBenchWriteOpeningHistory(const QUrl &url, const KesBenchOpeningSize &size, const KesDocumentEnvironment &environment)
{
    KesModelPtr model = KesBenchDocumentModel(size.scenes, size.layers);
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), environment);
    KesRepository &repository = *document->repository();
    for (int v = 1; v < size.versions; ++v) {
        model = KesBenchWithOpacity(model, static_cast<std::size_t>((v * 37) % size.layers), v % 2 ? 0.5 : 0.75);
        if (!repository.addNewVersionOfFocusedVersionWithModel(model, QStringLiteral("Edit %1").arg(v))) qFatal("version refused");
    }
    if (const KesPlatformErrorPtr error = repository.saveAsURL(url, QUrl())) qFatal("save failed: %s", qPrintable(error->localizedFailureReason));
}
