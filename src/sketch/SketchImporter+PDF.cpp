// The first page of a PDF image of a document, drawn by the project's own
// PDF import and renderer.

#include "sketch/SketchImporter.h"

cg::ImagePtr SketchImporter::CGImageFromPDFData(const QByteArray &)
{
    // The PDF road (pages scanned into layers and converted into model
    // layers) is not part of this build yet: no picture, as for a PDF that
    // cannot be opened.
    return nullptr;
}
