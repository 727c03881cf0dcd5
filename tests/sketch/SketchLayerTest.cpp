// The layer record: the dispatch on "_class", the common keys, and the
// conversion entry and builder, through the tests' own record class.

#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchPage.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"

#include "model/KesAnimationGroup.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSketchRecord.h"
#include "KesTestSupport.h"

namespace {

// Checks how one layer dictionary is read and turned into model layers. The dispatch tests hand a
// JSON tree to newWithJSON, which picks the class from "_class" and gives null with an error when
// it refuses. The record tests call readRecord directly on KesTestSketchRecord, which takes only
// the class "rectangle", so the common keys are checked without those of a real shape. The
// conversion tests go on from a read record to model layers. Conversions through one importer
// share its warnings, so whether a test reuses an importer is part of what it checks.
SketchLayerPtr dispatched(const SketchJSON &json, SketchImporter &importer, SketchErrorPtr *error)
{
    return SketchLayer::newWithJSON(sketchTree(json), importer, error);
}

TEST(SketchLayerDispatch, NamesEveryLayerClassAndReadsThoseBuilt)
{
    KesLogCapture quiet;
    // The comparison below goes element by element, so the order counts as well as the names. A
    // class added to the dispatch has to be added here in the same place.
    const QStringList names = {"artboard", "group", "page",    "symbolInstance", "rectangle", "text", "shapePath", "symbolMaster",
                               "shapeGroup", "bitmap", "slice", "oval",         "star",      "polygon", "triangle", "MSImmutableHotspotLayer"};
    EXPECT_EQ(SketchLayer::dispatchedClassNames(), names);
    for (const QString &name : names) {
        SketchImporter importer;
        SketchErrorPtr error;
        // The page has a fixture of its own and must be read in full. The others share one generic
        // layer that differs only in its "_class".
        const SketchLayerPtr layer = dispatched(name == "page" ? sketchPage("P") : sketchLayer(name.toStdString(), "L", "layer"), importer, &error);
        if (name == "page") {
            ASSERT_NE(std::dynamic_pointer_cast<SketchPage>(layer), nullptr);
            continue;
        }
        // Each class is read by its own record (these keys are too few for most of them).
        if (!layer) {
            // The prefix tells the two failures apart: a class the dispatch does not know, and a
            // known class whose own reader found a key missing. Only the first is wrong here.
            EXPECT_FALSE(error->info().startsWith("Unknown layer class")) << name.toStdString();
        } else {
            EXPECT_EQ(layer->jsonClassName(), name);
        }
    }
}

TEST(SketchLayerDispatch, RefusesUnknownClassesAndWhatIsNoDictionary)
{
    KesLogCapture quiet;
    SketchImporter importer;
    // The first three are dictionaries whose "_class" is unknown, absent or a number. The text
    // quotes what was found, with "(null)" for the absent key and "3" for the number. The last two
    // are an array and a bare string, and "page" as a string is refused although it is the name of
    // a class.
    const std::pair<SketchJSON, const char *> cases[] = {
        {sketchLayer("circle", "L", "c"), "Unknown layer class: circle"},
        {[] { auto l = sketchLayer("page", "L", "c"); l.erase("_class"); return l; }(), "Unknown layer class: (null)"},
        {[] { auto l = sketchLayer("page", "L", "c"); l["_class"] = 3; return l; }(), "Unknown layer class: 3"},
        {SketchJSON::array(), "Layer JSON must be a dictionary"},
        {"page", "Layer JSON must be a dictionary"},
    };
    for (const auto &[json, info] : cases) {
        // A new error for each case, so that none can pass on what an earlier one left behind.
        SketchErrorPtr error;
        EXPECT_EQ(dispatched(json, importer, &error), nullptr);
        EXPECT_EQ(error->kind(), SketchErrorKind_Format);
        EXPECT_EQ(error->info(), QString::fromUtf8(info));
    }
}

TEST(SketchLayerRecord, ReadsTheCommonKeysWithTheirDefaults)
{
    SketchImporter importer;
    SketchErrorPtr error;
    // Four different numbers, so that a swapped origin, width or height would show.
    SketchJSON json = sketchLayer("rectangle", "R1", "Card", sketchRect(10, 20, 30, 40));
    json["userInfo"] = {{"note", "kept"}};
    json["rotation"] = 12.5;
    KesTestSketchRecord record;
    ASSERT_TRUE(SketchLayer::readRecord(record, sketchTree(json), importer, &error));
    EXPECT_EQ(record.objectID, "R1");
    EXPECT_EQ(record.name, "Card");
    EXPECT_EQ(record.frame->CGRect(), cg::Rect(10, 20, 30, 40));
    // -1 stands for no operation given. It must stay apart from 0, which is the union when a shape
    // group joins its children.
    EXPECT_EQ(record.booleanOperation, -1);
    EXPECT_EQ(record.clippingMaskMode, 0);
    EXPECT_FALSE(record.hasClippingMask);
    // A null string, not merely an empty one: no shared style was named.
    EXPECT_TRUE(record.sharedStyleID.isNull());
    EXPECT_EQ(record.style, nullptr);
    EXPECT_EQ(record.rotation, 12.5);
    EXPECT_EQ(record.resizingConstraint, 63u);
    EXPECT_EQ(KesDescribe(record.userInfo->objectForKey(QStringLiteral("note"))), "kept");
    // A key the reader does not claim leaves a parse warning, so an empty list also shows that
    // userInfo and rotation were taken.
    EXPECT_TRUE(importer.warnings().isEmpty());
    // A second record, since the first already holds a userInfo. Without the key the record gets
    // an empty dictionary, not a null pointer, and callers can look things up in it unchecked.
    KesTestSketchRecord plain;
    ASSERT_TRUE(SketchLayer::readRecord(plain, sketchTree(sketchLayer("rectangle", "R2", "Plain")), importer, &error));
    EXPECT_TRUE(plain.userInfo->isEmpty());
}

TEST(SketchLayerRecord, WarnsOfUnreadKeysAndFailsWithoutRequiredOnes)
{
    KesLogCapture quiet;
    {
        SketchImporter importer;
        SketchErrorPtr error;
        SketchJSON json = sketchLayer("rectangle", "R1", "Card");
        // An unknown key does not stop the read; it is only reported. That warning names the class
        // as JSON does, "rectangle", while the errors below name the record, "SketchTestRecord".
        json["extra"] = 1;
        KesTestSketchRecord record;
        ASSERT_TRUE(SketchLayer::readRecord(record, sketchTree(json), importer, &error));
        EXPECT_EQ(importer.warnings(), QStringList{"PARSE ERROR: Class \"rectangle\" has these unprocessed keys in dictionary: (\n    extra\n)"});
    }
    // The values of these keys are not used, yet the keys must be there: a missing one fails the
    // read instead of giving a warning.
    for (const char *key : {"exportOptions", "layerListExpandedType"}) {
        SketchImporter importer;
        SketchErrorPtr error;
        SketchJSON json = sketchLayer("rectangle", "R1", "Card");
        json.erase(key);
        KesTestSketchRecord record;
        EXPECT_FALSE(SketchLayer::readRecord(record, sketchTree(json), importer, &error));
        EXPECT_EQ(error->info(), QStringLiteral("Expecting ignored key: %1, not found in: SketchTestRecord").arg(key));
    }
    SketchImporter importer;
    SketchErrorPtr error;
    KesTestSketchRecord record;
    // Calling readRecord directly goes round the dispatch, so the record itself must refuse
    // "oval", a class the dispatch does know.
    EXPECT_FALSE(SketchLayer::readRecord(record, sketchTree(sketchLayer("oval", "R1", "Card")), importer, &error));
    EXPECT_EQ(error->info(), "Expecting dictionary class rectangle, got: oval in: SketchTestRecord");
}

// Converts a record of the tests' class read from the layer JSON.
KesLayerArray convert(const SketchJSON &json, SketchImporter &importer, const QString &scene = "Scene")
{
    SketchErrorPtr error;
    KesTestSketchRecord record;
    // An ASSERT would not compile in a function that returns a value, so a failed read is noted
    // and the conversion still runs.
    EXPECT_TRUE(SketchLayer::readRecord(record, sketchTree(json), importer, &error));
    return record.KesLayersMaybeRenderedBySketchWithOffset({0, 0}, scene, {0, 0}, {}, importer, &error);
}

TEST(SketchLayerConversion, LeavesOutNamesEndingInSkipInAnyCase)
{
    SketchImporter importer;
    // The bare name "skip" counts as ending in it too. The names on the next line hold the letters
    // only at their start, or not at all, and are kept.
    for (const char *name : {"Logo skip", "LOGO SKIP", "logo sKiP", "skip"}) EXPECT_TRUE(convert(sketchLayer("rectangle", "R", name), importer).empty()) << name;
    for (const char *name : {"skipper", "Skip me", "Logo"}) EXPECT_EQ(convert(sketchLayer("rectangle", "R", name), importer).size(), 1u) << name;
}

TEST(SketchLayerConversion, BuildsOneModelLayerOfTheRecord)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchJSON json = sketchLayer("rectangle", "R", "Card");
    json["hasClippingMask"] = true;
    json["isVisible"] = false;
    json["isLocked"] = true;
    // The style has to be set before its context settings, since assigning it afterwards would
    // throw them away. Their second argument, 0.4, comes back below as the layer's opacity.
    json["style"] = sketchStyle();
    json["style"]["contextSettings"] = sketchContextSettings(0, 0.4);
    const KesLayerArray first = convert(json, importer);
    ASSERT_EQ(first.size(), 1u);
    // Refers into the array held by first, which outlives the later conversions.
    const KesLayerPtr &layer = first[0];
    EXPECT_EQ(layer->name(), "Card");
    EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
    EXPECT_TRUE(layer->isMask());
    EXPECT_FALSE(layer->isClipping());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(layer->isLocked());
    EXPECT_NEAR(sketchValue(layer->opacity()), 0.4, 1e-12);
    EXPECT_EQ(layer->animationGroup()->buildKind(), KesBuildKind_None);
    EXPECT_TRUE(layer->sublayers().empty());
    EXPECT_TRUE(importer.warnings().isEmpty());

