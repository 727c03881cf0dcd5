// The first page of a PDF image of a document, drawn by the project's own
// PDF import and renderer at its crop box's size, upright.

#include "sketch/SketchImporter.h"

#include "PDF/VVPDFDocument.h"
#include "platform/core/KesLog.h"

#include <cmath>

namespace {

// A picture larger than this is refused: a crafted page can ask for any size.
constexpr double kLargestPDFImageSide = 16384;
constexpr double kLargestPDFImagePixels = 64e6;

} // namespace

cg::ImagePtr SketchImporter::CGImageFromPDFData(const QByteArray &bytes)
{
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(bytes);
    if (!document || document->pages().empty()) return nullptr;
    const VVPDFPagePtr &page = document->pages().front();
    const cg::Rect crop = page->rectForBox(cg::PDFBox::CropBox);
    // Turned by the page's rotation, in quarter turns, so that it stands upright.
    const bool quarterTurned = (page->rotation() / 90) % 2 != 0;
    const double width = quarterTurned ? crop.size.height : crop.size.width;
    const double height = quarterTurned ? crop.size.width : crop.size.height;
    const double pixelsWide = std::round(width), pixelsHigh = std::round(height);
    if (!(pixelsWide >= 1 && pixelsHigh >= 1)) return nullptr;
    if (pixelsWide > kLargestPDFImageSide || pixelsHigh > kLargestPDFImageSide || pixelsWide * pixelsHigh > kLargestPDFImagePixels) {
        KesLog("PDF image of %g × %g points is too large; it is left out.", width, height);
        return nullptr;
    }
    // Drawing the page needs the PDF road's scanner and converter (the page's
    // layers into a scene rasterised at scale 1), which are not part of this
    // build yet: no picture, as for a PDF that cannot be opened.
    return nullptr;
}
