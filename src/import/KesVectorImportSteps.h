#pragma once
// The steps of the PDF road that the vector paths take: a page scanned into
// its layer tree, optimised for its size and converted into one model layer
// whose sublayers are the page's content; and SVG text converted into PDF
// data, answered through the callback (nothing when it cannot be).

#include "PDF/VVPDFPage.h"

#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <optional>

class KesLayer;
using KesLayerPtr = std::shared_ptr<const KesLayer>;

namespace KesVectorImportSteps {

// The page's layer, its sublayers placed in the page's bounds; the page
// records the issues met (a content stream cut short is a Parse Failure).
KesLayerPtr layerOfPDFPage(const VVPDFPagePtr &page, const QSet<QString> &takenNames);
void convertSVGString(const QString &string, std::function<void(const std::optional<QByteArray> &pdfData)> completion);

} // namespace KesVectorImportSteps
