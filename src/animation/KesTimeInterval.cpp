/*
 * Does the arithmetic on spans of scene time: combining, comparing, remapping and shifting them,
 * and converting them to dictionaries or text. Intervals are plain values and no state is kept
 * between calls. Union and intersection pass a null operand (a NaN bound) on as null, whereas
 * union accepts an inverted interval as a starting point to grow from.
 */
#include "animation/KesTimeInterval.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringList>

KesTimeInterval KesTimeIntervalUnion(KesTimeInterval a, KesTimeInterval b)
{
    // Written so that a NaN bound of either operand survives into the result.
    KesTimeInterval r;
    r.min = a.min < b.min ? a.min : b.min;
    r.max = b.max > a.max ? b.max : a.max;
    // A comparison with NaN is false, so the choices above would replace a NaN a.min with b.min;
    // this check makes the result null whichever bound was NaN.
    if (KesTimeIntervalIsNull(a) || KesTimeIntervalIsNull(b)) return KesTimeIntervalNull();
    return r;
}

KesTimeInterval KesTimeIntervalUnionWithTime(KesTimeInterval interval, KesTime t)
{
    KesTimeInterval r;
    r.min = interval.min < t ? interval.min : t;
    r.max = t > interval.max ? t : interval.max;
    if (KesTimeIntervalIsNull(interval)) return KesTimeIntervalNull();
    return r;
}

KesTimeInterval KesTimeIntervalIntersection(KesTimeInterval a, KesTimeInterval b)
{
    if (KesTimeIntervalIsNull(a) || KesTimeIntervalIsNull(b)) return KesTimeIntervalNull();
    const KesTime lo = a.min > b.min ? a.min : b.min;
    const KesTime hi = a.max < b.max ? a.max : b.max;
    // Touching spans still meet: [0, 1] and [1, 2] give [1, 1]. Disjoint or inverted operands
    // become null here, not an inverted interval.
    if (lo > hi) return KesTimeIntervalNull();
    return {lo, hi};
}

bool KesTimeIntervalEqualToTimeInterval(KesTimeInterval a, KesTimeInterval b)
{
    return KesTimeEqual(a.min, b.min) && KesTimeEqual(a.max, b.max);
}

bool KesTimeIntervalContainsTime(KesTimeInterval interval, KesTime t)
{
    return KesTimeLessOrEqual(interval.min, t) && KesTimeLessOrEqual(t, interval.max);
}

KesTimeInterval KesTimeIntervalRetime(KesTimeInterval x, KesTimeInterval o, KesTimeInterval n)
{
    if (KesTimeIntervalEqualToTimeInterval(o, n)) return x;
    const KesTime d = o.max - o.min;
    // A zero-length or non-finite old span gives no usable scale, so the result is the whole new
    // span. Otherwise [2, 3] moved from [0, 4] to [10, 12] has scale 0.5 and becomes [11, 11.5].
    if (d == 0 || !std::isfinite(d)) return n;
    const double scale = (n.max - n.min) / d;
    return {x.min * scale + n.min - o.min * scale, x.max * scale + n.min - o.min * scale};
}

KesTimeInterval KesTimeIntervalOffset(KesTimeInterval interval, KesTime delta)
{
    if (KesTimeEqual(delta, 0)) return interval;
    return {interval.min + delta, interval.max + delta};
}

KesTimeInterval KesTimeIntervalOutset(KesTimeInterval interval, KesTime delta)
{
    if (KesTimeEqual(delta, 0)) return interval;
    // A negative delta shrinks the span and may invert it: [0, 1] by -0.6 gives [0.6, 0.4], empty
    // but not null.
    return {interval.min - delta, interval.max + delta};
}

std::shared_ptr<const ns::Dictionary> KesTimeIntervalToDictionary(KesTimeInterval interval)
{
    return ns::Dictionary::dictionaryWithPairs({
        {ns::String::string(QStringLiteral("min")), ns::Number::numberWithDouble(interval.min)},
        {ns::String::string(QStringLiteral("max")), ns::Number::numberWithDouble(interval.max)},
    });
}

static double KesTimeIntervalBound(const ns::Dictionary *dictionary, const QString &key)
{
    // A null dictionary therefore reads as [0, 0], not as a null interval.
    if (!dictionary) return 0;
    const auto number = kes_cast<ns::Number>(dictionary->objectForKey(key));
    return number ? number->doubleValue() : 0;
}

KesTimeInterval KesTimeIntervalFromDictionary(const ns::Dictionary *dictionary)
{
    return {KesTimeIntervalBound(dictionary, QStringLiteral("min")), KesTimeIntervalBound(dictionary, QStringLiteral("max"))};
}

QString NSStringFromKesTimeInterval(KesTimeInterval interval)
{
    return KesFormat("[%@, %@]", NSStringFromKesTime(interval.min), NSStringFromKesTime(interval.max));
}

QString NSStringFromKesTimeIntervalSelection(unsigned long selection)
{
    // The tests follow the position on the bar, not the bit value: 7 gives "Start+Middle+End".
    // Other bits are ignored, so 8 alone gives "None".
    QStringList names;
    if (selection & KesTimeIntervalSelection_Start) names << QStringLiteral("Start");
    if (selection & KesTimeIntervalSelection_Middle) names << QStringLiteral("Middle");
    if (selection & KesTimeIntervalSelection_End) names << QStringLiteral("End");
    return names.isEmpty() ? QStringLiteral("None") : names.join(QLatin1Char('+'));
}
