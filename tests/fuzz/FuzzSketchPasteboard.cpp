// Pastes arbitrary bytes as Sketch pasteboard data: the 12-byte header
// dropped, the rest decompressed with LZFSE (the import's limit), the JSON
// read and converted with its symbols and bitmaps. Any crash, assertion,
// hang or undefined behaviour is a fault: a damaged paste owes the user an
// error.
//
// Seeds: with FUZZ_SKETCH_PASTEBOARD_SEEDS naming a folder, the harness first
// writes payloads made from the tests' fixtures into it.

#include "KesFuzzHarness.h"
#include "platform/compression/KesCompressionStream.h"
#include "sketch/CBHCompressKit.h"
#include "sketch/SketchImporter.h"

#include "KesTestSketchFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdint>
#include <cstdlib>

namespace {

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    SketchJSON box = sketchShape("rectangle", "R", "Card", sketchRect(30, 40, 100, 50));
    box["style"] = sketchStyleWith({sketchFill(0, 1, 0)});
    SketchJSON bitmap = sketchBitmap("B", sketchFileReference("images/a.png", "iVBORw0KGgo="));
    bitmap["style"] = sketchStyle();
    SketchJSON second = sketchBitmap("B2", sketchFileReference("images/a.png"));
    second["style"] = sketchStyle();
    const SketchJSON local = sketchSymbolMaster("LOCAL", "Local", {sketchTextLayer("T", "Label"), sketchSymbolInstance("N", "LIB")});
    const SketchJSON library = sketchSymbolMaster("LIB", "Library", {box});
    const SketchJSON json = sketchPasteboard(
        {sketchArtboard("A1", "Home", sketchRect(100, 200, 375, 667), {sketchSymbolInstance("I", "LOCAL", sketchRect(0, 0, 100, 40),
                                                                                            {sketchOverrideValue("T_stringValue", "Buy")})}),
         box, bitmap, second, sketchSymbolInstance("I2", "LIB")},
        {local}, {sketchForeignSymbol(library)}, {sketchSharedStyle("S", sketchStyleWith({sketchFill(1, 0, 0)}))});
    const struct {
        const char *name;
        KesLZFSEBlockKind kind;
    } kinds[] = {{"stored", KesLZFSEBlockKind::Stored}, {"lzvn", KesLZFSEBlockKind::LZVN}, {"fse", KesLZFSEBlockKind::FSE}};
    for (const auto &k : kinds) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(k.name)));
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.write(QByteArray(12, '\0') + KesLZFSEEncode(sketchText(json), k.kind));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    KesFuzzInstallQuietLogAndAbortingAssertions();
    if (const char *folder = std::getenv("FUZZ_SKETCH_PASTEBOARD_SEEDS")) writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 12) return 0;
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> json = decompressUsingLZFSE(payload.mid(12));
    if (!json) return 0;
    KesSceneArray scenes;
    KesLayerArray layers;
    long pasteboardVersion = 0, modelVersion = 0;
    QStringList warnings;
    SketchErrorPtr error;
    SketchImporter::getScenes(&scenes, &layers, &pasteboardVersion, &modelVersion, &warnings, &error, *json);
    return 0;
}
