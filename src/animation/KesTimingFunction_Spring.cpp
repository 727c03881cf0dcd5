#include "animation/KesTimingFunction_Spring.h"

#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <typeinfo>

KesTimingFunction_Spring::KesTimingFunction_Spring(double period, KesConstructionKey<KesTimingFunction_Spring>) : m_period(period) {}

std::shared_ptr<const KesTimingFunction_Spring> KesTimingFunction_Spring::timingFunctionWithPeriod(double period)
{
    KES_ASSERT(std::isfinite(period) && period >= 0, "Invalid spring period %g", period);
    return std::make_shared<const KesTimingFunction_Spring>(std::fmax(period, minimalPeriod), KesConstructionKey<KesTimingFunction_Spring>());
}

std::shared_ptr<const KesTimingFunction_Spring> KesTimingFunction_Spring::timingFunction()
{
    return timingFunctionWithPeriod(defaultPeriod);
}

std::shared_ptr<const KesTimingFunction_Spring> KesTimingFunction_Spring::timingFunctionWithStoredPeriod(double period)
{
    return std::make_shared<const KesTimingFunction_Spring>(period, KesConstructionKey<KesTimingFunction_Spring>());
}

std::shared_ptr<const KesTimingFunction_Spring> KesTimingFunction_Spring::replacingPeriod(double period) const
{
    if (KesEqual(period, m_period)) return std::static_pointer_cast<const KesTimingFunction_Spring>(self());
    return timingFunctionWithPeriod(period);
}

KesObjectPtr KesTimingFunction_Spring::duplicate() const
{
    // As timingFunctionWithPeriod, without its check of the caller: a stored
    // period may be negative or not a number, and fmax raises both to 0.05.
    return std::make_shared<const KesTimingFunction_Spring>(std::fmax(m_period, minimalPeriod), KesConstructionKey<KesTimingFunction_Spring>());
}

KesSpring KesTimingFunction_Spring::springForDuration(KesTime d) const
{
    // A stored period is used as the initialiser would have made it: one
    // missing (read as 0), negative, denormal or not a number gives the
    // spring an infinite stiffness and its values are not numbers.
    return KesSpringMakeTimed(d, std::fmin(d, std::fmax(m_period, minimalPeriod)));
}

double KesTimingFunction_Spring::valueAtTime(KesTime t, KesTime d, double u, double) const
{
    if (t <= 0) return 0;
    if (t >= d) return 1;
    return KesSpringGetValue(springForDuration(d), t, u);
}

double KesTimingFunction_Spring::velocityAtTime(KesTime t, KesTime d, double u, double) const
{
    if (t >= d) return 0;
    return KesSpringGetVelocity(springForDuration(d), t, u);
}

cg::PathRef KesTimingFunction_Spring::bezierPathWithDuration(KesTime d, double u, double v) const
{
    cg::MutablePath path;
    path.moveTo(cg::Point(0, 0));
    if (d >= 0) {
        // Counted in whole steps so the 2.5 ms spacing does not drift.
        for (long i = 0; i * 0.0025 <= d; ++i) {
            const double x = i * 0.0025;
            path.lineTo(cg::Point(x, 0.5 * valueAtTime(x, d, u, v)));
        }
    }
    return path.copy();
}

bool KesTimingFunction_Spring::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(*this)) return false;
    return KesEqual(m_period, static_cast<const KesTimingFunction_Spring *>(other)->m_period);
}

QString KesTimingFunction_Spring::description() const
{
    return KesFormat("<%@: %p; %g>", className(), static_cast<const void *>(this), m_period);
}

void KesTimingFunction_Spring::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeDouble(m_period, QStringLiteral("period"), coder, nullptr);
}

KesObjectPtr KesTimingFunction_Spring::initWithCoder(KesDecoder &decoder)
{
    const double period = KesDefaultCoding::decodeDouble(QStringLiteral("period"), decoder, nullptr);
    if (decoder.failed()) return nullptr;
    return timingFunctionWithStoredPeriod(period);
}
