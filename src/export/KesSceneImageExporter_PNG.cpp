/*
 * Makes a PNG exporter from the copy options, lets it render the scene and logs its error when no
 * bytes come back.
 */
#include "export/KesSceneImageExporter_PNG.h"

#include "export/KesSceneExporter_PNG.h"
#include "platform/core/KesLog.h"

QByteArray KesSceneImageExporter_PNG::singleResourceForScene(const KesScene &scene, const Options &options,
                                                             const KesSceneEvaluationContext &context) const
{
    // The size type is cast unchanged, so the options and the exporter must number their size
    // types alike.
    const auto exporter = KesSceneExporter::exporterWithSuffix<KesSceneExporter_PNG>(options.suffix, options.size,
                                                                                       KesSceneExporterSizeType(options.sizeType));
    KesError error;
    QByteArray data = exporter->singleResourceForScene(scene, context, &error);
    if (data.isEmpty()) {
        KesLog("Copied scene without its image: %@", error.message);
        return QByteArray();
    }
    return data;
}
