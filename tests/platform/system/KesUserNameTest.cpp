#include "platform/system/KesUserName.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(KesUserNameTest, NamesComeFromThePasswordDatabase)
{
    // Every Debian system has the superuser at 0.
    EXPECT_EQ(KesUserNameForUserID(0), QStringLiteral("root"));
    // An ID far above any allocated one has no entry.
    EXPECT_TRUE(KesUserNameForUserID(static_cast<uid_t>(4000000000u)).isNull());
    const QString current = KesUserName();
    EXPECT_FALSE(current.isEmpty());
    const QString entry = KesUserNameForUserID(geteuid());
    EXPECT_EQ(current, entry.isEmpty() ? QString::number(geteuid()) : entry);
}

} // namespace
