/*
 * Holds indexes to wrapping by the element count, below zero and past the end, for reading and
 * replacing alike.
 */
#include "paths/KesCircularMutableArray.h"

#include <gtest/gtest.h>

TEST(KesCircularMutableArray, IndexesWrapAroundBothWays)
{
    auto a = KesCircularMutableArray<int>::arrayWithArray({10, 11, 12});
    EXPECT_EQ(a[-1], 12);
    EXPECT_EQ(a[3], 10);
    // Wraps more than once: -4 + 2 * 3 = 2, the last element.
    EXPECT_EQ(a[-4], 12);
    EXPECT_EQ(a.objectAtIndex(5), 12);
    a.replaceObjectAtIndex(4, 21);
    EXPECT_EQ(a.array(), (std::vector<int>{10, 21, 12}));
    a.insertObject(9, 3); // the count inserts at the front
    EXPECT_EQ(a.array(), (std::vector<int>{9, 10, 21, 12}));
    a.addObject(13);
    EXPECT_EQ(a.count(), 5u);
    EXPECT_EQ(a[-1], 13);
}
