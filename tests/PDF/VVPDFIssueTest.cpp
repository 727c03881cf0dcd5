/*
 * Checks the messages built for import issues and the rule by which two issues count as equal. A
 * message comes from a template chosen by type, into which the label and a readable page list are
 * inserted. Equality and hash leave the pages out, so the same problem found on different pages is
 * treated as one.
 */
#include "PDF/VVPDFIssue.h"

#include <gtest/gtest.h>

namespace {
ns::IndexSetPtr pages(std::initializer_list<std::uint64_t> numbers) { return ns::IndexSet::indexSetWithIndexes(numbers); }
} // namespace

TEST(VVPDFIssueTest, messagesFollowTheTemplateOfTheirType)
{
    struct Case {
        const char *name;
        std::optional<QString> type, label;
        ns::IndexSetPtr pages;
        QString message;
    } cases[] = {
        {"missing font", VVPDFIssueTypeMissingFont, QStringLiteral("Helvetica"), pages({2}), QStringLiteral("Font Helvetica is missing on page 2.")},
        {"unsupported, no label", VVPDFIssueTypeUnsupportedFeature, std::nullopt, pages({1}), QStringLiteral("??? on page 1 is not supported.")},
        {"parse failure", VVPDFIssueTypeParseFailure, std::nullopt, pages({3, 4, 5}), QStringLiteral("Failed to parse pages 3-5.")},
        {"other type", QStringLiteral("Blending"), QStringLiteral("Multiply"), pages({1}), QStringLiteral("There was an issue with Multiply on page 1.")},
        {"limited support", VVPDFIssueTypeLimitedSupport, QStringLiteral("Soft Masks"), pages({1}), QStringLiteral("Some Soft Masks on page 1 are not supported.")},
        {"many pages", VVPDFIssueTypeParseFailure, std::nullopt, pages({1, 3, 4, 5, 7, 9, 11, 13}),
         QStringLiteral("Failed to parse pages 1, 3-5, 7, 9, 11 and 1 more.")},
    };
    for (const Case &c : cases) {
        const VVPDFIssuePtr issue = VVPDFIssue::issueOfType(c.type, c.label, c.pages);
        EXPECT_EQ(issue->message(), c.message) << c.name;
        EXPECT_EQ(issue->description(), c.message) << c.name;
    }
    // A missing type gets the general template, with its placeholders still unfilled.
    EXPECT_EQ(VVPDFIssue::messageTemplateForType(std::nullopt), QStringLiteral("There was an issue with {label} on {pages}."));
}

TEST(VVPDFIssueTest, equalByTypeAndLabelWhateverThePages)
{
    const auto a = VVPDFIssue::issueOfType(VVPDFIssueTypeMissingFont, QStringLiteral("Helvetica"), pages({1}));
    const auto b = VVPDFIssue::issueOfType(VVPDFIssueTypeMissingFont, QStringLiteral("Helvetica"), pages({2, 3}));
    const auto other = VVPDFIssue::issueOfType(VVPDFIssueTypeMissingFont, QStringLiteral("Times"), pages({1}));
    EXPECT_TRUE(a->isEqual(b.get()));
    // Equal issues must have equal hashes, or hashed collections would keep both.
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(other.get()));
    const auto unlabelled = VVPDFIssue::issueOfType(VVPDFIssueTypeParseFailure, std::nullopt, pages({1}));
    EXPECT_TRUE(unlabelled->isEqual(VVPDFIssue::issueOfType(VVPDFIssueTypeParseFailure, std::nullopt, pages({4})).get()));
    // Two separate issues without type or label are equal as well, so missing values compare as
    // equal.
    EXPECT_TRUE(VVPDFIssue::issue()->isEqual(VVPDFIssue::issue().get()));
    // The object's address varies between runs, so the text is matched in parts.
    EXPECT_TRUE(a->debugDescription().startsWith(QStringLiteral("<VVPDFIssue 0x")));
    EXPECT_TRUE(a->debugDescription().contains(QStringLiteral("type = Missing Font; label = Helvetica; pages = ")));
}
