/*
 * Checks that a mark keeps its parent and tag, and a property dictionary of its own that later
 * changes by the caller do not reach.
 */
#include "PDF/VVPDFMark.h"

#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

TEST(VVPDFMarkTest, keepsItsParentTagAndACopyOfItsProperties)
{
    auto properties = ns::MutableDictionary::dictionary();
    properties->setObject(ns::num(1), ns::str("MCID"));
    const auto outer = VVPDFMark::markWithParent(nullptr, QStringLiteral("Artifact"), nullptr);
    const auto inner = VVPDFMark::markWithParent(outer, QStringLiteral("Span"), properties);
    // Added after the mark was made, so the mark must still count one entry.
    properties->setObject(ns::num(2), ns::str("Other"));
    EXPECT_EQ(inner->parent(), outer);
    EXPECT_EQ(inner->tag(), QStringLiteral("Span"));
    ASSERT_NE(inner->properties(), nullptr);
    EXPECT_EQ(inner->properties()->count(), 1u);
    EXPECT_EQ(outer->properties(), nullptr);
}
