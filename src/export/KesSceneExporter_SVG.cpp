/*
 * Meets a request for SVG bytes with a failure instead of drawing.
 */
#include "export/KesSceneExporter_SVG.h"

#include "platform/core/KesAssert.h"

QByteArray KesSceneExporter_SVG::singleResourceForScene(const KesScene &, const KesSceneEvaluationContext &, KesError *) const
{
    KES_FAIL("SVG is not implemented");
    return {};
}
