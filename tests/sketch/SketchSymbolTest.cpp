// Symbol masters, instances and overrides: what an instance shows, which
// overrides reach which copies, the records' rules, and instances that
// contain themselves or expand without end.

#include "sketch/SketchForeignSymbol.h"
#include "sketch/SketchOverrideValue.h"
#include "sketch/SketchSymbolInstance.h"
#include "sketch/SketchSymbolMaster.h"

#include "model/KesScene.h"
#include "styles/KesText.h"
#include "platform/core/NSScalars.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"

#include <chrono>

namespace {

// The one id serves as both the layer's identifier and its name, so tests can look for it in the
// converted layers' names. The fill is plain green, which keeps the box apart from the red
// background used in the fill test.
SketchJSON symbolBox(const std::string &id, SketchJSON frame = sketchRect(0, 0, 10, 10))
{
    SketchJSON shape = sketchShape("rectangle", id, id, std::move(frame));
    shape["style"] = sketchStyleWith({sketchFill(0, 1, 0)});
    return shape;
}

// Takes the layer by value and returns the changed copy, so a JSON shared between cases stays
// visible for the others.
SketchJSON hiddenLayer(SketchJSON layer)
{
    layer["isVisible"] = false;
    return layer;
}

// Replaces the master's whole overrideProperties list with one entry that forbids the named
// override. The name is a layer id and a property joined by an underscore, as in "T_stringValue".
// Working on a copy lets the same label master appear locked in one case and open in the next.
SketchJSON lockedName(SketchJSON master, const std::string &name)
{
    master["overrideProperties"] = {{{"_class", "MSImmutableOverrideProperty"}, {"canOverride", false}, {"overrideName", name}}};
    return master;
}

// An importer that knows the masters.
void addSymbolMasters(SketchImporter &importer, const std::vector<SketchJSON> &masters)
{
    // The map is filled completely before the importer gets it, so masters may refer to each other
    // in any order, even in a circle. The function returns void because ASSERT_TRUE needs that; a
    // failed assertion leaves this helper only, not the test that called it.
    QHash<QString, SketchSymbolMasterPtr> map;
    for (const auto &json : masters) {
        SketchErrorPtr error;
        // The cast yields null both when parsing fails and when the JSON makes a layer of another
        // type. Only the first case need set an error, hence the check for one before its text is
        // read.
        auto master = std::dynamic_pointer_cast<SketchSymbolMaster>(SketchLayer::newWithJSON(sketchTree(json), importer, &error));
        ASSERT_TRUE(master) << (error ? error->info().toStdString() : "");
        map.insert(master->symbolID, master);
    }
    importer.setSymbolForID(map);
}

// Searches depth first and returns the first text found. A layer with a text answers at once, even
// with an empty string, and its sublayers are not visited; an empty answer from one sublayer only
// moves the search on to the next.
QString symbolTextOf(const KesLayerPtr &layer)
{
    if (layer->text()) return layer->text()->stringInContext(nullptr);
    for (const auto &sublayer : layer->sublayers())
        if (QString text = symbolTextOf(sublayer); !text.isEmpty()) return text;
    return {};
}

// Lists one level only, in layer order. Names deeper down need a second call on the sublayers, as
// the check after the table does.
QStringList symbolNamesOf(const KesLayerArray &layers)
{
    QStringList names;
    for (const auto &layer : layers) names << layer->name();
    return names;
}

TEST(SketchSymbols, WhatAnInstanceShows)
{
    KesLogCapture quiet;
    const SketchJSON title = sketchTextLayer("T", "Master text");
    const SketchJSON button = sketchSymbolMaster("B", "Button", {symbolBox("Visible"), hiddenLayer(symbolBox("Hidden"))});
    const SketchJSON empty = sketchSymbolMaster("E", "Empty", {hiddenLayer(symbolBox("Hidden"))});
    const SketchJSON label = sketchSymbolMaster("L", "Label", {title});
    const SketchJSON other = sketchSymbolMaster("O", "Other", {symbolBox("Other layer")});
    // The nested instance carries its own override for the text layer T inside Label. That gives
    // three candidate strings, "Master text", "Inner text" and an outer one, so the result tells
    // which level won.
    const SketchJSON inner = sketchSymbolMaster("IN", "Inner", {sketchSymbolInstance("NESTED", "L", sketchRect(0, 0, 100, 40),
                                                                                    {sketchOverrideValue("T_stringValue", "Inner text")})});
    // The same nesting without an override of its own. Compared with the master above, it shows
    // that an outer value reaches T only when the nested instance already overrides that name.
    const SketchJSON innerNoOverride = sketchSymbolMaster("IN2", "Inner2", {sketchSymbolInstance("NESTED2", "L")});
    // Each row gives the instance, the masters the importer knows and the number of top-level
    // layers expected. An empty sublayerNames or a null text means that the row makes no claim
    // about it, and the loop skips that check.
    const struct {
        const char *name;
        SketchJSON instance;
        std::vector<SketchJSON> masters;
        std::size_t layers;
        QStringList sublayerNames;
        QString text;
    } cases[] = {
        {"one hidden layer of two", sketchSymbolInstance("I", "B"), {button}, 1, {"Visible"}, {}},
        {"all hidden", sketchSymbolInstance("I", "E"), {empty}, 0, {}, {}},
        {"a hidden instance", hiddenLayer(sketchSymbolInstance("I", "B")), {button}, 0, {}, {}},
        {"an unknown master", sketchSymbolInstance("I", "NOPE"), {button}, 0, {}, {}},
        {"a text override", sketchSymbolInstance("I", "L", sketchRect(0, 0, 100, 40), {sketchOverrideValue("T_stringValue", "Buy")}), {label}, 1, {}, "Buy"},
        {"a locked text override",
         sketchSymbolInstance("I", "L", sketchRect(0, 0, 100, 40), {sketchOverrideValue("T_stringValue", "Buy")}),
         {lockedName(label, "T_stringValue")}, 1, {}, "Master text"},
        {"the outer override of a nested one wins",
         sketchSymbolInstance("I", "IN", sketchRect(0, 0, 100, 40), {sketchOverrideValue("T_stringValue", "Outer text")}),
         {label, inner}, 1, {}, "Outer text"},
        {"without an outer override the nested one holds", sketchSymbolInstance("I", "IN"), {label, inner}, 1, {}, "Inner text"},
        {"an outer name the nested instance does not override is not handed down",
         sketchSymbolInstance("I", "IN2", sketchRect(0, 0, 100, 40), {sketchOverrideValue("T_stringValue", "Outer text")}),
         {label, innerNoOverride}, 1, {}, "Master text"},
        {"a symbol override swaps the master",
         sketchSymbolInstance("I", "IN", sketchRect(0, 0, 100, 40), {sketchOverrideValue("NESTED_symbolID", "O")}),
         {label, inner, other}, 1, {"Instance NESTED"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh importer per row keeps masters and warnings apart. Without it a warning from one
        // row would fail the emptiness check of the next, and a master left out on purpose could
        // still be known.
        SketchImporter importer;
        addSymbolMasters(importer, c.masters);
        const SketchConversion converted = sketchConvert(c.instance, importer);
        ASSERT_EQ(converted.error, nullptr);
        ASSERT_EQ(converted.layers.size(), c.layers);
        // This holds for the rows without layers too: an unknown master or a hidden instance
        // yields nothing and says nothing.
        EXPECT_TRUE(importer.warnings().isEmpty()) << importer.warnings().join("\n").toStdString();
        // Rows that expect no layer end here, because the checks below read the first element.
        if (!c.layers) continue;
        const KesLayerPtr &layer = converted.layers[0];
        // An instance becomes a single rectangle layer, and what it shows of its master hangs
        // below as sublayers.
        EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
        if (!c.sublayerNames.isEmpty()) {
            EXPECT_EQ(symbolNamesOf(layer->sublayers()), c.sublayerNames);
        }
        if (!c.text.isNull()) {
            EXPECT_EQ(symbolTextOf(layer), c.text);
        }
    }
    // The swapped master's layers are those shown.
    SketchImporter importer;
    // The table saw only the first level, where the nested layer keeps its name "Instance NESTED"
    // whichever master it uses. This looks one level further down, where the swapped-in master's
    // own layer must appear.
    addSymbolMasters(importer, {label, inner, other});
    const SketchConversion swapped =
        sketchConvert(sketchSymbolInstance("I", "IN", sketchRect(0, 0, 100, 40), {sketchOverrideValue("NESTED_symbolID", "O")}), importer);
    ASSERT_EQ(swapped.layers.size(), 1u);
    ASSERT_EQ(swapped.layers[0]->sublayers().size(), 1u);
    EXPECT_EQ(symbolNamesOf(swapped.layers[0]->sublayers()[0]->sublayers()), QStringList{"Other layer"});
}

TEST(SketchSymbols, GeometryAndFillOfTheInstanceLayer)
{
    KesLogCapture quiet;
    // Rotated by 30 degrees: placed from its centre, turned the model's way.
    {
        SketchImporter importer;
        // The frame starts at 10, 20 and measures 100 by 40, so its centre is 10 + 50 = 60 and 20
        // + 20 = 40. The size stays unrotated, and the document's 30 degrees become -30 in the
        // model.
        addSymbolMasters(importer, {sketchSymbolMaster("B", "Button", {symbolBox("R")})});
        SketchJSON instance = sketchSymbolInstance("I", "B", sketchRect(10, 20, 100, 40));
        instance["rotation"] = 30;
        instance["resizingConstraint"] = 9;
        const KesLayerPtr layer = sketchOnlyLayer(instance, importer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(60, 40));
        EXPECT_EQ(sketchSizeOf(layer->geometry()), cg::Size(100, 40));
        EXPECT_DOUBLE_EQ(sketchRotationZOf(layer->geometry()), -30);
    }
    // The master's background in the instance only when both flags say so.
    const struct {
        // The two flags go into the master's JSON, not the instance's. The last row shows that
        // asking for the background in instances does nothing when the master has none.
        bool hasBackground, inInstance;
        bool visibleFill;
    } fills[] = {{true, false, false}, {true, true, true}, {false, true, false}};
    for (const auto &f : fills) {
        SketchImporter importer;
        SketchJSON master = sketchSymbolMaster("B", "Button", {symbolBox("R")});
        master["hasBackgroundColor"] = f.hasBackground;
        master["includeBackgroundColorInInstance"] = f.inInstance;
        master["backgroundColor"] = sketchColor(1, 0, 0);
        addSymbolMasters(importer, {master});
        const KesLayerPtr layer = sketchOnlyLayer(sketchSymbolInstance("I", "B"), importer);
        ASSERT_TRUE(layer);
        if (f.visibleFill) {
            EXPECT_TRUE(layer->fill()->isVisible());
            // The colour is packed as red, green, blue, alpha, so opaque red reads ff0000ff. It is
            // read from the instance layer itself and not from the green box below it.
            EXPECT_EQ(sketchFillColor(layer->fill()), 0xff0000ffu);
        } else {
            EXPECT_FALSE(layer->fill()->isVisible());
        }
    }
}

TEST(SketchSymbols, RecordsOfMastersInstancesOverridesAndLibraries)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    // "allowsOverrides" absent: YES; overrides properties absent: none.
    SketchJSON master = sketchSymbolMaster("B", "Button", {symbolBox("R")});
    // Erasing the keys makes sure that the reader takes its defaults, whatever the helper put into
    // the master.
    master.erase("allowsOverrides");
    master.erase("overrideProperties");
    auto record = std::dynamic_pointer_cast<SketchSymbolMaster>(SketchLayer::newWithJSON(sketchTree(master), importer, &error));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->allowsOverrides);
    EXPECT_TRUE(record->overrideProperties.empty());
    // A master's normalisation changes nothing, inside it neither.
    record->tirratizeResizingConstraints();
    EXPECT_EQ(record->resizingConstraint, 63u);
    // The child is checked as well, since a master that left itself alone but passed the call on
    // to its layers would still alter them.
    EXPECT_EQ(record->layers[0]->resizingConstraint, 63u);
    // An instance's does.
    auto instance = SketchLayer::newWithJSON(sketchTree(sketchSymbolInstance("I", "B")), importer, &error);
    instance->tirratizeResizingConstraints();
    // The same call that left the master and its box at 63 brings the instance to 9, so the
    // outcome depends on the record's type.
    EXPECT_EQ(instance->resizingConstraint, 9u);

    // An override value of another type is not read: nil, and its key unprocessed.
    const auto value = SketchOverrideValue::newWithJSON(sketchTree(sketchOverrideValue("X_stringValue", 5)), importer, &error);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value, nullptr);
    // The number 5 does not make the record fail: it loads with a null value, and the only trace
    // is a warning that mentions the key.
    EXPECT_TRUE(importer.warnings().join("").contains("value")) << importer.warnings().join("\n").toStdString();
    // A value may also be an object. A file reference must arrive as its own record type, which
    // the cast below checks.
    const auto image = SketchOverrideValue::newWithJSON(sketchTree(sketchOverrideValue("X_image", sketchFileReference("images/a.png"))), importer, &error);
    ASSERT_TRUE(image);
    EXPECT_TRUE(std::dynamic_pointer_cast<const SketchFileReference>(image->value));

