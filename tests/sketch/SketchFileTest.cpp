// The record rules on meta.json, document.json and page fixtures, and the error record.

#include "sketch/SketchDocument.h"
#include "sketch/SketchError.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchPage.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSupport.h"

#include <functional>

namespace {

// Reads meta, document and page records through their own classes and compares the outcome with an
// expected error or list of warnings. A table pairs fixture builders, mostly a complete record
// with a small change, with what reading must give, and one parameterised test picks the reader
// for the row's record. Separate tests cover the conversion of booleans, which of two faults is
// reported, and the logging of errors. Messages are compared as whole strings, so their wording,
// spacing and line breaks are part of the tested behaviour.
enum class Record { Meta, Document, Page };

struct RecordCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // nothing but letters, digits and underscores, as GoogleTest requires.
    const char *name;
    Record record;
    // A function and not a ready value, so the JSON is built inside the running test and each row
    // gets its own record to change.
    std::function<SketchJSON()> fixture;
    long kind; // -1: read
    // Compared only when the read is expected to fail; rows that succeed pass an empty text here.
    const char *info;
    // Null means that a successful read must give no warnings at all, not that warnings are
    // ignored. Rows that fail do not look at it.
    const char *warning = nullptr;
};

// The fixture is made anew on each call and changed in place before it is returned, so a change
// made for one row cannot reach another.
SketchJSON metaWith(const std::function<void(SketchJSON &)> &change)
{
    SketchJSON meta = sketchMeta();
    change(meta);
    return meta;
}
SketchJSON documentWith(const std::function<void(SketchJSON &)> &change)
{
    SketchJSON document = sketchDocument();
    change(document);
    return document;
}
SketchJSON pageWith(const std::function<void(SketchJSON &)> &change)
{
    SketchJSON page = sketchPage("P1");
    change(page);
    return page;
}

// The empty fixture class ties the parameter type to the suite. The plain tests further down
// cannot share its name through TEST_P, as they take no row.
class RecordRules : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordRules, ReadOrFailNamingKeyValueAndClass)
{
    const RecordCase &c = GetParam();
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    // The JSON is turned into the importer's object tree first. Asserting that this worked keeps a
    // broken fixture from passing as an expected read failure.
    const KesObjectPtr json = sketchTree(c.fixture());
    ASSERT_NE(json, nullptr);
    bool read = false;
    // The three readers report success differently: meta and document return a new object or null,
    // while a page is read into an object made here and gives a bool. The switch brings them down
    // to one flag.
    switch (c.record) {
    case Record::Meta: read = SketchFile::newWithJSON(json, importer, &error) != nullptr; break;
    case Record::Document: read = SketchDocument::newWithJSON(json, importer, &error) != nullptr; break;
    case Record::Page: {
        auto page = std::make_shared<SketchPage>();
        read = SketchLayer::readRecord(*page, json, importer, &error);
        break;
    }
    }
    if (c.kind < 0) {
        // The error is dereferenced only if the assertion fails, since GoogleTest evaluates
        // streamed text in the failing branch alone.
        ASSERT_TRUE(read) << error->info().toStdString();
        // The whole list is compared, so an additional warning fails the row just as a missing one
        // does.
        EXPECT_EQ(importer.warnings(), c.warning ? QStringList{c.warning} : QStringList{});
    } else {
        ASSERT_FALSE(read);
        // The error must be set before its kind and text are read; a reader that fails silently
        // stops here instead of crashing the test.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->info(), QString::fromUtf8(c.info));
    }
}

