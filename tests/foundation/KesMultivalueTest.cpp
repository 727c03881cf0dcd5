/*
 * Checks two small value types through their public calls: a multivalue that folds a series of
 * values into one value plus a kind, and an optional with one shared null object. A fold starts
 * from an empty multivalue made for numbers or strings, and each combining step hands back the
 * multivalue to go on with, so results are chained or reassigned. Pointer comparisons are
 * deliberate here: they show when a call returns an existing object and does not build an equal
 * one.
 */
#include "foundation/KesMultivalue.h"
#include "foundation/KesOptional.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

using ns::num;
using ns::str;

TEST(KesMultivalue, FoldsNumbersWithinTheTolerance)
{
    auto m = KesMultivalue::multivalueWithNSNumber();
    EXPECT_EQ(m->kind(), KesMultivalueKind_None);
    m = m->combinedWithValue(num(2));
    auto single = m;
    // The gap to 2 is 0.00005, which the number block still takes as equal, so the kind stays
    // Single.
    m = m->combinedWithValue(num(2.00005));
    EXPECT_EQ(m.get(), single.get()); // equal under the block: the receiver itself
    m = m->combinedWithValue(num(2));
    EXPECT_EQ(m->kind(), KesMultivalueKind_Single);
    EXPECT_TRUE(KesIsEqual(m->value(), num(2)));
    // The gap of 1 is beyond the tolerance, so the kind turns Mixed while the first value, 2, is
    // kept. Mixed is final: folding in 9 afterwards returns the same object.
    m = m->combinedWithValue(num(3));
    EXPECT_EQ(m->kind(), KesMultivalueKind_Mixed);
    EXPECT_TRUE(KesIsEqual(m->value(), num(2)));
    auto mixed = m;
    EXPECT_EQ(m->combinedWithValue(num(9)).get(), mixed.get());

    // The string block tells "A" from "a", so two values differing in case alone are already
    // Mixed.
    auto s = KesMultivalue::multivalueWithNSString()->combinedWithValue(str("A"))->combinedWithValue(str("a"));
    EXPECT_EQ(s->kind(), KesMultivalueKind_Mixed);
}

TEST(KesMultivalue, FoldsMultivalues)
{
    auto empty = KesMultivalue::multivalueWithNSNumber();
    EXPECT_EQ(empty->combinedWithMultivalue(KesMultivalue::multivalueWithNSNumber()).get(), empty.get());

    auto five = empty->combinedWithValue(num(5));
    // Made Mixed directly, without folding two values, so that the argument brings both a kind and
    // a value of its own.
    auto mixedSeven = KesMultivalue::multivalue(num(7), KesMultivalueKind_Mixed, empty->equalityFunction());
    // The argument's Mixed kind carries over although the receiver held a Single value, and the
    // receiver's 5 wins over the argument's 7. The empty receiver below has no value to keep and
    // takes the 7.
    auto r = five->combinedWithMultivalue(mixedSeven);
    EXPECT_EQ(r->kind(), KesMultivalueKind_Mixed);
    EXPECT_TRUE(KesIsEqual(r->value(), num(5)));
    auto e = empty->combinedWithMultivalue(mixedSeven);
    EXPECT_EQ(e->kind(), KesMultivalueKind_Mixed);
    EXPECT_TRUE(KesIsEqual(e->value(), num(7)));
    // The receiver's block decides, never the argument's.
    bool argumentBlockUsed = false;
    // This block calls everything unequal, so consulting it would give Mixed and set the flag. The
    // receiver's block sees a gap of 0.00001 and returns the receiver itself.
    auto other = KesMultivalue::multivalue(num(5.00001), KesMultivalueKind_Single, [&](const KesObjectPtr &, const KesObjectPtr &) {
        argumentBlockUsed = true;
        return false;
    });
    EXPECT_EQ(five->combinedWithMultivalue(other).get(), five.get());
    EXPECT_FALSE(argumentBlockUsed);
}

