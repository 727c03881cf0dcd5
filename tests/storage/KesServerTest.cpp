/*
 * Checks what server entries and errors turn into and what their factories refuse. The tests build
 * version, branch, tag and model entries from random identifiers, ask each for its dictionary and
 * read single values back through four small readers. These look at the dynamic type of a value,
 * so a value of the wrong type fails an expectation. Nothing is shared between the tests and no
 * file is opened, so they may run in any order.
 */
#include "storage/KesServer.h"

#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// A value that is absent or of another type gives a marker text, so the comparison fails with a
// readable message and no null pointer is followed.
QString textAt(const ns::DictionaryPtr &dictionary, const char *key)
{
    const auto *value = dynamic_cast<const ns::String *>(dictionary->objectForKey(QString::fromLatin1(key)).get());
    return value ? value->text() : QStringLiteral("<not a string>");
}

// True only for a stored Null object. An absent key, read as a null pointer, gives false, so this
// tells a parent written as null from one left out.
bool isNullAt(const ns::DictionaryPtr &dictionary, const char *key)
{
    return dynamic_cast<const ns::Null *>(dictionary->objectForKey(QString::fromLatin1(key)).get()) != nullptr;
}

// integerAt reads a flag and a plain number alike, so whether a number was stored as a boolean
// needs this check of its own.
bool isBooleanAt(const ns::DictionaryPtr &dictionary, const char *key)
{
    const auto *value = dynamic_cast<const ns::Number *>(dictionary->objectForKey(QString::fromLatin1(key)).get());
    return value && value->isBoolean();
}

std::int64_t integerAt(const ns::DictionaryPtr &dictionary, const char *key)
{
    const auto *value = dynamic_cast<const ns::Number *>(dictionary->objectForKey(QString::fromLatin1(key)).get());
    // No expectation here asks for -1, so a missing or non-numeric value cannot pass for a real
    // one.
    return value ? value->integerValue() : -1;
}

TEST(ServerEntries, VersionDictionariesWriteNullParentsAndBothMergeParents)
{
    const auto id = KesVersionID::random();
    const auto parent = KesVersionID::random();
    const auto other = KesVersionID::random();
    const auto cosmos = KesCosmosID::random();
    const auto first = KesServerVersionEntry::versionEntryWithVersionID(id, cosmos, nullptr, nullptr, true, QStringLiteral("Move"),
                                                                        QStringLiteral("ada"), false, KesVersionKind_RemoteMerge, 42);
    const auto d = first->dictionary();
    // The ten keys are those read below. Both absent parents count among them, because they are
    // written as Null and not dropped.
    EXPECT_EQ(d->count(), 10u);
    EXPECT_EQ(textAt(d, "versionID"), id->stringRepresentation());
    EXPECT_EQ(textAt(d, "cosmosID"), cosmos->stringRepresentation());
    EXPECT_TRUE(isNullAt(d, "parentVersionID"));
    EXPECT_TRUE(isNullAt(d, "secondaryParentVersionID"));
    EXPECT_EQ(integerAt(d, "isInitialVersionOfNewBranch"), 1);
    EXPECT_EQ(integerAt(d, "isDeleted"), 0);
    EXPECT_TRUE(isBooleanAt(d, "isInitialVersionOfNewBranch") && isBooleanAt(d, "isDeleted"));
    // Kind and format must stay plain numbers, even where a kind's value could be mistaken for a
    // flag.
    EXPECT_FALSE(isBooleanAt(d, "kind") || isBooleanAt(d, "format"));
    EXPECT_EQ(textAt(d, "info"), QStringLiteral("Move"));
    EXPECT_EQ(textAt(d, "user"), QStringLiteral("ada"));
    EXPECT_EQ(integerAt(d, "kind"), 2);
    EXPECT_EQ(integerAt(d, "format"), 42);
    EXPECT_EQ(first->description(), QStringLiteral("VersionEntry: %1, parent: (null), secondary parent: (null)").arg(id->stringRepresentation()));

    // The two parents are different identifiers, so writing one under the other's key would fail.
    const auto merge = KesServerVersionEntry::versionEntryWithVersionID(id, cosmos, parent, other, false, QString(""), QString(""), false, KesVersionKind_Normal, 42);
    EXPECT_EQ(textAt(merge->dictionary(), "parentVersionID"), parent->stringRepresentation());
    EXPECT_EQ(textAt(merge->dictionary(), "secondaryParentVersionID"), other->stringRepresentation());
}

