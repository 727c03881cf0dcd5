#pragma once
// A 16-byte identifier as it travels in a mirror frame: the wire keeps it
// apart from data, so the higher libraries can carry their own identifier
// kind through the channel and read back an equal one. Equal by bytes.

#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>

class VyneTaggedID;
using VyneTaggedIDPtr = std::shared_ptr<const VyneTaggedID>;

class VyneTaggedID final : public KesObject {
public:
    static constexpr int ByteCount = 16;
    // Asserts the length.
    static VyneTaggedIDPtr taggedID(const QByteArray &bytes);
    explicit VyneTaggedID(QByteArray bytes);

    const QByteArray &bytes() const { return m_bytes; }
    QString className() const override { return QStringLiteral("VyneTaggedID"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;

private:
    QByteArray m_bytes;
};
