#pragma once
// What the import controller needs of the Sketch importer, which builds on
// this library and is therefore reached through this role: reading a
// document (from its file or from its bytes, in memory), decompressing the
// LZFSE stream of pasteboard data, and reading pasteboard JSON. Each answer
// carries the scenes (and loose layers), the versions read and the
// warnings, and on failure the Sketch error's kind and info as plain values.
// The composition root installs the implementation over the Sketch
// importer; with none installed the Sketch rows fail as damaged input.

#include "model/KesLayerArray.h"
#include "platform/core/KesInstalled.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

class KesLayer;
class KesScene;

struct KesSketchImportResult {
    std::vector<std::shared_ptr<const KesScene>> scenes;
    KesLayerArray layers; // loose layers of pasteboard data
    long compatibilityVersion = -1;                     // documents
    long pasteboardVersion = -1;                        // pasteboard data
    long modelVersion = -1;
    QStringList warnings;
    bool failed = false;
    long errorKind = 0;
    QString errorInfo;
};

class KesSketchImportProvider {
public:
    virtual ~KesSketchImportProvider() = default;
    // A .sketch file by its path.
    virtual KesSketchImportResult scenesFromURL(const QString &path) const = 0;
    // The bytes of a .sketch file, read in memory; nothing is written to disk.
    virtual KesSketchImportResult scenesFromData(const QByteArray &bytes) const = 0;
    // The bytes, or nothing when the stream is damaged or inflates too far.
    virtual std::optional<QByteArray> decompressUsingLZFSE(const QByteArray &data) const = 0;
    // Pasteboard JSON, already stripped of its header and decompressed.
    virtual KesSketchImportResult scenesFromPasteboardJSONData(const QByteArray &json) const = 0;
};
