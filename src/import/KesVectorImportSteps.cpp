// The PDF road's steps as the vector paths take them: the page's content
// scanned, its layer tree optimised for the page's size and converted by the
// page importer; SVG through its converter.

#include "import/KesVectorImportSteps.h"

#include "import/KesPDFImporter.h"
#include "import/KesSVGToPDFConverter.h"

#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFGroupLayer.h"
#include "model/KesLayer.h"

namespace KesVectorImportSteps {

KesLayerPtr layerOfPDFPage(const VVPDFPagePtr &page, const QSet<QString> &takenNames)
{
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
    content->scan();
    const VVPDFGroupLayerPtr root = content->rootGroupLayer();
    root->optimizeForDocumentSize(page->frame().size);
    return KesPDFImporter::buildKesLayerFromPDFLayer(root, page->bounds(), takenNames, page->rectForBox(cg::PDFBox::CropBox).origin);
}

void convertSVGString(const QString &string, std::function<void(const std::optional<QByteArray> &)> completion)
{
    KesSVGToPDFConverter::convertSVGString(string, std::move(completion));
}

} // namespace KesVectorImportSteps
