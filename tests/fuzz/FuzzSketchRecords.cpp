// Reads arbitrary bytes as the parts of a Sketch document, as an import reads
// a file the user picks: the first byte chooses what the rest is (meta.json,
// document.json, a page, a style, a layer record of any class the dispatch
// reads with its conversion and resizing constraints (artboards into scenes,
// masters and their instances, bitmaps), or the bytes of a whole zip
// archive, read and imported into scenes),
// the rest is read through the records. Any crash, assertion, hang or
// undefined behaviour is a fault: a damaged document owes the user an error.
//
// Seeds: with FUZZ_SKETCH_RECORDS_SEEDS naming a folder, the harness first
// writes one seed of each kind into it, made from the tests' fixtures.

#include "KesFuzzHarness.h"
#include "platform/archive/KesZipArchive.h"
#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"
#include "sketch/SketchArtboard.h"
#include "sketch/SketchDocument.h"
#include "sketch/SketchSymbolMaster.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchPage.h"
#include "sketch/SketchStyle.h"

#include "KesTestSketchFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Links a seed writer and a fuzz target through one leading byte: the writer puts a Kind in front
// of each payload, and the target takes that byte modulo KindCount to choose a reader. Zip bytes
// go straight to the importer, while the other kinds are first parsed as JSON and then turned into
// records, some of which are also converted. One importer per input carries the style and symbol
// maps, which must be set before the conversions that look things up in them. The enumerators'
// order is part of the corpus format, so reordering or inserting one changes what existing inputs
// mean.
enum Kind : std::uint8_t { Meta, Document, Page, Style, Layer, Archive, KindCount };

// The kind survives the target's remainder unchanged because it is below KindCount: Layer is
// written as 4, and 4 % 6 is 4. WriteOnly truncates, so a second run replaces the seed of that
// name, and a file that cannot be opened ends the process.
void writeSeed(const QString &folder, const char *name, Kind kind, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(QByteArray(1, char(kind)) + bytes);
}

