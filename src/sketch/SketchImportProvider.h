#pragma once
// The import controller's Sketch role over the Sketch importer and the
// decompression kit.

#include "import/KesSketchImportProvider.h"

class SketchImportProvider final : public KesSketchImportProvider {
public:
    KesSketchImportResult scenesFromURL(const QString &path) const override;
    KesSketchImportResult scenesFromData(const QByteArray &bytes) const override;
    std::optional<QByteArray> decompressUsingLZFSE(const QByteArray &data) const override;
    KesSketchImportResult scenesFromPasteboardJSONData(const QByteArray &json) const override;

    // Installs one for the process.
    static void install();
};
