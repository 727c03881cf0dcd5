#pragma once
// The platform's value object: the bytes of a plain record with its type tag
// (the record's type-encoding string). Two values are equal when tag and
// bytes are.

#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstring>
#include <type_traits>

namespace ns {

class Value;
using ValuePtr = std::shared_ptr<const Value>;

class Value final : public KesObject {
public:
    static ValuePtr valueWithBytes(const void *bytes, std::size_t size, const QString &objCType)
    {
        return std::make_shared<const Value>(QByteArray(static_cast<const char *>(bytes), qsizetype(size)), objCType);
    }
    template <class T>
    static ValuePtr valueWithRecord(const T &record, const QString &objCType)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return valueWithBytes(&record, sizeof(T), objCType);
    }
    Value(QByteArray bytes, QString objCType) : m_bytes(std::move(bytes)), m_type(std::move(objCType)) {}

    const QString &objCType() const { return m_type; }
    const QByteArray &bytes() const { return m_bytes; }
    // Copies the bytes into the record when the sizes agree; answers whether they did.
    template <class T>
    bool getValue(T *record) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (std::size_t(m_bytes.size()) != sizeof(T)) return false;
        std::memcpy(record, m_bytes.constData(), sizeof(T));
        return true;
    }

    QString className() const override { return QStringLiteral("NSValue"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;

private:
    QByteArray m_bytes;
    QString m_type;
};

} // namespace ns