    // Each row starts from a valid foreign symbol and spoils one thing, so the exact message can
    // only come from that. The lambdas edit a copy on the spot and return it.
    const struct {
        const char *name;
        SketchJSON json;
        const char *info;
    } failures[] = {
        {"a foreign symbol of another class", [] { auto f = sketchForeignSymbol(sketchSymbolMaster("B", "B", {})); f["_class"] = "foreignSymbol"; return f; }(),
         "Expecting dictionary class MSImmutableForeignSymbol, got: foreignSymbol in: SketchForeignSymbol"},
        {"a foreign symbol without its master", [] { auto f = sketchForeignSymbol(sketchSymbolMaster("B", "B", {})); f.erase("symbolMaster"); return f; }(),
         "Expecting key symbolMaster in: SketchForeignSymbol"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        // The error is cleared first, so that one left by an earlier call cannot satisfy the
        // assertion below.
        error = nullptr;
        EXPECT_EQ(SketchForeignSymbol::newWithJSON(sketchTree(f.json), importer, &error), nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), SketchErrorKind_Format);
        EXPECT_EQ(error->info(), f.info);
    }
    error = nullptr;
    const auto foreign = SketchForeignSymbol::newWithJSON(sketchTree(sketchForeignSymbol(sketchSymbolMaster("B", "Library button", {}))), importer, &error);
    ASSERT_TRUE(foreign) << error->info().toStdString();
    EXPECT_EQ(foreign->symbolMaster->name, "Library button");
    EXPECT_FALSE(foreign->symbolPrivate);
    // A null originalMaster is accepted in a record that loads, while a missing symbolMaster fails
    // the record, as the table above shows.
    EXPECT_EQ(foreign->originalMaster, nullptr);
}