// The expected texts tell apart a key that is absent, printed as (null), from a key holding a JSON
// null, printed as <null>. Both fail where a value is required. Unread keys behave otherwise: the
// read succeeds and gives a warning that lists them.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RecordRules,
    testing::Values(
        RecordCase{"MetaComplete", Record::Meta, [] { return sketchMeta(); }, -1, ""},
        RecordCase{"MetaUnreadKey", Record::Meta, [] { return metaWith([](SketchJSON &m) { m["extra"] = 1; }); }, -1, "",
                   "PARSE ERROR: Unprocessed keys in dictionary: (\n    extra\n) in: SketchFile"},
        RecordCase{"MetaWithoutCommit", Record::Meta, [] { return metaWith([](SketchJSON &m) { m.erase("commit"); }); }, 2,
                   "Expecting ignored key: commit, not found in: SketchFile"},
        RecordCase{"MetaBuildAString", Record::Meta, [] { return metaWith([](SketchJSON &m) { m["build"] = "109185"; }); }, 2,
                   "Expecting number for key: build, got: 109185 in: SketchFile"},
        RecordCase{"MetaBuildNull", Record::Meta, [] { return metaWith([](SketchJSON &m) { m["build"] = nullptr; }); }, 2,
                   "Expecting number for key: build, got: <null> in: SketchFile"},
        RecordCase{"MetaAppMissing", Record::Meta, [] { return metaWith([](SketchJSON &m) { m.erase("app"); }); }, 2,
                   "Expecting string for key: app, got: (null) in: SketchFile"},
        // The version test comes before any later key.
        RecordCase{"MetaTooOldWithoutApp", Record::Meta,
                   [] {
                       return metaWith([](SketchJSON &m) {
                           // With app missing as well, a reader that tested app first would fail
                           // with kind 2 and name that key. Kind 3 and the text about age prove
                           // which test ran first.
                           m["compatibilityVersion"] = 95;
                           m.erase("app");
                       });
                   },
                   3, "Sketch document is too old. Please re-save the document in current version of Sketch and try importing it again."},
        RecordCase{"MetaFontNotAString", Record::Meta, [] { return metaWith([](SketchJSON &m) { m["fonts"] = {"Inter", 4}; }); }, 2,
                   "Expecting string, got: 4 in: SketchFile"},
        RecordCase{"MetaPagesNotAMap", Record::Meta, [] { return metaWith([](SketchJSON &m) { m["pagesAndArtboards"] = SketchJSON::array(); }); }, 2,
                   "Expecting dictionary for key: pagesAndArtboards, got: () in: SketchFile"},
        RecordCase{"MetaPageEntryNotADictionary", Record::Meta, [] { return metaWith([](SketchJSON &m) { m["pagesAndArtboards"]["P1"] = 3; }); }, 2,
                   "Expecting dictionary, got: 3 in: SketchFile"},
        RecordCase{"MetaArtboardWithoutName", Record::Meta,
                   [] { return metaWith([](SketchJSON &m) { m["pagesAndArtboards"]["P1"]["artboards"]["A1"] = SketchJSON::object(); }); }, 2,
                   "Expecting string for key: name, got: (null) in: SketchFile"},
        RecordCase{"MetaArtboardUnreadKey", Record::Meta,
                   [] { return metaWith([](SketchJSON &m) { m["pagesAndArtboards"]["P1"]["artboards"]["A1"] = {{"name", "A"}, {"x", 1}}; }); }, -1, "",
                   "PARSE ERROR: Unprocessed keys in dictionary: (\n    x\n) in: SketchFile"},
        RecordCase{"MetaNotADictionary", Record::Meta, [] { return SketchJSON::array(); }, 2, "Expecting dictionary, got: () in: SketchFile"},
        RecordCase{"DocumentComplete", Record::Document, [] { return sketchDocument(); }, -1, ""},
        RecordCase{"DocumentWithForeignTextStylesAndUserInfo", Record::Document,
                   [] {
                       // Both keys are present and the row expects no warning, so the document
                       // reader has to take them and not leave them among the unprocessed keys.
                       return documentWith([](SketchJSON &d) {
                           d["foreignTextStyles"] = SketchJSON::array();
                           d["userInfo"] = SketchJSON::object();
                       });
                   },
                   -1, ""},
        RecordCase{"DocumentOfClassPage", Record::Document, [] { return documentWith([](SketchJSON &d) { d["_class"] = "page"; }); }, 2,
                   "Expecting dictionary class document, got: page in: SketchDocument"},
        RecordCase{"DocumentLayerStylesAnArray", Record::Document, [] { return documentWith([](SketchJSON &d) { d["layerStyles"] = SketchJSON::array(); }); },
                   2, "Expecting dictionary, got: () in SketchSharedStyleContainer"},
        RecordCase{"DocumentWithoutLayerTextStyles", Record::Document, [] { return documentWith([](SketchJSON &d) { d.erase("layerTextStyles"); }); }, 2,
                   "Expecting key layerTextStyles in: SketchDocument"},
        RecordCase{"DocumentWithALibrarySymbolOfNoClass", Record::Document,
                   [] { return documentWith([](SketchJSON &d) { d["foreignSymbols"] = SketchJSON::array({SketchJSON::object()}); }); }, 2,
                   "Expecting dictionary class MSImmutableForeignSymbol, got: (null) in: SketchForeignSymbol"},
        RecordCase{"PageComplete", Record::Page, [] { return sketchPage("P1"); }, -1, ""},
        RecordCase{"PageWithoutVerticalRulerData", Record::Page, [] { return pageWith([](SketchJSON &p) { p.erase("verticalRulerData"); }); }, 2,
                   "Expecting ignored key: verticalRulerData, not found in: SketchPage"},
        RecordCase{"PageOfAnotherClass", Record::Page, [] { return pageWith([](SketchJSON &p) { p["_class"] = "rectangle"; }); }, 2,
                   "Expecting dictionary class page, got: rectangle in: SketchPage"},
        RecordCase{"PageNotADictionary", Record::Page, [] { return SketchJSON("page"); }, 2, "Expecting dictionary, got: page in SketchPage"},
        RecordCase{"PageLayersNotAnArray", Record::Page, [] { return pageWith([](SketchJSON &p) { p["layers"] = 1; }); }, 2,
                   "Expecting array for key: layers, got: 1 in: SketchPage"},
        RecordCase{"PageUnreadKey", Record::Page, [] { return pageWith([](SketchJSON &p) { p["flow"] = 1; }); }, -1, "",
                   "PARSE ERROR: Class \"page\" has these unprocessed keys in dictionary: (\n    flow\n)"},
        RecordCase{"BoolTwo", Record::Page, [] { return pageWith([](SketchJSON &p) { p["isVisible"] = 2; }); }, 2,
                   "Expecting bool for key: isVisible, got number with value: 2 in: SketchPage"},
        RecordCase{"BoolAString", Record::Page, [] { return pageWith([](SketchJSON &p) { p["isVisible"] = "yes"; }); }, 2,
                   "Expecting bool for key: isVisible, got: yes in: SketchPage"},
        RecordCase{"BoolNull", Record::Page, [] { return pageWith([](SketchJSON &p) { p["isLocked"] = nullptr; }); }, 2,
                   "Expecting bool for key: isLocked, got: <null> in: SketchPage"},
        RecordCase{"StringNull", Record::Page, [] { return pageWith([](SketchJSON &p) { p["name"] = nullptr; }); }, 2,
                   "Expecting string for key: name, got: <null> in: SketchPage"},
        RecordCase{"FrameNull", Record::Page, [] { return pageWith([](SketchJSON &p) { p["frame"] = nullptr; }); }, 2,
                   "Expecting dictionary, got: <null> in SketchRect"}),
    [](const auto &info) { return std::string(info.param.name); });