    // The same name again in the scene, and in another scene.
    EXPECT_EQ(convert(json, importer).at(0)->name(), "Card 2");
    // Repeats are counted by scene: "Card" is taken in "Scene" but still free in "Other", so no
    // number is added.
    EXPECT_EQ(convert(json, importer, "Other").at(0)->name(), "Card");

    // Without a style the layer is fully opaque.
    EXPECT_EQ(sketchValue(convert(sketchLayer("rectangle", "R", "Plain"), importer).at(0)->opacity()), 1);
}

TEST(SketchLayerConversion, WarnsOfBlendModesOnce)
{
    SketchImporter importer;
    SketchJSON json = sketchLayer("rectangle", "R", "Card");
    json["style"] = sketchStyle();
    json["style"]["contextSettings"] = sketchContextSettings(5, 1);
    // Converted twice with one importer on purpose: the second run meets the same blend mode but
    // must not add the warning again.
    convert(json, importer);
    convert(json, importer);
    EXPECT_EQ(importer.warnings(), QStringList{"Blend modes are not supported"});
}

TEST(SketchLayerRecord, NamesItsOverridesAfterItsObjectID)
{
    KesTestSketchRecord record;
    // Set by hand without reading any JSON, as the names are built from the object ID alone.
    record.objectID = "7F3A";
    EXPECT_EQ(record.styleOverrideName(), "7F3A_layerStyle");
    EXPECT_EQ(record.textStyleOverrideName(), "7F3A_textStyle");
    EXPECT_EQ(record.stringOverrideName(), "7F3A_stringValue");
    EXPECT_EQ(record.symbolOverrideName(), "7F3A_symbolID");
}

