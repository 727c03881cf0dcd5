// Shared styles: their records, the registries of an import, and a layer's
// style resolved through an override.

#include "sketch/SketchError.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchForeignLayerStyle.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchSharedStyle.h"
#include "sketch/SketchStyle.h"

#include "platform/core/NSScalars.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSketchRecord.h"
#include "KesTestSupport.h"

namespace {

// Builds a style with one enabled fill of type 0 over the fixture's base style. The fill colour
// and the miter limit act as two independent marks, so a test can tell which of several styles was
// resolved, both on the record and after conversion.
SketchJSON styleFilledWith(SketchJSON color, double miterLimit)
{
    SketchJSON style = sketchStyle();
    style["miterLimit"] = miterLimit;
    // The outer braces make an array and the inner ones its single fill object, since a style
    // holds its fills as a list.
    style["fills"] = {{{"_class", "fill"},
                       {"color", std::move(color)},
                       {"fillType", 0},
                       {"isEnabled", true},
                       {"noiseIndex", 0},
                       {"noiseIntensity", 0},
                       {"patternFillType", 1},
                       {"patternTileScale", 1}}};
    return style;
}

// One row of a table that serves two record types: foreign picks the reader, and failure both
// holds the expected message and decides which half of the test body runs.
struct SharedStyleCase {
    const char *name;
    bool foreign; // read as a foreign layer style, else as a shared style
    SketchJSON json;
    const char *failure; // nullptr: read
};

class SharedStyleRecords : public testing::TestWithParam<SharedStyleCase> {};

// Reads the row's JSON through the chosen reader. A null result counts as a failed read, and the
// reason is then taken from the error.
TEST_P(SharedStyleRecords, ReadOrFail)
{
    const SharedStyleCase &c = GetParam();
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    const bool read = c.foreign ? SketchForeignLayerStyle::newWithJSON(sketchTree(c.json), importer, &error) != nullptr
                                : SketchSharedStyle::newWithJSON(sketchTree(c.json), importer, &error) != nullptr;
    if (!c.failure) {
        // The streamed message is evaluated only when the expectation fails, so the error is not
        // dereferenced after a successful read.
        EXPECT_TRUE(read) << error->info().toStdString();
        // A good record must also leave the importer without warnings, which is stricter than
        // merely being read.
        EXPECT_EQ(importer.warnings(), QStringList());
        return;
    }
    // This has to be an ASSERT: the lines below dereference the error, which is only expected to
    // be set when the read fails.
    ASSERT_FALSE(read);
    EXPECT_EQ(error->kind(), SketchErrorKind_Format);
    EXPECT_EQ(error->info(), QString::fromUtf8(c.failure));
}

// Starts from a complete foreign record around shared style A and lets the callback edit it in
// place, so each row differs from a readable record by one key.
SketchJSON foreignWith(const std::function<void(SketchJSON &)> &change)
{
    SketchJSON json = sketchForeignLayerStyle(sketchSharedStyle("A"));
    change(json);
    return json;
}

// Foreign records accept two classes, and adding do_objectID causes neither failure nor warning.
// The key remoteStyleID is ignored for its value, yet its absence fails the read. The row names
// become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Records, SharedStyleRecords,
    testing::Values(SharedStyleCase{"Shared", false, sketchSharedStyle("A"), nullptr},
                    SharedStyleCase{"SharedWithoutValue", false, [] { auto s = sketchSharedStyle("A"); s.erase("value"); return s; }(),
                                    "Expecting key value in: SketchSharedStyle"},
                    SharedStyleCase{"SharedWithoutName", false, [] { auto s = sketchSharedStyle("A"); s.erase("name"); return s; }(),
                                    "Expecting string for key: name, got: (null) in: SketchSharedStyle"},
                    SharedStyleCase{"ForeignWithoutObjectID", true, sketchForeignLayerStyle(sketchSharedStyle("A")), nullptr},
                    SharedStyleCase{"ForeignWithObjectID", true, foreignWith([](SketchJSON &f) { f["do_objectID"] = "F"; }), nullptr},
                    SharedStyleCase{"ForeignTextStyle", true, foreignWith([](SketchJSON &f) { f["_class"] = "MSImmutableForeignTextStyle"; }), nullptr},
                    SharedStyleCase{"ForeignOfAnotherClass", true, foreignWith([](SketchJSON &f) { f["_class"] = "sharedStyle"; }),
                                    "Expecting dictionary classes (\n    MSImmutableForeignLayerStyle,\n    MSImmutableForeignTextStyle\n), got: sharedStyle "
                                    "in: SketchForeignLayerStyle"},
                    SharedStyleCase{"ForeignWithoutRemoteStyleID", true, foreignWith([](SketchJSON &f) { f.erase("remoteStyleID"); }),
                                    "Expecting ignored key: remoteStyleID, not found in: SketchForeignLayerStyle"},
                    SharedStyleCase{"ForeignWithoutLocalStyle", true, foreignWith([](SketchJSON &f) { f.erase("localSharedStyle"); }),
                                    "Expecting key localSharedStyle in: SketchForeignLayerStyle"}),
    [](const auto &info) { return std::string(info.param.name); });

