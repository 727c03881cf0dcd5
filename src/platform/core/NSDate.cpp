/*
 * Converts an instant between two zero points 978307200 seconds apart. The stored count starts in
 * 2001, so the 1970 forms add or subtract that constant, while description goes through dateTime
 * and so through the 1970 form.
 */
#include "platform/core/NSDate.h"

#include <QtCore/QTimeZone>
#include <bit>
#include <cmath>

namespace ns {

namespace {
// Seconds from 1970-01-01 to 2001-01-01.
constexpr double kReferenceSince1970 = 978307200.0;
} // namespace

DatePtr Date::dateWithTimeIntervalSinceReferenceDate(double seconds) { return std::make_shared<const Date>(seconds); }

DatePtr Date::dateWithTimeIntervalSince1970(double seconds)
{
    return std::make_shared<const Date>(seconds - kReferenceSince1970);
}

double Date::timeIntervalSince1970() const { return m_seconds + kReferenceSince1970; }

QDateTime Date::dateTime() const
{
    // Rounds to the nearest millisecond rather than cutting off, so a product that lands just
    // under a whole number, such as 1499.9999, gives 1500 and not 1499.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(timeIntervalSince1970() * 1000.0)), QTimeZone::utc());
}

bool Date::isEqual(const KesObject *other) const
{
    const auto *date = dynamic_cast<const Date *>(other);
    return date && date->m_seconds == m_seconds;
}

KesHashValue Date::hash() const
{
    const double normalised = m_seconds == 0 ? 0.0 : m_seconds; // -0 and 0 hash alike
    return std::bit_cast<std::uint64_t>(normalised) * 2654435761ULL;
}

QString Date::description() const
{
    return dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

} // namespace ns
