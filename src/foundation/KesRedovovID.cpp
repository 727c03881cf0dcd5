#include "foundation/KesRedovovID.h"

#include "foundation/KesHash.h"
#include "platform/core/KesError.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QByteArray>
#include <QtCore/QUuid>
#include <cstring>

KesRedovovIDPtr KesRedovovID::random()
{
    const QByteArray raw = QUuid::createUuid().toRfc4122();
    Bytes bytes{};
    std::memcpy(bytes.data(), raw.constData(), bytes.size());
    return std::make_shared<const KesRedovovID>(bytes);
}

KesRedovovIDPtr KesRedovovID::redovovIDWithBytes(const Bytes &bytes) { return std::make_shared<const KesRedovovID>(bytes); }

KesRedovovIDPtr KesRedovovID::redovovIDFromStringRepresentation(const QString &text, KesError *error)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 16 || text.size() != 24) {
        KesSetError(error, QStringLiteral("KesCodingErrorDomain"), 1, KesFormat("Invalid identifier text: %@", text));
        return nullptr;
    }
    Bytes bytes{};
    std::memcpy(bytes.data(), decoded.decoded.constData(), bytes.size());
    bool zero = true;
    for (auto b : bytes) zero = zero && b == 0;
    if (zero) {
        KesSetError(error, QStringLiteral("KesCodingErrorDomain"), 1, KesFormat("Invalid identifier text: %@", text));
        return nullptr;
    }
    return std::make_shared<const KesRedovovID>(bytes);
}

QString KesRedovovID::stringRepresentation() const
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m_bytes.data()), 16).toBase64());
}

bool KesRedovovID::isEqual(const KesObject *other) const
{
    const auto *o = dynamic_cast<const KesRedovovID *>(other);
    return o && o->m_bytes == m_bytes;
}

KesHashValue KesRedovovID::hash() const
{
    KesHashValue a = 0, b = 0;
    std::memcpy(&a, m_bytes.data(), 8);
    std::memcpy(&b, m_bytes.data() + 8, 8);
    return KesHashCombine({a, b});
}