// Builds from small parts to large ones, reusing the same style, group and document so that later
// seeds nest what earlier ones hold alone. The seeds are written along the way, so a part must be
// complete before the seed or the parent that copies it.
void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    SketchJSON style = sketchStyle();
    style["fills"] = {{{"_class", "fill"}, {"color", sketchColor()}, {"fillType", 1}, {"isEnabled", true}, {"noiseIndex", 0}, {"noiseIntensity", 0},
                       {"patternFillType", 0}, {"patternTileScale", 1},
                       {"gradient", {{"_class", "gradient"}, {"elipseLength", 0.5}, {"from", "{0.5, 0}"}, {"gradientType", 2},
                                     {"stops", {{{"_class", "gradientStop"}, {"color", sketchColor()}, {"position", 0.3}}}}, {"to", "{0.5, 1}"}}}}};
    style["borders"] = {{{"_class", "border"}, {"color", sketchColor()}, {"fillType", 0}, {"isEnabled", true}, {"position", 1}, {"thickness", 2}}};
    style["borderOptions"] = {{"_class", "borderOptions"}, {"dashPattern", {4, 2}}, {"isEnabled", true}, {"lineCapStyle", 1}, {"lineJoinStyle", 2}};
    style["shadows"] = {{{"_class", "shadow"}, {"color", sketchColor()}, {"blurRadius", 8}, {"contextSettings", sketchContextSettings()},
                         {"isEnabled", true}, {"offsetX", 1}, {"offsetY", 2}, {"spread", 1}}};
    style["blur"] = {{"_class", "blur"}, {"center", "{0.5, 0.5}"}, {"isEnabled", true}, {"motionAngle", 0}, {"radius", 10}, {"type", 3}};
    style["contextSettings"] = sketchContextSettings(1, 0.5);
    SketchJSON layer = sketchShape("rectangle", "R", "Card", sketchRect(10, 20, 30, 40), sketchCornerPoints(4, 0, 4, 0));
    layer["style"] = style;
    layer["resizingConstraint"] = 45;
    layer["rotation"] = 30;
    // The local shared style and the foreign one are both made with "A", so the document seed
    // covers the same name arriving from two places.
    const SketchJSON document = sketchDocument({sketchSharedStyle("A", style)}, {sketchForeignLayerStyle(sketchSharedStyle("A"))});
    writeSeed(folder, "meta", Meta, sketchText(sketchMeta({"P1", "P2"})));
    writeSeed(folder, "document", Document, sketchText(document));
    writeSeed(folder, "page", Page, sketchText(sketchPage("P1")));
    writeSeed(folder, "style", Style, sketchText(style));
    writeSeed(folder, "layer", Layer, sketchText(layer));
    // One of each class the layer dispatch converts.
    SketchJSON hole = sketchShape("rectangle", "B", "B", sketchRect(5, 5, 10, 10));
    hole["booleanOperation"] = 3;
    SketchJSON shapeGroup = sketchGroupLayer("SG", "SG", {sketchShape("oval", "A", "A"), hole}, sketchRect(0, 0, 40, 40), "shapeGroup");
    shapeGroup["style"] = style;
    SketchJSON text = sketchTextLayer("T", "Hello", sketchRect(0, 0, 40, 20));
    text["style"] = sketchStyle();
    text["style"]["textStyle"] = sketchTextStyle();
    text["rotation"] = 10;
    SketchJSON hotspot = sketchLayer("MSImmutableHotspotLayer", "H", "H");
    hotspot["flow"] = {{"_class", "MSImmutableFlowConnection"}, {"animationType", 0}};
    SketchJSON slice = sketchLayer("slice", "S", "S");
    slice["backgroundColor"] = sketchColor();
    slice["hasBackgroundColor"] = true;
    SketchJSON pinned = sketchShape("star", "St", "St");
    pinned["resizingConstraint"] = 12;
    const SketchJSON group = sketchGroupLayer("G", "G", {shapeGroup, text, hotspot, slice, pinned, sketchShape("triangle", "Tr", "Tr"),
                                                         sketchShape("polygon", "P", "P"), sketchShape("shapePath", "SP", "SP")});
    writeSeed(folder, "group", Layer, sketchText(group));
    // Artboards, masters, instances with overrides and bitmaps, and a whole
    // document of them converted into scenes.
    SketchJSON master = sketchSymbolMaster("M", "Button", {sketchTextLayer("T", "Label"), sketchSymbolInstance("NEST", "M2")});
    SketchJSON inner = sketchSymbolMaster("M2", "Icon", {sketchShape("oval", "O", "O")});
    // The override names join a layer's name in the master to a property: T_stringValue aims at
    // the text layer T, and NEST_symbolID at the nested instance NEST.
    SketchJSON instance = sketchSymbolInstance("I", "M", sketchRect(10, 10, 100, 40),
                                               {sketchOverrideValue("T_stringValue", "Buy"), sketchOverrideValue("NEST_symbolID", "M2")});
    instance["rotation"] = 15;
    SketchJSON bitmap = sketchBitmap("B", sketchFileReference("images/a.png", "iVBORw0KGgo="));
    bitmap["style"] = style;
    const SketchJSON artboard = sketchArtboard("A", "Home", sketchRect(100, 200, 375, 667), {instance, bitmap, group});
    writeSeed(folder, "artboard", Layer, sketchText(artboard));
    writeSeed(folder, "master", Layer, sketchText(master));
    // A copy, since document is const and its own seed has no foreign symbol. M2 is on neither
    // page of the archive, so the nested instance in M can find it only among the foreign symbols.
    SketchJSON withLibrary = document;
    withLibrary["foreignSymbols"] = {sketchForeignSymbol(inner)};
    // The instance is on P1 and its master M on P2, so expanding it needs symbols gathered across
    // pages. The loose rectangle starts at x 3000, well past the artboard's right edge at 100 +
    // 375 = 475, which gives the page a layer outside any artboard.
    writeSeed(folder, "archive", Archive,
              sketchArchive(sketchMeta({"P1", "P2"}), withLibrary,
                            {{"P1", sketchPage("P1", {artboard, sketchShape("rectangle", "L", "Loose", sketchRect(3000, 0, 100, 50))})},
                             {"P2", sketchPage("P2", {master})}},
                            {{"images/a.png", QByteArray("\x89PNG")}}));
}

