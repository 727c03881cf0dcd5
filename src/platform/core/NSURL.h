#pragma once
// A link as an object a command event can carry: the address of a page the
// window asks the system to open.

#include "platform/core/KesObject.h"

#include <QtCore/QUrl>
#include <memory>

namespace ns {

class URL;
using URLPtr = std::shared_ptr<const URL>;

class URL final : public KesObject {
public:
    // The address as written; an empty or malformed text gives an invalid URL.
    static URLPtr URLWithString(const QString &text);
    explicit URL(QUrl url) : m_url(std::move(url)) {}
    const QUrl &url() const { return m_url; }

    QString className() const override { return QStringLiteral("NSURL"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override { return m_url.toString(); }

private:
    QUrl m_url;
};

} // namespace ns
