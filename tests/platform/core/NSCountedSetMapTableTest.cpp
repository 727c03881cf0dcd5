/*
 * Checks that a counted set and a map table find their members and keys by equality, not by
 * identity. The tests look things up with freshly written str() and num() values, and check that a
 * null object is refused with an assertion.
 */
#include "platform/core/NSCountedSet.h"
#include "platform/core/NSMapTable.h"
#include "platform/core/NSScalars.h"

#include "KesTestSupport.h"

using ns::num;
using ns::str;

TEST(NSCountedSet, CountsMembersByEquality)
{
    auto s = ns::CountedSet::set();
    s->addObject(str("a"));
    s->addObject(str("a"));
    s->addObject(num(1));
    s->addObject(num(1.0));
    s->addObject(str("b"));
    // Five additions leave three members, since 1 and 1.0 are equal and share one count.
    EXPECT_EQ(s->count(), 3u);
    EXPECT_EQ(s->countForObject(str("a").get()), 2u);
    EXPECT_EQ(s->countForObject(num(1).get()), 2u);
    EXPECT_EQ(s->countForObject(str("zzz").get()), 0u);
    // Takes one off the count; the member leaves only when its count reaches zero.
    s->removeObject(str("a").get());
    EXPECT_EQ(s->countForObject(str("a").get()), 1u);
    s->removeObject(str("a").get());
    EXPECT_FALSE(s->containsObject(str("a").get()));
    s->removeObject(str("a").get()); // absent: nothing happens
    EXPECT_EQ(s->count(), 2u);
    EXPECT_EQ(s->description(), QStringLiteral("<NSCountedSet> (1 [2], b [1])")); // insertion order
    EXPECT_KES_ASSERTION(s->addObject(nullptr), "nil");
}

TEST(NSMapTable, StoresAndRemoves)
{
    auto t = ns::MapTable::strongToStrongObjectsMapTable();
    t->setObject(num(1), str("k"));
    t->setObject(num(2), str("k"));
    // The second value replaced the first under the equal key.
    EXPECT_EQ(t->count(), 1u);
    EXPECT_TRUE(KesIsEqual(t->objectForKey(str("k").get()), num(2)));
    EXPECT_EQ(t->objectForKey(str("other").get()), nullptr);
    t->removeObjectForKey(str("k").get());
    EXPECT_EQ(t->count(), 0u);
    EXPECT_KES_ASSERTION(t->setObject(nullptr, str("k")), "nil");
}
