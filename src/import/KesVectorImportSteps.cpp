// The PDF road's scanner, optimiser and converters come with the PDF
// import's content interpreter and shape detection. Until they are part of
// the build, a page brings a layer without content (its scene has the
// page's size and name), and SVG text converts into nothing, which the SVG
// path reports as a damaged document.

#include "import/KesVectorImportSteps.h"

#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "platform/core/KesLog.h"

namespace KesVectorImportSteps {

KesLayerPtr layerOfPDFPage(const VVPDFPagePtr &page, const QSet<QString> &)
{
    const cg::Rect bounds = page->bounds();
    return KesScene::sceneWithName(QStringLiteral("Page"), cg::Rect(0, 0, bounds.size.width, bounds.size.height), {})->rootLayer();
}

void convertSVGString(const QString &, std::function<void(const std::optional<QByteArray> &)> completion)
{
    KesLogText(QStringLiteral("SVG text cannot be converted into PDF in this build."));
    completion(std::nullopt);
}

} // namespace KesVectorImportSteps
