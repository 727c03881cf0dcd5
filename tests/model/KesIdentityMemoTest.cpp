/*
 * Checks that stored answers are tied to one living object rather than to its address, and that a
 * global sweep drops the entries whose objects are gone. Shared pointers own the objects, so a
 * test ends a life by resetting or shrinking its owners and then asks the memo or table again.
 */
#include "model/KesIdentityMemo.h"

#include <gtest/gtest.h>

namespace {
class Thing final : public KesObject {
public:
    QString className() const override { return QStringLiteral("Thing"); }
};
} // namespace

TEST(KesIdentityMemo, AnswersOnlyForTheLivingObjectItWasToldAbout)
{
    KesIdentityMemo<int> memo;
    auto first = std::make_shared<const Thing>();
    const auto second = std::make_shared<const Thing>();
    memo.store(*first, 7);
    EXPECT_EQ(memo.find(*first), std::optional<int>(7));
    EXPECT_EQ(memo.find(*second), std::nullopt);
    memo.store(*first, 8);
    EXPECT_EQ(memo.find(*first), std::optional<int>(8)) << "a later answer replaces the earlier";

    // An object held by no shared pointer is never remembered.
    const Thing loose;
    memo.store(loose, 1);
    EXPECT_EQ(memo.find(loose), std::nullopt);

    // A gone object's answer never reaches what comes after it, whatever its address.
    const KesObject *address = first.get();
    first.reset();
    for (int i = 0; i < 10000; ++i) {
        const auto next = std::make_shared<const Thing>();
        EXPECT_EQ(memo.find(*next), std::nullopt);
        // Storing after the miss leaves an answer behind on each pass, so the next object meets a
        // memo that has already held answers for dead ones.
        memo.store(*next, i);
        ASSERT_EQ(memo.find(*next), std::optional<int>(i));
    }
    (void)address;
    EXPECT_EQ(memo.find(*second), std::nullopt);
}

TEST(KesIdentityMemo, SweepingEveryTableDropsTheGoneObjectsOfThisThreadsTablesAndTheSharedOnes)
{
    KesIdentityMemo<int> shared;
    KesIdentityTable<int> own;
    std::vector<std::shared_ptr<const Thing>> things;
    for (int i = 0; i < 3; ++i) {
        things.push_back(std::make_shared<const Thing>());
        shared.store(*things.back(), i);
        own.store(*things.back(), i);
    }
    {
        // A table gone before the sweep is no longer asked.
        KesIdentityTable<int> gone;
        gone.store(*things.front(), 1);
    }
    // This destroys two of the three objects, yet both counts still read 3: entries of dead
    // objects stay until a sweep.
    things.resize(1);
    ASSERT_EQ(shared.count(), 3u);
    ASSERT_EQ(own.count(), 3u);

    KesSweepIdentityTables();
    EXPECT_EQ(shared.count(), 1u);
    EXPECT_EQ(own.count(), 1u);
    // The survivor was stored with i = 0 and must keep that answer.
    ASSERT_NE(own.find(*things.front()), nullptr);
    EXPECT_EQ(*own.find(*things.front()), 0);
    EXPECT_EQ(shared.find(*things.front()), std::optional<int>(0));
}