TEST(ServerEntries, RefusesWhatNoServerMayHold)
{
    const auto cosmos = KesCosmosID::random();
    EXPECT_KES_ASSERTION(KesServerVersionEntry::versionEntryWithVersionID(KesVersionID::random(), cosmos, nullptr, nullptr, false, QString(""),
                                                                          QString(""), false, KesVersionKind_Normal, KesDocumentFormat_Invalid),
                         "format != KesDocumentFormat_Invalid");
    // The first child is made again from the text of the second, so the two are equal by
    // identifier without the same pointer being passed twice. The list then counts 2 and its set
    // 1, which breaks the named condition.
    EXPECT_KES_ASSERTION(KesServerModelEntry::modelEntryWithCosmosID(cosmos, std::vector<KesCosmosIDPtr>{KesCosmosID::cosmosIDFromStringRepresentation(
                                                                                                              cosmos->stringRepresentation()),
                                                                                                          cosmos},
                                                                     QByteArray("{}")),
                         "childrenCosmosIDs.count == childrenCosmosIDs.set.count");
    EXPECT_KES_ASSERTION(KesServerModelEntry::modelEntryWithCosmosID(cosmos, std::nullopt, QByteArray()), "json.length > 0");
    // None has a name, as the last test shows, but no error may be made with it.
    EXPECT_KES_ASSERTION(KesServerError::errorWithKind(KesServerErrorKind_None, QStringLiteral("x")), "kind != KesServerErrorKind_None");
    // An empty children list is a valid entry.
    EXPECT_NE(KesServerModelEntry::modelEntryWithCosmosID(cosmos, std::vector<KesCosmosIDPtr>{}, QByteArray("{}")), nullptr);
}

TEST(ServerEntries, BranchTagAndModelDictionaries)
{
    const auto branchID = KesBranchID::random();
    const auto head = KesVersionID::random();
    // Undone and deleted are set together, since the kind is written as the number 1 and the
    // deletion as a boolean under its own key.
    const auto branch = KesServerBranchEntry::branchEntryWithBranchID(branchID, head, QStringLiteral("Trunk"), KesBranchKind_Undone, true);
    EXPECT_TRUE(branch->isDeleted());
    const auto b = branch->dictionary();
    EXPECT_EQ(b->count(), 5u);
    EXPECT_EQ(textAt(b, "branchID"), branchID->stringRepresentation());
    EXPECT_EQ(textAt(b, "versionID"), head->stringRepresentation());
    EXPECT_EQ(textAt(b, "name"), QStringLiteral("Trunk"));
    EXPECT_EQ(integerAt(b, "kind"), 1);
    EXPECT_EQ(integerAt(b, "isDeleted"), 1);
    EXPECT_TRUE(isBooleanAt(b, "isDeleted"));

    const auto t = KesServerTagEntry::tagEntryWithVersionID(head, QStringLiteral("Shipped"))->dictionary();
    EXPECT_EQ(textAt(t, "versionID"), head->stringRepresentation());
    EXPECT_EQ(textAt(t, "name"), QStringLiteral("Shipped"));

    const auto a = KesCosmosID::random(), c1 = KesCosmosID::random(), c2 = KesCosmosID::random();
    // The children go in as c2, c1 and must come out in that order. The text holds a ü, two bytes
    // in UTF-8, so decoding the bytes as Latin-1 would give a different string.
    const auto m = KesServerModelEntry::modelEntryWithCosmosID(a, std::vector<KesCosmosIDPtr>{c2, c1}, QStringLiteral("{\"n\":\"ü\"}").toUtf8())->dictionary();
    EXPECT_EQ(textAt(m, "cosmosID"), a->stringRepresentation());
    EXPECT_EQ(textAt(m, "json"), QStringLiteral("{\"n\":\"ü\"}"));
    const auto *children = dynamic_cast<const ns::Array *>(m->objectForKey(QStringLiteral("childrenCosmosIDs")).get());
    // These two stop the test before the casts below would follow a null array or read past its
    // end.
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->count(), 2u);
    EXPECT_EQ(dynamic_cast<const ns::String *>(children->objectAtIndex(0).get())->text(), c2->stringRepresentation());
    EXPECT_EQ(dynamic_cast<const ns::String *>(children->objectAtIndex(1).get())->text(), c1->stringRepresentation());
}

TEST(ServerErrors, DescribeTheirKindByName)
{
    // The kind is an integer type, so the table can also hold 9 and -1, which belong to no named
    // kind and must give the fallback name.
    const struct {
        KesServerErrorKind kind;
        const char *name;
    } cases[] = {{1, "database"},    {2, "out-of-date"},          {3, "connection"},     {4, "database backup"},
                 {5, "json"},        {6, "database from future"}, {9, "<unknown kind>"}, {-1, "<unknown kind>"}};
    for (const auto &c : cases) {
        const auto error = KesServerError::errorWithKind(c.kind, QStringLiteral("details"));
        // Kind 2, for example, must read [KesServerError 'out-of-date' details]. The kind is
        // printed on failure because the loop does not otherwise say which row it was at.
        EXPECT_EQ(error->description(), QStringLiteral("[KesServerError '%1' details]").arg(QString::fromLatin1(c.name))) << c.kind;
    }
    EXPECT_EQ(KesServerErrorKindName(KesServerErrorKind_None), QStringLiteral("none"));
}

} // namespace