// The number is cut to its low byte before it is judged. 256 is 0x100, whose low byte is 0, so it
// reads as false; 257 is 0x101, which leaves 1 and reads as true. The value 2 keeps its low byte
// and is refused, as the row BoolTwo shows.
TEST(RecordRules, ABooleanIsReadAsASignedByte)
{
    SketchImporter importer;
    SketchErrorPtr error;
    SketchJSON json = sketchPage("P1");
    // The real JSON booleans and the floating-point 1.0 go through the same conversion as the
    // integers and must be accepted too.
    for (const auto &[value, expected] : std::vector<std::pair<SketchJSON, bool>>{{256, false}, {257, true}, {true, true}, {false, false}, {1.0, true}}) {
        json["isVisible"] = value;
        // A new page for each value keeps the flag read in one pass from being mistaken for the
        // result of the next.
        auto page = std::make_shared<SketchPage>();
        ASSERT_TRUE(SketchLayer::readRecord(*page, sketchTree(json), importer, &error)) << value.dump();
        EXPECT_EQ(page->isVisible, expected) << value.dump();
    }
}

TEST(RecordRules, TheFirstFailureEndsTheRecordAndEveryRecordAroundIt)
{
    KesLogCapture quiet;
    SketchImporter importer;
    SketchErrorPtr error;
    // The document gets two faults: a shared style whose value holds nothing but its class, and a
    // missing colorSpace. Only one error can be returned, so its text shows which one was met
    // first.
    SketchJSON document = sketchDocument({sketchSharedStyle("A", {{"_class", "style"}})});
    document.erase("colorSpace");
    // The fault lies in a style nested inside the document, yet the outermost reader returns null:
    // a failure travels up through the enclosing records and no partly read document is handed
    // out.
    EXPECT_EQ(SketchDocument::newWithJSON(sketchTree(document), importer, &error), nullptr);
    // The shared style's value fails first, not the later colour space.
    EXPECT_EQ(error->info(), "Expecting number for key: miterLimit, got: (null) in: SketchStyle");
}

TEST(SketchError, LogsItsInfoWhenMade)
{
    // The capture has to exist before the error is made, because the log line is written during
    // the making and not when the error is later inspected.
    KesLogCapture log;
    const SketchErrorPtr error = SketchError::errorWithKind(SketchErrorKind_MissingFile, "meta.json file is missing from Sketch document.");
    EXPECT_EQ(error->kind(), SketchErrorKind_MissingFile);
    EXPECT_EQ(error->description(), error->info());
    // Comparing the whole list shows that making the error logs exactly one line, with the text
    // behind an Info: prefix. The accessors called above add no lines of their own.
    EXPECT_EQ(log.lines, QStringList{"Info: meta.json file is missing from Sketch document."});
}

} // namespace
