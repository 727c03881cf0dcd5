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

namespace {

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
    DocumentImport d;
    d.scenes = SketchImporter::scenesFromData(bytes, &d.version, &d.warnings, &d.error);
    return d;
}

const KesLayerPtr *findLayer(const KesLayerArray &layers, const QString &name)
{
    for (const auto &layer : layers) {
        if (layer->name() == name) return &layer;
        if (const KesLayerPtr *found = findLayer(layer->sublayers(), name)) return found;
    }
    return nullptr;
}

QString documentTextOf(const KesLayerPtr &layer)
{
    if (layer->text()) return layer->text()->stringInContext(nullptr);
    for (const auto &sublayer : layer->sublayers())
        if (QString text = documentTextOf(sublayer); !text.isEmpty()) return text;
    return {};
}

TEST(SketchDocumentImport, PagesLieSideBySideAndLibraryMastersWin)
{
    KesLogCapture quiet;
    const SketchJSON app = sketchPage("P1", {sketchArtboard("A", "Home", sketchRect(100, 100, 375, 667), {sketchSymbolInstance("I", "S")})});
    SketchJSON pagesMaster = sketchSymbolMaster("S", "Button", {documentBox("Page layer", sketchRect(0, 0, 10, 10))});
    SketchJSON libraryMaster = sketchSymbolMaster("S", "Button", {documentBox("Library layer", sketchRect(0, 0, 10, 10))});
    const SketchJSON symbols = sketchPage("P2", {pagesMaster});
    SketchJSON document = sketchDocument();
    document["foreignSymbols"] = {sketchForeignSymbol(libraryMaster)};
    const DocumentImport d = importDocument(sketchArchive(sketchMeta({"P1", "P2"}), document, {{"P1", app}, {"P2", symbols}}));
    ASSERT_EQ(d.error, nullptr) << d.error->info().toStdString();
    ASSERT_EQ(d.scenes.size(), 2u);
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
    // Masters: a button with a title and an icon, and two icons.
    SketchJSON title = sketchTextLayer("BT", "Button");
    const SketchJSON star = sketchSymbolMaster("STAR", "Icon/Star", {documentBox("Star shape", sketchRect(0, 0, 16, 16))}, sketchRect(0, 0, 16, 16));
    const SketchJSON heart = sketchSymbolMaster("HEART", "Icon/Heart", {documentBox("Heart shape", sketchRect(0, 0, 16, 16))}, sketchRect(0, 0, 16, 16));
    const SketchJSON button =
        sketchSymbolMaster("BUTTON", "Button", {title, sketchSymbolInstance("ICON", "STAR", sketchRect(80, 10, 16, 16))}, sketchRect(0, 0, 120, 40));
    // The artboard: shared styles, pinned layers, two instances.
    SketchJSON primary = documentBox("Primary box", sketchRect(20, 20, 100, 50));
    // A layer of a shared style carries a copy of it, as Sketch writes it.
    primary["sharedStyleID"] = "PRIMARY";
    primary["style"] = sketchStyleWith({sketchFill(1, 0, 0)});
    SketchJSON pinnedRight = documentBox("Pinned right", sketchRect(300, 100, 40, 40));
    pinnedRight["resizingConstraint"] = 36;
    SketchJSON margins = documentBox("Margins", sketchRect(10, 200, 355, 40));
    margins["resizingConstraint"] = 18;
    SketchJSON heading = sketchTextLayer("H", "Welcome", sketchRect(20, 300, 200, 30));
    heading["sharedStyleID"] = "HEADING";
    SketchJSON headingStyle = sketchStyle();
    headingStyle["textStyle"] = sketchTextStyle(sketchEncodedAttributes("Inter-Bold", 24));
    heading["style"] = headingStyle;
    heading["attributedString"]["attributes"] = {sketchStringAttribute(0, 7, sketchEncodedAttributes("Inter-Bold", 24))};
    SketchJSON buy = sketchSymbolInstance("BUY", "BUTTON", sketchRect(20, 400, 120, 40), {sketchOverrideValue("BT_stringValue", "Buy")});
    buy["name"] = "Buy button";
    SketchJSON swapped = sketchSymbolInstance("LOVE", "BUTTON", sketchRect(20, 460, 120, 40), {sketchOverrideValue("ICON_symbolID", "HEART")});
    swapped["name"] = "Love button";
    const SketchJSON home = sketchArtboard("HOME", "Home", sketchRect(0, 0, 375, 667), {primary, pinnedRight, margins, heading, buy, swapped},
                                           sketchColor(0.9, 0.9, 0.9));
    const SketchJSON document = sketchDocument({sketchSharedStyle("PRIMARY", sketchStyleWith({sketchFill(1, 0, 0)}), "Primary")}, {},
                                               {sketchSharedStyle("HEADING", headingStyle, "Heading")});
    const DocumentImport d = importDocument(
        sketchArchive(sketchMeta({"APP", "SYMBOLS"}), document, {{"APP", sketchPage("APP", {home})}, {"SYMBOLS", sketchPage("SYMBOLS", {button, star, heart})}}));
    ASSERT_EQ(d.error, nullptr) << d.error->info().toStdString();
    ASSERT_EQ(d.scenes.size(), 4u);
    EXPECT_EQ(d.scenes[0]->name(), "Home");
    EXPECT_EQ(d.scenes[1]->frameWithoutContext().origin.x, 975);
    const KesLayerArray &layers = d.scenes[0]->rootLayer()->sublayers();
    const KesLayerPtr *box = findLayer(layers, "Primary box");
    ASSERT_TRUE(box);
    EXPECT_EQ(sketchFillColor((*box)->fill()), 0xff0000ffu);
    const KesLayerPtr *welcome = findLayer(layers, "Welcome");
    ASSERT_TRUE(welcome);
    EXPECT_EQ((*welcome)->text()->fontNameInContext(nullptr), "Inter-Bold");
    const KesLayerPtr *buyLayer = findLayer(layers, "Buy button");
    ASSERT_TRUE(buyLayer);
    EXPECT_EQ(documentTextOf(*buyLayer), "Buy");
    const KesLayerPtr *loveLayer = findLayer(layers, "Love button");
    ASSERT_TRUE(loveLayer);
    EXPECT_TRUE(findLayer((*loveLayer)->sublayers(), "Heart shape"));
    EXPECT_FALSE(findLayer((*loveLayer)->sublayers(), "Star shape"));
    EXPECT_EQ(documentTextOf(*loveLayer), "Button");
    const KesLayerPtr *right = findLayer(layers, "Pinned right");
    ASSERT_TRUE(right);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredTrailing>((*right)->geometry()->axisLayoutForAxis(KesAxis_X)));
    const KesLayerPtr *fixed = findLayer(layers, "Margins");
    ASSERT_TRUE(fixed);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesAxisSizableLayout_FixedMargins>((*fixed)->geometry()->axisLayoutForAxis(KesAxis_X)));
}

} // namespace