TEST(SketchSymbols, AMasterContainingItselfIsLeftOutWithOneWarning)
{
    KesLogCapture quiet;
    // In the third row the masters alone form no circle: A holds SWAP, which shows C. Only the
    // outer override turns SWAP into an instance of A, so the check has to look at the master in
    // effect after overrides and not at the one written in the document.
    const struct {
        const char *name;
        std::vector<SketchJSON> masters;
        SketchJSON instance;
    } cases[] = {
        {"directly", {sketchSymbolMaster("A", "Loop", {symbolBox("R"), sketchSymbolInstance("SELF", "A")})}, sketchSymbolInstance("I", "A")},
        {"through another master",
         {sketchSymbolMaster("A", "Loop", {symbolBox("R"), sketchSymbolInstance("TOB", "B")}), sketchSymbolMaster("B", "Back", {sketchSymbolInstance("TOA", "A")})},
         sketchSymbolInstance("I", "A")},
        {"through an override",
         {sketchSymbolMaster("A", "Loop", {symbolBox("R"), sketchSymbolInstance("SWAP", "C")}), sketchSymbolMaster("C", "Plain", {symbolBox("C")})},
         sketchSymbolInstance("I", "A", sketchRect(0, 0, 100, 40), {sketchOverrideValue("SWAP_symbolID", "A")})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SketchImporter importer;
        addSymbolMasters(importer, c.masters);
        const SketchConversion converted = sketchConvert(c.instance, importer);
        ASSERT_EQ(converted.error, nullptr);
        // The outer instance survives; only the copy that would start the circle again is dropped,
        // and the conversion reports no error.
        ASSERT_EQ(converted.layers.size(), 1u);
        // Comparing the whole list proves that there is exactly one warning. It names the master
        // that is entered twice: on the way A, B, A that is "Loop", not "Back".
        EXPECT_EQ(importer.warnings(), QStringList{"Symbol “Loop” contains itself; the inner instance is left out."});
    }
}

TEST(SketchSymbols, NestingAndExpansionAreBounded)
{
    KesLogCapture quiet;
    // 65 masters, each holding an instance of the next.
    {
        // S0 to S63 each hold an instance of the next master, and S64 holds the leaf box. Starting
        // at S0, TOP and I0 to I63 make 65 nested instances, one over the limit. No master repeats
        // on the way, so the circle check does not step in.
        std::vector<SketchJSON> masters;
        for (int i = 0; i < 65; ++i)
            masters.push_back(sketchSymbolMaster("S" + std::to_string(i), "Level " + std::to_string(i),
                                                 {i == 64 ? symbolBox("Leaf") : sketchSymbolInstance("I" + std::to_string(i), "S" + std::to_string(i + 1))}));
        SketchImporter importer;
        addSymbolMasters(importer, masters);
        const SketchConversion converted = sketchConvert(sketchSymbolInstance("TOP", "S0"), importer);
        // Going over the limit fails the whole conversion and returns no partial layers, unlike a
        // circle, which costs a warning and the inner copy.
        EXPECT_TRUE(converted.layers.empty());
        ASSERT_TRUE(converted.error);
        EXPECT_EQ(converted.error->kind(), SketchErrorKind_Format);
        EXPECT_EQ(converted.error->info(), "Symbol instances are nested more than 64 deep.");
        // 64 levels are fine.
        SketchImporter shallow;
        // The same masters serve again, but entry is at S1: TOP and I1 to I63 make 64 nested
        // instances, exactly the limit.
        addSymbolMasters(shallow, masters);
        EXPECT_EQ(sketchConvert(sketchSymbolInstance("TOP", "S1"), shallow).error, nullptr);
    }
    // Ten instances of a master holding ten, ten levels deep: 10^10 copies.
    {
        // The input is small, 10 masters with 10 children each, and the nesting of 10 stays far
        // below 64. Only a limit on the number of layers produced can stop this one.
        std::vector<SketchJSON> masters;
        for (int level = 0; level < 10; ++level) {
            std::vector<SketchJSON> children;
            for (int i = 0; i < 10; ++i)
                children.push_back(level == 9 ? symbolBox("Leaf" + std::to_string(i)) : sketchSymbolInstance("I" + std::to_string(i), "S" + std::to_string(level + 1)));
            masters.push_back(sketchSymbolMaster("S" + std::to_string(level), "Level " + std::to_string(level), children));
        }
        SketchImporter importer;
        addSymbolMasters(importer, masters);
        // The clock starts after the masters are parsed, so it times the conversion alone. The
        // generous minute tells an expansion that stops at its limit from one that tries to build
        // all the copies.
        const auto start = std::chrono::steady_clock::now();
        const SketchConversion converted = sketchConvert(sketchSymbolInstance("TOP", "S0"), importer);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_TRUE(converted.layers.empty());
        ASSERT_TRUE(converted.error);
        EXPECT_EQ(converted.error->info(), "Sketch document expands into more than 250,000 layers.");
    }
}

} // namespace
