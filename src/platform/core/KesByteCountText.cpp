/*
 * Divides the size of a byte count by 1000 until its rounded value fits a unit, then prints it
 * with that unit's decimals and the sign in front.
 */
#include "platform/core/KesByteCountText.h"

#include <array>
#include <cmath>
#include <cstdlib>

QString KesByteCountText(std::int64_t byteCount)
{
    const bool negative = byteCount < 0;
    const double count = std::fabs(double(byteCount));
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (byteCount == 0) return QStringLiteral("Zero bytes");
    if (count < 1000) return sign + QString::number(std::llabs(byteCount)) + (count == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    struct Unit {
        const char *name;
        int decimals;
    };
    // A 64-bit count ends near 9.22 EB, so no larger unit is needed.
    static constexpr std::array<Unit, 6> units = {{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};
    double value = count / 1000;
    std::size_t unit = 0;
    // A value that rounds up to 1000 of a unit reads as 1 of the next.
    while (unit + 1 < units.size() && std::round(value * std::pow(10, units[unit].decimals)) / std::pow(10, units[unit].decimals) >= 1000) {
        // 999500 bytes start as 999.5 KB, which rounds to 1000, so they become 0.9995 MB and read
        // "1 MB".
        value /= 1000;
        ++unit;
    }
    QString digits = QString::number(value, 'f', units[unit].decimals);
    // Without this test the whole number in "100 KB" would shrink to "1".
    if (digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
    }
    return sign + digits + QLatin1Char(' ') + QLatin1String(units[unit].name);
}
