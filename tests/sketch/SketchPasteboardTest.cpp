// Sketch pasteboard JSON: versions, the keys it must carry, shared styles,
// embedded pictures and the masters of the copied instances.

#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"

#include "model/KesScene.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

namespace {

// Pastes Sketch JSON through SketchImporter::getScenes and checks what comes back. The struct
// gathers the outputs of that one call, and the pasteSketch overloads fill it from raw bytes or
// from a JSON value. Artboards arrive as scenes and other top layers as loose layers, while
// masters, foreign symbols and shared styles go in as lists of their own for the pasted layers to
// refer to. Tests look at the error first, because a refused paste leaves both arrays empty.
struct PastedSketch {
    KesSceneArray scenes;
    KesLayerArray layers;
    // Starts at -2, which no case expects, so a -1 after a refusal is known to have been written
    // by the importer.
    long pasteboardVersion = -2, modelVersion = -2;
    QStringList warnings;
    SketchErrorPtr error;
};

PastedSketch pasteSketch(const QByteArray &json)
{
    PastedSketch p;
    SketchImporter::getScenes(&p.scenes, &p.layers, &p.pasteboardVersion, &p.modelVersion, &p.warnings, &p.error, json);
    return p;
}
// Goes through text, so that a JSON value takes the same way through the parser as real pasteboard
// bytes. The other overload is there for text that is no JSON at all.
PastedSketch pasteSketch(const SketchJSON &json) { return pasteSketch(sketchText(json)); }

// The ID serves as the name too, which is how tests recognise the layer afterwards. The single
// green fill makes it a shape with something to paint.
SketchJSON pastedRectangle(const std::string &id, SketchJSON frame)
{
    SketchJSON shape = sketchShape("rectangle", id, id, std::move(frame));
    shape["style"] = sketchStyleWith({sketchFill(0, 1, 0)});
    return shape;
}

QByteArray pastedPNG()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    // Writes straight into bytes, which is declared first and so outlives the buffer.
    QBuffer buffer(&bytes);
    // Saving needs a device already open for writing; otherwise bytes would stay empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(SketchPasteboard, ArtboardsBecomeScenesWhereTheyWereAndOtherLayersComeLoose)
{
    KesLogCapture quiet;
    const PastedSketch p = pasteSketch(sketchPasteboard({sketchArtboard("A1", "Home", sketchRect(100, 200, 375, 667)),
                                                         sketchArtboard("A2", "Settings", sketchRect(1500, 200, 375, 667)),
                                                         pastedRectangle("R", sketchRect(30, 40, 100, 50))}));
    // The streamed text is evaluated only when the check fails, so the null error of a good paste
    // is not dereferenced.
    ASSERT_EQ(p.error, nullptr) << p.error->info().toStdString();
    ASSERT_EQ(p.scenes.size(), 2u);
    EXPECT_EQ(p.scenes[0]->frameWithoutContext(), cg::Rect(100, 200, 375, 667));
    EXPECT_EQ(p.scenes[1]->frameWithoutContext(), cg::Rect(1500, 200, 375, 667));
    ASSERT_EQ(p.layers.size(), 1u);
    EXPECT_EQ(p.layers[0]->name(), "R");
    // The loose layer keeps its frame's origin; the artboards pasted beside it do not move it.
    EXPECT_EQ(sketchPositionOf(p.layers[0]->geometry()), cg::Point(30, 40));
    // 7 is the one version accepted between the refused 6 and 8 of the next test.
    EXPECT_EQ(p.pasteboardVersion, 7);
    EXPECT_EQ(p.modelVersion, 136);
    EXPECT_TRUE(p.warnings.isEmpty());
}

TEST(SketchPasteboard, RefusedPasteboardsWithTheirKindsAndTexts)
{
    KesLogCapture quiet;
    // Takes the fixture without layers, makes one change and turns it into text, so a case differs
    // from the fixture in one thing only.
    const auto with = [](const std::function<void(SketchJSON &)> &change) {
        SketchJSON json = sketchPasteboard({});
        change(json);
        return sketchText(json);
    };
    // The kinds fall into groups: 0 when the bytes do not parse, 2 when the JSON has the wrong
    // form, 3 for a version too old and 4 for one too new.
    const struct {
        const char *name;
        QByteArray json;
        long kind;
        const char *info; // empty: not checked
        // Shows how far reading got. It stays -1 when the version itself could not be read, as
        // with the text "7", but is 6 or 8 when the number was read and then refused. It is 7 for
        // a missing position or bad layers, so the version has to be read before them.
        long pasteboardVersion;
    } cases[] = {
        {"no JSON", "{not json", 0, "", -1},
        {"nothing", QByteArray(), 0, "", -1},
        {"not an object", "[1]", 2, "Expecting dictionary, got: (\n    1\n) in: SketchPasteboard", -1},
        {"too old", with([](SketchJSON &j) { j["pasteboardVersion"] = 6; }), 3, "Cannot import Sketch pasteboard because Sketch is too old.", 6},
        {"too new", with([](SketchJSON &j) { j["pasteboardVersion"] = 8; }), 4,
         "Cannot import Sketch pasteboard because Sketch is too new. Please make sure you have the most up-to-date version of Tirra and try importing it "
         "again.",
         8},
        {"a version of text", with([](SketchJSON &j) { j["pasteboardVersion"] = "7"; }), 2,
         "Expecting number for key: pasteboardVersion, got: 7 in: SketchPasteboard", -1},
        {"no position", with([](SketchJSON &j) { j.erase("position"); }), 2, "Expecting ignored key: position, not found in: SketchPasteboard", 7},
        {"layers a number", with([](SketchJSON &j) { j["layers"] = 3; }), 2, "Expecting array for key: layers, got: 3 in: SketchPasteboard", 7},
        {"a shared style of a wrong class", with([](SketchJSON &j) { j["sharedStyles"] = {{{"_class", "style"}}}; }), 2, "", 7},
        {"a shared style that is no object", with([](SketchJSON &j) { j["sharedStyles"] = {4}; }), 2, "", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PastedSketch p = pasteSketch(c.json);
        // Ends the whole test, not just this case, because the lines below dereference the error.
        ASSERT_TRUE(p.error);
        EXPECT_EQ(p.error->kind(), c.kind);
        if (*c.info) {
            EXPECT_EQ(p.error->info(), c.info);
        }
        EXPECT_EQ(p.pasteboardVersion, c.pasteboardVersion);
        EXPECT_TRUE(p.scenes.empty());
        EXPECT_TRUE(p.layers.empty());
    }
}

TEST(SketchPasteboard, KeysOfALaterVersionAndSharedStyles)
{
    KesLogCapture quiet;
    SketchJSON json = sketchPasteboard({pastedRectangle("R", sketchRect(0, 0, 10, 10))});
    // An unknown key is no reason to refuse: the paste goes on and the key is only named in a
    // warning.
    json["extra"] = true;
    PastedSketch p = pasteSketch(json);
    ASSERT_EQ(p.error, nullptr);
    EXPECT_EQ(p.warnings, QStringList{"PARSE ERROR: Unprocessed keys in dictionary: (\n    extra\n) in: SketchPasteboard"});

    // A library style read as a foreign layer style gives its local style.
    SketchJSON styled = pastedRectangle("R", sketchRect(0, 0, 10, 10));
    styled["sharedStyleID"] = "LOCAL";
    // Drops the fill that pastedRectangle gave it, leaving the shared style ID as the only link to
    // a style.
    styled.erase("style");
    // The lists after the layers are local masters, foreign symbols and shared styles. The last
    // one mixes a foreign wrapper around "LOCAL" with a plain shared style, so both forms are read
    // in one paste.
    p = pasteSketch(sketchPasteboard({styled}, {}, {},
                                     {sketchForeignLayerStyle(sketchSharedStyle("LOCAL", sketchStyleWith({sketchFill(1, 0, 0)}))),
                                      sketchSharedStyle("OWN", sketchStyleWith({sketchFill(0, 0, 1)}))}));
    ASSERT_EQ(p.error, nullptr) << p.error->info().toStdString();
    ASSERT_EQ(p.layers.size(), 1u);
}

TEST(SketchPasteboard, EmbeddedPicturesAndSymbols)
{
    KesLogCapture quiet;
    // Two references to one path, only the first with data: both show it.
    {
        const std::string base64 = pastedPNG().toBase64().toStdString();
        SketchJSON first = sketchBitmap("B1", sketchFileReference("images/a.png", base64));
        SketchJSON second = sketchBitmap("B2", sketchFileReference("images/a.png"));
        first["style"] = second["style"] = sketchStyle();
        const PastedSketch p = pasteSketch(sketchPasteboard({first, second}));
        ASSERT_EQ(p.error, nullptr) << p.error->info().toStdString();
        ASSERT_EQ(p.layers.size(), 2u);
        for (const auto &layer : p.layers) {
            const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(layer->fill()->paint());
            // The cast gives null for any other kind of paint, so this must hold before the image
            // is looked at.
            ASSERT_TRUE(paint);
            // The second layer brought no data, so it can have its one resource only by finding
            // the first one's picture under the same path.
            EXPECT_EQ(std::dynamic_pointer_cast<const KesImage>(paint->image())->resources().size(), 1u);
        }
    }
    // A local master and a library one: instances expand, masks as pasted.
    {
        // The two masters hold rectangles of different names, "L" and "B", so the names checked at
        // the end show which master an instance was expanded from.
        SketchJSON local = sketchSymbolMaster("LOCAL", "Local", {pastedRectangle("L", sketchRect(0, 0, 10, 10))});
        SketchJSON library = sketchSymbolMaster("LIB", "Library", {pastedRectangle("B", sketchRect(0, 0, 10, 10))});
        const PastedSketch p = pasteSketch(sketchPasteboard({sketchSymbolInstance("I1", "LOCAL"), sketchSymbolInstance("I2", "LIB")}, {local},
                                                            {sketchForeignSymbol(library)}));
        ASSERT_EQ(p.error, nullptr) << p.error->info().toStdString();
        ASSERT_EQ(p.layers.size(), 2u);
        // One sublayer each, the single rectangle of the master. The checks below index into it,
        // so the count is asserted first.
        for (const auto &layer : p.layers) ASSERT_EQ(layer->sublayers().size(), 1u);
        // Mask 63 kept: a group holding such an instance needs a sized
        // container (a file's normalised 9 would give a model group).
        const PastedSketch grouped = pasteSketch(sketchPasteboard({sketchGroupLayer("G", "G", {sketchSymbolInstance("I1", "LOCAL")})}, {local}));
        ASSERT_EQ(grouped.layers.size(), 1u);
        EXPECT_EQ(grouped.layers[0]->kind(), KesLayerKind_Rectangle);
        EXPECT_EQ(p.layers[0]->sublayers()[0]->name(), "L");
        EXPECT_EQ(p.layers[1]->sublayers()[0]->name(), "B");
    }
}

} // namespace