TEST(KesMultivalue, DescriptionAndCoding)
{
    EXPECT_EQ(KesMultivalue::multivalueWithNSNumber()->description(), QStringLiteral("[KesMultivalue(None) nil]"));
    EXPECT_EQ(KesMultivalue::multivalueWithNSNumber()->combinedWithValue(num(3))->description(), QStringLiteral("[KesMultivalue(Single) 3]"));
}

TEST(KesOptional, NullAndEquality)
{
    EXPECT_EQ(KesOptional::value(nullptr).get(), KesOptional::null().get());
    EXPECT_EQ(KesOptional::value(ns::Null::null()).get(), KesOptional::null().get());
    const auto &none = KesOptional::null();
    EXPECT_TRUE(none->isNull());
    EXPECT_TRUE(none->isEqual(nullptr));
    EXPECT_TRUE(none->isEqual(ns::Null::null().get()));
    EXPECT_TRUE(none->isEqual(none.get()));
    EXPECT_EQ(none->hash(), 0u);
    EXPECT_EQ(none->hashForAnimation(), 0u);

    auto a = KesOptional::value(str("text")), b = KesOptional::value(str("text"));
    EXPECT_TRUE(a->hasValue());
    EXPECT_FALSE(none->isEqual(a.get()));
    EXPECT_FALSE(a->isEqual(none.get()));
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(str("text").get())); // not an optional

    // The definitive flag says whether the result can be relied on without comparing the wrapped
    // values.
    struct Row { KesObjectPtr other; bool result; bool definitive; };
    const Row rows[] = {
        {a, true, true},
        {nullptr, false, true},
        {KesOptional::value(a->value()), true, true}, // the very same value
        {b, false, false},                            // the values must be compared
        {none, false, true},
        {num(1), false, true},
    };
    for (const auto &row : rows) {
        // Reset for each row, so a row that expects true proves that the call wrote the flag.
        bool definitive = false;
        EXPECT_EQ(a->isEqualOptional(row.other.get(), &definitive), row.result) << KesDescribe(row.other).toStdString();
        EXPECT_EQ(definitive, row.definitive) << KesDescribe(row.other).toStdString();
    }

    // Animation equality of the values.
    EXPECT_TRUE(KesOptional::value(num(1))->isEqualForAnimationTo(KesOptional::value(num(1.0)).get()));
    EXPECT_TRUE(KesIsEqualForAnimation(KesOptional::value(num(2)), KesOptional::value(num(2))));
    EXPECT_TRUE(KesOptional::value(num(5))->description().endsWith(QStringLiteral("(5)")));
    EXPECT_TRUE(none->description().endsWith(QStringLiteral("(nil)")));
}

TEST(KesOptional, ArraysOfOptionals)
{
    auto optionals = kes::arrayOfOptionals(*ns::Array::arrayWithObjects({num(1), ns::Null::null()}));
    ASSERT_EQ(optionals->count(), 2u);
    EXPECT_EQ(optionals->objectAtIndex(1).get(), KesOptional::null().get());
    // The check on v must come before the dereference, because a null optional has no number to
    // double. Here 1 becomes 2, and the nullptr result turns back into the shared null object.
    auto doubled = kes::mapOptionals(*optionals, [](const KesObjectPtr &v) -> KesObjectPtr {
        return v ? ns::num(static_cast<const ns::Number &>(*v).integerValue() * 2) : nullptr;
    });
    EXPECT_TRUE(KesIsEqual(kes_cast<KesOptional>(doubled->objectAtIndex(0))->value(), num(2)));
    EXPECT_EQ(doubled->objectAtIndex(1).get(), KesOptional::null().get());
    EXPECT_KES_ASSERTION(kes::mapOptionals(*ns::Array::arrayWithObjects({num(1)}), [](const KesObjectPtr &v) { return v; }),
                         "Object must be of class KesOptional (is class NSNumber)");
}
