/*
 * Adapts the static entry points of the Sketch importer to the provider interface, gathering their
 * out parameters into one result value. An error does not clear the result: whatever versions and
 * warnings the importer left stay beside the error's kind and info, so callers have to look at the
 * failed flag.
 */
#include "sketch/SketchImportProvider.h"

#include "sketch/CBHCompressKit.h"
#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"

namespace {

// A null error returns at once and leaves the failure fields as the result was constructed.
void takeError(KesSketchImportResult &result, const SketchErrorPtr &error)
{
    if (!error) return;
    result.failed = true;
    result.errorKind = error->kind();
    result.errorInfo = error->info();
}

} // namespace

KesSketchImportResult SketchImportProvider::scenesFromURL(const QString &path) const
{
    KesSketchImportResult result;
    SketchErrorPtr error;
    result.scenes = SketchImporter::scenesFromURL(path, &result.compatibilityVersion, &result.warnings, &error);
    takeError(result, error);
    return result;
}

KesSketchImportResult SketchImportProvider::scenesFromData(const QByteArray &bytes) const
{
    KesSketchImportResult result;
    SketchErrorPtr error;
    result.scenes = SketchImporter::scenesFromData(bytes, &result.compatibilityVersion, &result.warnings, &error);
    takeError(result, error);
    return result;
}

// The leading :: calls the free function; the bare name would call this method again.
std::optional<QByteArray> SketchImportProvider::decompressUsingLZFSE(const QByteArray &data) const { return ::decompressUsingLZFSE(data); }

KesSketchImportResult SketchImportProvider::scenesFromPasteboardJSONData(const QByteArray &json) const
{
    KesSketchImportResult result;
    SketchErrorPtr error;
    SketchImporter::getScenes(&result.scenes, &result.layers, &result.pasteboardVersion, &result.modelVersion, &result.warnings, &error, json);
    takeError(result, error);
    return result;
}

void SketchImportProvider::install() { KesInstalled<KesSketchImportProvider>::install(std::make_shared<SketchImportProvider>()); }
