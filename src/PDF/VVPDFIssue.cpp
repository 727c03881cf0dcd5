/*
 * Turns a type, a label and a set of pages into an issue whose sentence is composed once, in the
 * constructor. Issues are handed out as pointers to const, so the message and the fields it came
 * from stay in step. Equality and hash rest on the same two fields.
 */
#include "PDF/VVPDFIssue.h"

#include "foundation/KesIndexSetAdditions.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QHash>

VVPDFIssuePtr VVPDFIssue::issueOfType(const std::optional<QString> &type, const std::optional<QString> &label,
                                      const ns::IndexSetPtr &pages)
{
    // The issue gets its own copy of the page set, whereas the public constructor keeps the
    // pointer it is given.
    return std::make_shared<const VVPDFIssue>(type, label, pages ? pages->copy() : nullptr);
}

VVPDFIssuePtr VVPDFIssue::issue() { return std::make_shared<const VVPDFIssue>(std::nullopt, std::nullopt, nullptr); }

QString VVPDFIssue::messageTemplateForType(const std::optional<QString> &type)
{
    if (type == VVPDFIssueTypeUnsupportedFeature) return QStringLiteral("{label} on {pages} is not supported.");
    if (type == VVPDFIssueTypeLimitedSupport) return QStringLiteral("Some {label} on {pages} are not supported.");
    if (type == VVPDFIssueTypeMissingFont) return QStringLiteral("Font {label} is missing on {pages}.");
    // This template has no {label}, so a label given with a parse failure is kept in the issue but
    // does not show in the message.
    if (type == VVPDFIssueTypeParseFailure) return QStringLiteral("Failed to parse {pages}.");
    return QStringLiteral("There was an issue with {label} on {pages}.");
}

VVPDFIssue::VVPDFIssue(std::optional<QString> type, std::optional<QString> label, ns::IndexSetPtr pages)
    : m_type(std::move(type)), m_label(std::move(label)), m_pages(std::move(pages))
{
    const ns::IndexSet &set = m_pages ? *m_pages : *ns::IndexSet::indexSet();
    // Only a count of exactly 1 gives "page"; an empty set reads "pages" as well.
    const QString pagesText = KesFormat("page%@ %@", set.count() == 1 ? QString() : QStringLiteral("s"), kes::indexDescription(set));
    QString message = messageTemplateForType(m_type);
    message.replace(QStringLiteral("{label}"), m_label.value_or(QStringLiteral("???")));
    message.replace(QStringLiteral("{pages}"), pagesText);
    m_message = message;
}

bool VVPDFIssue::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    // A null pointer or an object of another class fails the cast and compares unequal.
    const auto *issue = dynamic_cast<const VVPDFIssue *>(other);
    return issue && issue->m_type == m_type && issue->m_label == m_label;
}

KesHashValue VVPDFIssue::hash() const
{
    // A missing text counts as 0. Pages must stay out of the hash, since equal issues may differ
    // in them.
    const auto hashOf = [](const std::optional<QString> &text) -> KesHashValue { return text ? qHash(*text) : 0; };
    return hashOf(m_type) ^ hashOf(m_label);
}

QString VVPDFIssue::debugDescription() const
{
    return KesFormat("<%@ %p: type = %@; label = %@; pages = %@", className(), static_cast<const void *>(this),
                     m_type.value_or(QStringLiteral("(null)")), m_label.value_or(QStringLiteral("(null)")), m_pages);
}
