/*
 * Checks a branch object built straight from loose versions: which branch counts as the trunk, and
 * how the update calls change it in place. Each update takes a new value and a time. The updates
 * in the second test run on one object, so later expectations rest on the earlier calls.
 */
#include "storage/KesBranch.h"

#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

namespace {

KesVersionPtr loose(const char *info, const KesVersionPtr &parent = nullptr) { return KesTestLooseVersion(info, parent); }

TEST(KesBranchTest, OnlyABranchStartingAtTheRootIsTheTrunk)
{
    const KesVersionPtr root = loose("root");
    // The newer ordinary child continues the line; the older one branches off.
    const KesVersionPtr side = loose("side", root);
    const KesVersionPtr next = loose("next", root);
    // Kind, flag and time are the same for both branches, so none of these can explain the
    // differing answers below.
    const auto trunk = KesBranch::branchWithBranchID(KesBranchID::random(), next, QStringLiteral("Main"), KesBranchKind_Normal, false, 1);
    const auto other = KesBranch::branchWithBranchID(KesBranchID::random(), side, QStringLiteral("Side"), KesBranchKind_Normal, false, 1);
    EXPECT_TRUE(trunk->isTrunk());
    EXPECT_FALSE(other->isTrunk());
    EXPECT_EQ(trunk->description(), QStringLiteral("[KesBranch Main]"));
}

TEST(KesBranchTest, BranchUpdatesChangeOneFieldAndStampTheTime)
{
    const KesVersionPtr root = loose("root"), next = loose("next", root);
    const auto branch = KesBranch::branchWithBranchID(KesBranchID::random(), root, QStringLiteral("Undone"), KesBranchKind_Undone, false, 1);
    branch->updateToVersion(next, 2);
    EXPECT_EQ(branch->version(), next);
    EXPECT_EQ(branch->kind(), KesBranchKind_Undone);
    EXPECT_EQ(branch->name(), QStringLiteral("Undone"));
    EXPECT_EQ(branch->time(), 2);
    branch->updateName(QStringLiteral("Idea"), 3);
    branch->updateKind(KesBranchKind_Normal, 4);
    // Deleting only marks the branch: it still holds the version set at time 2.
    branch->updateIsDeletedAtTime(5);
    EXPECT_EQ(branch->name(), QStringLiteral("Idea"));
    EXPECT_EQ(branch->kind(), KesBranchKind_Normal);
    EXPECT_TRUE(branch->isDeleted());
    EXPECT_EQ(branch->version(), next);
    EXPECT_EQ(branch->time(), 5);
    // Version and name are required, so a null one throws.
    EXPECT_ANY_THROW(branch->updateToVersion(nullptr, 6));
    EXPECT_ANY_THROW(branch->updateName(QString(), 6));
    EXPECT_ANY_THROW(KesBranch::branchWithBranchID(KesBranchID::random(), nullptr, QStringLiteral("x"), KesBranchKind_Normal, false, 1));
}

} // namespace
