#pragma once
// The scene images that copying scenes puts on the clipboard: the PNG kind's
// file for the settings asked for (suffix, size, size type).

#include "model/KesSceneImageExporter.h"

class KesSceneImageExporter_PNG final : public KesSceneImageExporter {
public:
    // Null bytes (the scene copied without its image) when it cannot be
    // rendered; the reason is logged.
    QByteArray singleResourceForScene(const KesScene &scene, const Options &options, const KesSceneEvaluationContext &context) const override;
};