TEST(SketchLayerRecord, BoundsOfLayersAreTheUnionOfTheirFramesFromTheNullRectangle)
{
    // The union must start from the null rectangle. Starting from a zero one at the origin would
    // give (0, 0, 60, 30) for the two frames below. They span 10 to 60 across and 0 to 30 down,
    // hence (10, 0, 50, 30).
    EXPECT_TRUE(SketchLayer::boundsOfLayers({}).isNull());
    SketchImporter importer;
    SketchErrorPtr error;
    auto a = std::make_shared<KesTestSketchRecord>(), b = std::make_shared<KesTestSketchRecord>();
    ASSERT_TRUE(SketchLayer::readRecord(*a, sketchTree(sketchLayer("rectangle", "A", "a", sketchRect(10, 10, 20, 20))), importer, &error));
    ASSERT_TRUE(SketchLayer::readRecord(*b, sketchTree(sketchLayer("rectangle", "B", "b", sketchRect(50, 0, 10, 5))), importer, &error));
    EXPECT_EQ(SketchLayer::boundsOfLayers({a, b}), cg::Rect(10, 0, 50, 30));
}

TEST(SketchLayerRecord, TheBaseConvertsNothingAndNamesNoClassOfItsOwn)
{
    // Here the captured log is itself checked, so the capture must exist before the conversion
    // runs.
    KesLogCapture log;
    SketchImporter importer;
    SketchErrorPtr error;
    SketchPage page;
    // Having nothing to convert is no failure: the result is empty, the error stays null, and only
    // the log tells of it.
    EXPECT_TRUE(page.KesLayersWithOffset({0, 0}, "Scene", {0, 0}, {}, importer, &error).empty());
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(log.contains("Skipping SketchPage"));
    SketchLayer base;
    // The base can be created, so a method that a subclass forgets to supply shows up as an
    // assertion at run time, not when compiling.
    EXPECT_KES_ASSERTION(base.jsonClassName(), "Abstract method jsonClassName in class SketchLayer.");
    EXPECT_KES_ASSERTION(base.tirratizeResizingConstraints(), "Abstract method tirratizeResizingConstraints in class SketchLayer.");
}

} // namespace
