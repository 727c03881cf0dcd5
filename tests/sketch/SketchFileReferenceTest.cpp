// File references: their record, embedded data and the image they give.

#include "sketch/SketchError.h"
#include "sketch/SketchFileReference.h"
#include "sketch/SketchImporter.h"

#include "KesLogCapture.h"
#include "KesTestSketchFixtures.h"
#include "KesTestSupport.h"

namespace {

// Reads file reference records and checks the outcome: a precise error, decoded embedded data, or
// a bare path that is resolved later. The fixture helper makes a valid reference by path, and the
// tests overlay keys to damage it or to embed data. Reading also touches the importer, which
// collects references with embedded data, so its list is checked along with the returned record.
SketchJSON reference(SketchJSON more = SketchJSON::object())
{
    SketchJSON json = {{"_class", "MSJSONFileReference"}, {"_ref", "images/a.png"}, {"_ref_class", "MSImageData"}};
    // Keys in the argument replace those of the base record or are added to it, so a case can
    // override _class or _ref as easily as supply data.
    json.update(more);
    return json;
}

TEST(SketchFileReference, ReadsOrFailsWithTheReferencesOwnMessages)
{
    KesLogCapture quiet;
    // Each row changes one thing in a valid record. The base 64 rows show strict decoding: a line
    // break inside otherwise valid text fails just as foreign characters do. The path rows reject
    // both climbing out with .. and an absolute path.
    const std::pair<SketchJSON, const char *> failures[] = {
        {reference({{"_class", "MSJSONImage"}}),
         "Expecting dictionary classes (\n    MSJSONOriginalDataReference,\n    MSJSONFileReference,\n    MSJSONDataReference\n), got: MSJSONImage in: "
         "SketchFileReference"},
        {reference({{"_ref_class", "MSPDFData"}}), "_ref_class is supposed to be MSImageData, but it really is: MSPDFData"},
        {reference({{"data", SketchJSON::object()}}), "Data dict in SketchFileReference is supposed to contain _data key and value, but does not."},
        {reference({{"data", {{"_data", 4}}}}),
         "Data dict in SketchFileReference is supposed to contain NSString value (base 64) for key _data, but the value is: NSNumber"},
        {reference({{"data", {{"_data", "aGVs\nbG8="}}}}), "Could not decode base64 data in SketchFileReference."},
        {reference({{"data", {{"_data", "not base 64!"}}}}), "Could not decode base64 data in SketchFileReference."},
        {reference({{"_ref", "../x.png"}}), "Path leads outside the Sketch document: ../x.png"},
        {reference({{"_ref", "/etc/x.png"}}), "Path leads outside the Sketch document: /etc/x.png"},
    };
    for (const auto &[json, info] : failures) {
        // A new importer for each row keeps the check on its reference list about that row alone.
        SketchImporter importer;
        SketchErrorPtr error;
        EXPECT_EQ(SketchFileReference::newWithJSON(sketchTree(json), importer, &error), nullptr) << info;
        ASSERT_NE(error, nullptr) << info;
        EXPECT_EQ(error->info(), QString::fromUtf8(info));
        // A failed read must leave nothing registered, even where the record did hold a data
        // dictionary.
        EXPECT_TRUE(importer.originalDataReferences().empty());
    }
}

TEST(SketchFileReference, EmbeddedDataIsDecodedAndRegisteredAndAPathFindsTheCachedResource)
{
    SketchImporter importer;
    SketchErrorPtr error;
    // The sha1 value x is plainly not a digest of the data, yet the read succeeds without a
    // warning: the key is accepted but not compared with the bytes.
    const SketchFileReferencePtr embedded =
        SketchFileReference::newWithJSON(sketchTree(reference({{"data", {{"_data", "aGVsbG8="}}}, {"sha1", "x"}})), importer, &error);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->data, QByteArray("hello"));
    ASSERT_EQ(importer.originalDataReferences().size(), 1u);
    EXPECT_EQ(importer.originalDataReferences()[0], embedded);
    EXPECT_TRUE(importer.warnings().isEmpty());

    // The same importer is used again, so the list staying at one entry shows that a reference
    // without embedded data is not registered.
    const SketchFileReferencePtr byPath = SketchFileReference::newWithJSON(sketchTree(reference()), importer, &error);
    ASSERT_NE(byPath, nullptr);
    EXPECT_FALSE(byPath->data.has_value());
    EXPECT_EQ(importer.originalDataReferences().size(), 1u);
    // No resource under the path: an image without resources, never a failure.
    EXPECT_TRUE(byPath->KesImageWithImporter(importer)->resources().empty());
}

} // namespace
