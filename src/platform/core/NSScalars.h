#pragma once
// The platform's scalar objects: numbers, strings, the null object and data.

#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace ns {

class Number;
class String;
class Null;
class Data;
using NumberPtr = std::shared_ptr<const Number>;
using StringPtr = std::shared_ptr<const String>;
using NullPtr = std::shared_ptr<const Null>;
using DataPtr = std::shared_ptr<const Data>;

// A number keeps booleans, integers and doubles apart (a boolean stays a
// boolean when written and described) while comparing by value, so 1 equals
// 1.0 and YES equals 1, and equal numbers hash alike.
class Number final : public KesObject {
public:
    enum class Kind { Bool, Integer, Unsigned, Double };

    static NumberPtr numberWithBool(bool v);
    static NumberPtr numberWithInteger(std::int64_t v);
    static NumberPtr numberWithUnsignedInteger(std::uint64_t v);
    static NumberPtr numberWithDouble(double v);
    // A double number for a result its caller reads and lets go of (an
    // evaluation's), made in memory this thread lends it: no allocation
    // while callers let go of each result and of every weak reference to
    // it. Otherwise a number as numberWithDouble makes it.
    static NumberPtr reusedNumberWithDouble(double v);

    Kind kind() const { return m_kind; }
    bool isBoolean() const { return m_kind == Kind::Bool; }
    bool isIntegral() const { return m_kind != Kind::Double; }

    bool boolValue() const;
    std::int64_t integerValue() const; // doubles truncate, saturating at the 64-bit range; NaN gives 0
    std::uint64_t unsignedIntegerValue() const;
    double doubleValue() const;

    // -1, 0 or 1, comparing by value.
    int compare(const Number &other) const;

    QString className() const override { return QStringLiteral("NSNumber"); }
    KesObjectKind objectKind() const override { return KesObjectKind::Number; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // Integers in decimal, doubles in their shortest exact form, booleans as YES/NO.
    QString description() const override;

    struct Private;
    Number(Kind kind, std::int64_t i, std::uint64_t u, double d) : m_kind(kind), m_i(i), m_u(u), m_d(d) {}

private:
    Kind m_kind;
    std::int64_t m_i;
    std::uint64_t m_u;
    double m_d;
};

class String final : public KesObject {
public:
    static StringPtr string(const QString &text);
    explicit String(QString text) : m_text(std::move(text)) {}
    const QString &text() const { return m_text; }

    QString className() const override { return QStringLiteral("NSString"); }
    KesObjectKind objectKind() const override { return KesObjectKind::String; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override { return m_text; }

private:
    QString m_text;
};

// The one null object, a placeholder where collections cannot hold nil.
class Null final : public KesObject {
public:
    static const NullPtr &null();
    QString className() const override { return QStringLiteral("NSNull"); }
    KesObjectKind objectKind() const override { return KesObjectKind::Null; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return 0; }
    QString description() const override { return QStringLiteral("<null>"); }
    Null() = default;
};

inline bool isNull(const KesObject *object) { return dynamic_cast<const Null *>(object) != nullptr; }
inline bool isNull(const KesObjectPtr &object) { return isNull(object.get()); }

class Data final : public KesObject {
public:
    static DataPtr data(const QByteArray &bytes);
    explicit Data(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype length() const { return m_bytes.size(); }

    QString className() const override { return QStringLiteral("NSData"); }
    KesObjectKind objectKind() const override { return KesObjectKind::Data; }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override; // "{length = %ld, bytes = 0x…}"

private:
    QByteArray m_bytes;
};

// Shorthands for building plain collections in code and tests.
inline NumberPtr num(int v) { return Number::numberWithInteger(v); }
inline NumberPtr num(long v) { return Number::numberWithInteger(v); }
inline NumberPtr num(long long v) { return Number::numberWithInteger(v); }
inline NumberPtr num(double v) { return Number::numberWithDouble(v); }
inline NumberPtr num(bool v) { return Number::numberWithBool(v); }
inline StringPtr str(const QString &v) { return String::string(v); }
inline StringPtr str(const char *v) { return String::string(QString::fromUtf8(v)); }

} // namespace ns
