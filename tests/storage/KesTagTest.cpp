/*
 * Checks that a server entry for the tag's own version replaces its name and leaves its time at 3,
 * while an entry with another version identifier throws.
 */
#include "storage/KesTag.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KesTagTest, AnEntryRenamesTheTagAndKeepsItsTime)
{
    const auto versionID = KesVersionID::random();
    const auto tag = KesTag::tagWithVersionID(versionID, QStringLiteral("v1"), 3);
    tag->updateWithEntry(*KesServerTagEntry::tagEntryWithVersionID(versionID, QStringLiteral("Release")));
    EXPECT_EQ(tag->name(), QStringLiteral("Release"));
    EXPECT_EQ(tag->time(), 3);
    EXPECT_ANY_THROW(tag->updateWithEntry(*KesServerTagEntry::tagEntryWithVersionID(KesVersionID::random(), QStringLiteral("x"))));
}

} // namespace
