/*
 * Checks the round trip of an object graph through a property list with a version, the ID of the
 * root object, the texts of the objects and an extras dictionary. Objects still in memory are
 * found again by ID, while those that are gone are decoded from their texts. The caller passes a
 * test for the kind of root it expects, and damaged archives must give no object and a filled
 * error. The model classes are registered first in each test.
 */
#include "model/KesModelArchivation.h"

#include "model/KesLibrary.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSPropertyList.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

// Serves as the root check handed to the reader; libraries stand in for models because they are
// much smaller to build.
bool isLibrary(const KesObject &object) { return kes_isKind<KesLibrary>(&object); }

// The library and its two variables are three objects, which is the number of texts expected in
// the archive.
KesLibraryPtr sampleLibrary()
{
    return KesLibrary::libraryWithVariables({KesVariable::variableWithName(QStringLiteral("a"), KesNumber::numberWithValue(1)),
                                             KesVariable::variableWithName(QStringLiteral("b"), KesNumber::numberWithValue(2))});
}

// The archive's dictionary with one key replaced (nil: removed).
QByteArray patched(const QByteArray &archive, const QString &key, const KesObjectPtr &value)
{
    // Decodes the archive, changes one key and encodes it again, so everything except that key
    // stays well formed and a failure can be put down to it.
    const auto plist = kes_cast<ns::Dictionary>(ns::PropertyListSerialization::propertyListWithData(archive, nullptr));
    auto copy = plist->mutableCopy();
    if (value) copy->setObject(value, key);
    else copy->removeObjectForKey(ns::String::string(key).get());
    return ns::PropertyListSerialization::dataWithPropertyList(copy, nullptr);
}

} // namespace

TEST(KesModelArchivation, ArchivesThroughTheSharedMapAndBack)
{
    KesRegisterModelClasses();
    const auto library = sampleLibrary();
    const auto extras = ns::Dictionary::dictionaryWithPairs({{ns::str("camera"), ns::num(2)}});
    KesError error;
    const QByteArray archive = KesModelArchivation::archivedDataFromRootObject(library, extras, &error);
    // Stops at once with the writer's message; the rest of the test reads from this archive.
    ASSERT_FALSE(archive.isEmpty()) << error.message.toStdString();

    const auto plist = kes_cast<ns::Dictionary>(ns::PropertyListSerialization::propertyListWithData(archive, &error));
    ASSERT_TRUE(plist);
    // The four keys are version, modelID, JSONs and extras.
    EXPECT_EQ(plist->count(), 4u);
    EXPECT_EQ(kes_cast<ns::Number>(plist->objectForKey(QStringLiteral("version")))->integerValue(), 1);
    // The root is stored as a reference, the text form of its ID, and not as a nested object.
    EXPECT_EQ(kes_cast<ns::String>(plist->objectForKey(QStringLiteral("modelID")))->text(),
              KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(library)->stringRepresentation());
    EXPECT_EQ(kes_cast<ns::Array>(plist->objectForKey(QStringLiteral("JSONs")))->count(), 3u);

    // The objects are still alive: reading answers the very same library.
    std::shared_ptr<const ns::Dictionary> extrasBack;
    // Compares pointers. While the library is alive, reading must not create a second object with
    // the same ID.
    EXPECT_EQ(KesModelArchivation::unarchivedRootObjectFromData(archive, &extrasBack, isLibrary, &error), library);
    EXPECT_TRUE(extrasBack->isEqual(extras.get()));
    // Only a model is a model.
    EXPECT_FALSE(KesModelArchivation::unarchivedModelFromData(archive, nullptr, &error));

    // Without extras: the model and an empty dictionary.
    std::shared_ptr<const ns::Dictionary> none;
    EXPECT_EQ(KesModelArchivation::unarchivedRootObjectFromData(patched(archive, QStringLiteral("extras"), nullptr), &none, isLibrary, &error), library);
    // The out parameter is filled even though the key is missing, so a caller can use it without a
    // null check.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST(KesModelArchivation, MalformedArchivesAnswerNothing)
{
    KesRegisterModelClasses();
    const auto library = sampleLibrary();
    const QByteArray archive = KesModelArchivation::archivedDataFromRootObject(library, nullptr, nullptr);
    struct Case {
        const char *name;
        QByteArray data;
    };
    // Each row breaks one thing: a wrong value, a wrong type or a missing key in turn, then the
    // outer container, then the encoding itself.
    const Case cases[] = {
        {"version 2", patched(archive, QStringLiteral("version"), ns::num(2))},
        {"version text", patched(archive, QStringLiteral("version"), ns::str("1"))},
        {"no version", patched(archive, QStringLiteral("version"), nullptr)},
        {"empty model ID", patched(archive, QStringLiteral("modelID"), ns::str(""))},
        {"model ID with spare bits", patched(archive, QStringLiteral("modelID"), ns::str("AAECAwQFBgcICQoLDA0OAB=="))},
        {"model ID not among the texts", patched(archive, QStringLiteral("modelID"), ns::str("AAECAwQFBgcICQoLDA0ODw=="))},
        {"a text that is a string", patched(archive, QStringLiteral("JSONs"), ns::Array::arrayWithObjects({ns::str("{}")}))},
        {"extras not a dictionary", patched(archive, QStringLiteral("extras"), ns::Array::array())},
        {"root not a dictionary", ns::PropertyListSerialization::dataWithPropertyList(ns::Array::array(), nullptr)},
        {"not a property list", QByteArray("bplist00")},
    };
    for (const Case &c : cases) {
        std::shared_ptr<const ns::Dictionary> extras;
        // Made afresh in each round, so an error left by an earlier row cannot hide a missing one.
        KesError error;
        EXPECT_FALSE(KesModelArchivation::unarchivedRootObjectFromData(c.data, &extras, isLibrary, &error)) << c.name;
        EXPECT_FALSE(error.isNull()) << c.name;
    }
    std::shared_ptr<const ns::Dictionary> kept;
    // Leaves out the error pointer, which must be allowed on the failing path too.
    KesModelArchivation::unarchivedRootObjectFromData(patched(archive, QStringLiteral("extras"), ns::Array::array()), &kept, isLibrary, nullptr);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isEmpty()); // the place keeps the empty dictionary
}

TEST(KesModelArchivation, ArchiveBytesAreStableAcrossAReadInAnotherRun)
{
    KesRegisterModelClasses();
    auto library = sampleLibrary();
    const QByteArray archive = KesModelArchivation::archivedDataFromRootObject(library, nullptr, nullptr);
    // Taken as text now, because the object is about to be released.
    const QString modelID = KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(library)->stringRepresentation();
    library.reset(); // gone from memory: the texts are decoded again, under their stored IDs
    // With no living object under that ID, the reader has to build the library from its text.
    const KesObjectPtr back = KesModelArchivation::unarchivedRootObjectFromData(archive, nullptr, isLibrary, nullptr);
    ASSERT_TRUE(back);
    // A fresh ID here would break references from other archives and change the bytes compared
    // below.
    EXPECT_EQ(KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(back)->stringRepresentation(), modelID);
    // Archiving the decoded copy gives identical bytes, so neither the IDs nor the order of the
    // texts may depend on which objects were created first.
    EXPECT_EQ(KesModelArchivation::archivedDataFromRootObject(back, nullptr, nullptr), archive);
}
