// Whole documents through the file entry: pages side by side, masters from
// pages and libraries, and a designer's document with shared styles,
// pinned layers and instances with overrides.

#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"

#include "geometry/KesAxisSizableLayout.h"
#include "model/KesScene.h"
#include "styles/KesText.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestSketchDesignersDocument.h"

namespace {

// Builds whole Sketch archives in memory, imports them through the importer's file entry and
// checks the scenes that come out. Fixture pages, masters and document records are packed into
// bytes, and importDocument gathers the scenes, version, warnings and error of one run. The tests
// then look up layers by name at whatever depth they lie. One test sets a page master against a
// library master of the same ID; the other runs a larger designer's document.
SketchJSON documentBox(const std::string &id, SketchJSON frame, SketchJSON fill = sketchFill(0, 1, 0))
{
    SketchJSON shape = sketchShape("rectangle", id, id, std::move(frame));
    shape["style"] = sketchStyleWith({std::move(fill)});
    return shape;
}

struct DocumentImport {
    KesSceneArray scenes;
    long version = 0;
    QStringList warnings;
    SketchErrorPtr error;
};

DocumentImport importDocument(const QByteArray &bytes)
{
    // The importer writes version, warnings and error through pointers into the same struct that
    // takes the returned scenes, so one value carries the outcome of a run.
    DocumentImport d;
    d.scenes = SketchImporter::scenesFromData(bytes, &d.version, &d.warnings, &d.error);
    return d;
}

// Depth first: a layer's own name is tested before its sublayers are searched, so the first match
// in that order wins. The result is null when no layer has the name.
const KesLayerPtr *findLayer(const KesLayerArray &layers, const QString &name)
{
    for (const auto &layer : layers) {
        if (layer->name() == name) return &layer;
        if (const KesLayerPtr *found = findLayer(layer->sublayers(), name)) return found;
    }
    return nullptr;
}

TEST(SketchDocumentImport, PagesLieSideBySideAndLibraryMastersWin)
{
    KesLogCapture quiet;
    const SketchJSON app = sketchPage("P1", {sketchArtboard("A", "Home", sketchRect(100, 100, 375, 667), {sketchSymbolInstance("I", "S")})});
    // Both masters carry the symbol ID S, which the instance on page P1 refers to. The differently
    // named boxes inside them reveal which master the instance was built from.
    SketchJSON pagesMaster = sketchSymbolMaster("S", "Button", {documentBox("Page layer", sketchRect(0, 0, 10, 10))});
    SketchJSON libraryMaster = sketchSymbolMaster("S", "Button", {documentBox("Library layer", sketchRect(0, 0, 10, 10))});
    const SketchJSON symbols = sketchPage("P2", {pagesMaster});
    SketchJSON document = sketchDocument();
    document["foreignSymbols"] = {sketchForeignSymbol(libraryMaster)};
    const DocumentImport d = importDocument(sketchArchive(sketchMeta({"P1", "P2"}), document, {{"P1", app}, {"P2", symbols}}));
    // The streamed text is evaluated only when the assertion fails, that is when the error is not
    // null, so a successful import never dereferences it.
    ASSERT_EQ(d.error, nullptr) << d.error->info().toStdString();
    ASSERT_EQ(d.scenes.size(), 2u);
    // The artboard lies at (100, 100) on its page, but its scene starts at the origin: the page's
    // contents are moved so that their bounds begin there. The second scene then starts at 375 +
    // 600 = 975.
    EXPECT_EQ(d.scenes[0]->frameWithoutContext(), cg::Rect(0, 0, 375, 667));
    // The second page starts 600 right of the first page's bounds.
    EXPECT_EQ(d.scenes[1]->frameWithoutContext(), cg::Rect(975, 0, 100, 40));
    EXPECT_EQ(d.scenes[1]->name(), "Button");
    EXPECT_TRUE(findLayer(d.scenes[0]->rootLayer()->sublayers(), "Library layer"));
    EXPECT_FALSE(findLayer(d.scenes[0]->rootLayer()->sublayers(), "Page layer"));
    EXPECT_EQ(d.version, 99);
}

TEST(SketchDocumentImport, ADesignersDocument)
{
    KesLogCapture quiet;
    const DocumentImport d = importDocument(sketchDesignersDocument());
    ASSERT_EQ(d.error, nullptr) << d.error->info().toStdString();
    ASSERT_EQ(d.scenes.size(), 4u);
    EXPECT_EQ(d.scenes[0]->name(), "Home");
    EXPECT_EQ(sketchFillColor(d.scenes[0]->rootLayer()->fill()), kSketchDesignersHomeColor);
    EXPECT_EQ(d.scenes[1]->frameWithoutContext().origin.x, 975);
    sketchExpectDesignersHome(d.scenes[0]->rootLayer()->sublayers());
}

} // namespace