// Accepts null because a style that fails to read is passed here directly. The results are
// dropped, as only running the conversions matters.
void convert(const SketchStylePtr &style, SketchImporter &importer)
{
    if (!style) return;
    style->KesFillsWithImporter(importer);
    style->KesStrokesWithImporter(importer);
    style->outerKesShadowContainersWithImporter(importer);
    style->KesBlurWithImporter(importer);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Comes before the seeds, so that building them already runs under the harness's log and
    // assertion handling.
    KesFuzzInstallQuietLogAndAbortingAssertions();
    if (const char *folder = std::getenv("FUZZ_SKETCH_RECORDS_SEEDS")) writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without this check data[0] would read past the input and size - 1 would wrap around.
    if (size == 0) return 0;
    // The remainder gives every byte value a kind, so a mutated first byte is never wasted: 4, 10
    // and 16 all choose Layer.
    const Kind kind = Kind(data[0] % KindCount);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Made afresh for each input, so maps set by one input cannot change how the next behaves and
    // a failure can be reproduced from its input alone.
    SketchImporter importer;
    SketchErrorPtr error;
    if (kind == Archive) {
        long version = 0;
        const SketchFilePtr file = SketchImporter::sketchFileFromData(bytes, &version, importer, &error);
        if (file) {
            // The map goes in before the loop, so each style is converted by an importer that
            // already knows the whole set.
            importer.setStyleForID(file->styleForID);
            for (const auto &style : file->styleForID) convert(style, importer);
        }
        // And the whole import, pages into scenes.
        QStringList warnings;
        SketchErrorPtr importError;
        // Starts again from the raw bytes, with an error of its own, and runs even if the read
        // above gave no file.
        SketchImporter::scenesFromData(bytes, &version, &warnings, &importError);
        return 0;
    }
    const KesObjectPtr json = KesJSONTextReader::read(bytes).tree;
    if (!json) return 0;
    switch (kind) {
    case Meta: SketchFile::newWithJSON(json, importer, &error); break;
    case Document: SketchDocument::newWithJSON(json, importer, &error); break;
    case Page:
        // Goes through the general layer reader, so the JSON need not be a page to get this far.
        if (const SketchLayerPtr page = SketchLayer::newWithJSON(json, importer, &error)) page->tirratizeResizingConstraints();
        break;
    case Style: convert(SketchStyle::newWithJSON(json, importer, &error), importer); break;
    case Layer: {
        const SketchLayerPtr record = SketchLayer::newWithJSON(json, importer, &error);
        if (!record) break;
        record->tirratizeResizingConstraints();
        // A master is its own master, so that instances of it expand.
        if (const auto master = std::dynamic_pointer_cast<SketchSymbolMaster>(record)) importer.setSymbolForID({{master->symbolID, master}});
        // Converts the same record three times, with both parent sides zero, only the width zero,
        // and neither, since a zero side is where scaling by the parent's size could break down.
        for (const cg::Size parent : {cg::Size(0, 0), cg::Size(0, 100), cg::Size(320, 480)})
            record->KesLayersMaybeRenderedBySketchWithOffset({5, 5}, QStringLiteral("Scene"), parent, {}, importer, &error);
        if (const auto artboard = std::dynamic_pointer_cast<SketchArtboard>(record)) artboard->KesSceneWithOffset({0, 0}, importer, &error);
        break;
    }
    // Archive has already returned, and the remainder cannot yield KindCount.
    default: break;
    }
    return 0;
}
