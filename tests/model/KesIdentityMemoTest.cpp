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
        memo.store(*next, i);
        ASSERT_EQ(memo.find(*next), std::optional<int>(i));
    }
    (void)address;
    EXPECT_EQ(memo.find(*second), std::nullopt);
}
