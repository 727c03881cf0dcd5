#pragma once
// The platform's date value: an instant, kept as seconds since the reference
// date (1 January 2001, 00:00 UTC) as the platform keeps it. Immutable and
// shared like the other platform values; equal when the instants are.

#include "platform/core/KesObject.h"

#include <QtCore/QDateTime>

namespace ns {

class Date;
using DatePtr = std::shared_ptr<const Date>;

class Date final : public KesObject {
public:
    static DatePtr dateWithTimeIntervalSinceReferenceDate(double seconds);
    static DatePtr dateWithTimeIntervalSince1970(double seconds);
    explicit Date(double sinceReferenceDate) : m_seconds(sinceReferenceDate) {}

    double timeIntervalSinceReferenceDate() const { return m_seconds; }
    double timeIntervalSince1970() const;
    // The instant in UTC, to the millisecond.
    QDateTime dateTime() const;

    QString className() const override { return QStringLiteral("NSDate"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // "2001-01-01 00:00:00 +0000", as the platform describes a date.
    QString description() const override;

private:
    double m_seconds;
};

} // namespace ns
