#pragma once
// One marked-content sequence or point of a content stream: its tag, its
// property list and the sequence that was open when it began. Immutable.

#include "platform/core/NSCollections.h"

#include <optional>

class VVPDFMark;
using VVPDFMarkPtr = std::shared_ptr<const VVPDFMark>;

class VVPDFMark final : public KesObject {
public:
    static VVPDFMarkPtr markWithParent(VVPDFMarkPtr parent, const QString &tag, ns::DictionaryPtr properties)
    {
        return std::make_shared<const VVPDFMark>(std::move(parent), tag, properties ? properties->copy() : nullptr);
    }
    VVPDFMark(VVPDFMarkPtr parent, QString tag, ns::DictionaryPtr properties)
        : m_parent(std::move(parent)), m_tag(std::move(tag)), m_properties(std::move(properties)) {}

    const VVPDFMarkPtr &parent() const { return m_parent; }
    const QString &tag() const { return m_tag; }
    const ns::DictionaryPtr &properties() const { return m_properties; }
    QString className() const override { return QStringLiteral("VVPDFMark"); }

private:
    VVPDFMarkPtr m_parent;
    QString m_tag;
    ns::DictionaryPtr m_properties;
};
