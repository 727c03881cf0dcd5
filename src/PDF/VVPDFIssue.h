#pragma once
// One problem met while a PDF page is read: a feature the reader does not
// support, one it supports in part, a missing font, or content it fails to
// parse. Its message is the sentence a designer reads, made once from the
// template of its type. Two issues are equal when their type and label are
// (the pages do not count), so a page keeps at most one of each.

#include "platform/core/NSIndexSet.h"

#include <optional>

class VVPDFIssue;
using VVPDFIssuePtr = std::shared_ptr<const VVPDFIssue>;

inline const QString VVPDFIssueTypeUnsupportedFeature = QStringLiteral("Unsupported Feature");
inline const QString VVPDFIssueTypeLimitedSupport = QStringLiteral("Limited Support");
inline const QString VVPDFIssueTypeMissingFont = QStringLiteral("Missing Font");
inline const QString VVPDFIssueTypeParseFailure = QStringLiteral("Parse Failure");

class VVPDFIssue final : public KesObject {
public:
    static VVPDFIssuePtr issueOfType(const std::optional<QString> &type, const std::optional<QString> &label,
                                     const ns::IndexSetPtr &pages);
    // With no type, label or pages.
    static VVPDFIssuePtr issue();
    // "{label} on {pages} is not supported." and the others; the fallback for any other type.
    static QString messageTemplateForType(const std::optional<QString> &type);

    VVPDFIssue(std::optional<QString> type, std::optional<QString> label, ns::IndexSetPtr pages);

    const std::optional<QString> &type() const { return m_type; }
    const std::optional<QString> &label() const { return m_label; }
    const ns::IndexSetPtr &pages() const { return m_pages; }
    const QString &message() const { return m_message; }

    QString className() const override { return QStringLiteral("VVPDFIssue"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override { return m_message; }
    QString debugDescription() const;

private:
    std::optional<QString> m_type;
    std::optional<QString> m_label;
    ns::IndexSetPtr m_pages;
    QString m_message;
};