// The importer of a document whose shared style A is replaced by a library's A.
class SharedStyleResolution : public testing::Test {
protected:
    // Builds an archive, reads it into a file, hands the file's style map to the importer, then
    // reads the layer. If an ASSERT fails here, the test bodies do not run, so they may rely on
    // file and record being filled.
    void SetUp() override
    {
        // ID A occurs twice: red with miter limit 10 in the document, blue with 4 in the foreign
        // style. B is green with 10, and the layer's own style is white with 1.
        const SketchJSON document =
            sketchDocument({sketchSharedStyle("A", styleFilledWith(sketchColor(1, 0, 0, 1), 10)), sketchSharedStyle("B", styleFilledWith(sketchColor(0, 1, 0, 1), 10))},
                           {sketchForeignLayerStyle(sketchSharedStyle("A", styleFilledWith(sketchColor(0, 0, 1, 1), 4)))});
        long version = 0;
        SketchErrorPtr error;
        file = SketchImporter::sketchFileFromData(sketchArchive(sketchMeta({}), document, {}), &version, importer, &error);
        ASSERT_NE(file, nullptr);
        // Overrides carry only an ID, so the importer needs this map before a test resolves one to
        // a style.
        importer.setStyleForID(file->styleForID);
        SketchJSON layer = sketchLayer("rectangle", "L1", "Card");
        layer["style"] = styleFilledWith(sketchColor(1, 1, 1, 1), 1);
        ASSERT_TRUE(SketchLayer::readRecord(record, sketchTree(layer), importer, &error));
    }

    // The colour of the converted layer's fill under the overrides.
    WDMRGB fillColor(const SketchOverrides &overrides)
    {
        SketchErrorPtr error;
        const KesLayerArray layers = record.KesLayersWithOffset({0, 0}, "Scene", {0, 0}, overrides, importer, &error);
        const auto paint = std::dynamic_pointer_cast<const KesPaintColor>(layers.at(0)->fill()->paint());
        return std::dynamic_pointer_cast<const KesColor>(paint->color())->rgb();
    }

    KesLogCapture quiet;
    SketchImporter importer;
    SketchFilePtr file;
    KesTestSketchRecord record;
};

TEST_F(SharedStyleResolution, AnOverrideNamingAnIDTakesTheLibraryStyleRegisteredLast)
{
    const SketchOverrides overrides{{record.styleOverrideName(), ns::String::string("A")}};
    // The value 4 singles out the foreign A from the document's A (10) and the layer's own style
    // (1). Blue alone would not do so, since white also has a blue of 1.
    EXPECT_EQ(record.effectiveStyleForOverrides(overrides, importer)->miterLimit, 4);
    EXPECT_EQ(fillColor(overrides).blue, 1);
    EXPECT_EQ(fillColor({{record.styleOverrideName(), ns::String::string("B")}}).green, 1);
}

TEST_F(SharedStyleResolution, AnOverrideOfNoRegisteredIDOrOfAnotherLayerKeepsTheLayersOwnStyle)
{
    // In order: no override, an ID that is not registered, a key that belongs to another layer,
    // and a value that is a number instead of a string.
    const std::vector<SketchOverrides> cases = {{}, {{record.styleOverrideName(), ns::String::string("Z")}},
                                                {{"L2_layerStyle", ns::String::string("A")}},
                                                {{record.styleOverrideName(), ns::Number::numberWithInteger(1)}}};
    for (const SketchOverrides &overrides : cases) {
        // Compares with the record's own style itself, not with its contents, so a fallback to an
        // equal copy would not pass.
        EXPECT_EQ(record.effectiveStyleForOverrides(overrides, importer), record.style);
        const WDMRGB white = fillColor(overrides);
        // Three channels of 1 add up to 3, which none of the registered colours reaches: each of
        // them sums to 1.
        EXPECT_EQ(white.red + white.green + white.blue, 3);
    }
    // The layer's own shared-style reference takes no part.
    record.sharedStyleID = "A";
    // A is a registered ID, yet with no override the record's own style is still returned. The
    // reference is set after the loop so that it cannot influence the cases above.
    EXPECT_EQ(record.effectiveStyleForOverrides({}, importer), record.style);
}

} // namespace
