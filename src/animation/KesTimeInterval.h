#pragma once
// A span of scene time. An interval with min above max is empty but not
// null; unions start from the inverted seed {1e6, −1e6}. Times compare within
// the time tolerance (1e-5).

#include "foundation/KesTime.h"

#include <QtCore/QString>
#include <cmath>

struct KesTimeInterval {
    KesTime min;
    KesTime max;
};

inline constexpr KesTimeInterval KesTimeIntervalEmptySeed = {1000000.0, -1000000.0};

inline KesTimeInterval KesTimeIntervalMake(KesTime min, KesTime max) { return {min, max}; }
inline KesTimeInterval KesTimeIntervalNull() { return {NAN, NAN}; }
inline bool KesTimeIntervalIsNull(KesTimeInterval i) { return std::isnan(i.min) || std::isnan(i.max); }
inline bool KesTimeIntervalIsEmpty(KesTimeInterval i) { return KesTimeIntervalIsNull(i) || i.min > i.max; }
inline KesTime KesTimeIntervalDuration(KesTimeInterval i) { return i.max - i.min; }

KesTimeInterval KesTimeIntervalUnion(KesTimeInterval a, KesTimeInterval b);
KesTimeInterval KesTimeIntervalUnionWithTime(KesTimeInterval interval, KesTime t);
KesTimeInterval KesTimeIntervalIntersection(KesTimeInterval a, KesTimeInterval b);
bool KesTimeIntervalEqualToTimeInterval(KesTimeInterval a, KesTimeInterval b);
bool KesTimeIntervalContainsTime(KesTimeInterval interval, KesTime t);
// Maps the interval linearly from the old span onto the new one.
KesTimeInterval KesTimeIntervalRetime(KesTimeInterval interval, KesTimeInterval oldInterval, KesTimeInterval newInterval);
KesTimeInterval KesTimeIntervalOffset(KesTimeInterval interval, KesTime delta);
KesTimeInterval KesTimeIntervalOutset(KesTimeInterval interval, KesTime delta);

#include <memory>
namespace ns { class Dictionary; }
// {"min": number, "max": number}
std::shared_ptr<const ns::Dictionary> KesTimeIntervalToDictionary(KesTimeInterval interval);
// A missing or non-number entry reads as 0.
KesTimeInterval KesTimeIntervalFromDictionary(const ns::Dictionary *dictionary);

// "[%@, %@]" with each bound as "%.3fs".
QString NSStringFromKesTimeInterval(KesTimeInterval interval);

// Which part of a timed bar is selected.
enum KesTimeIntervalSelection : unsigned long {
    KesTimeIntervalSelection_None = 0,
    KesTimeIntervalSelection_Start = 1,
    KesTimeIntervalSelection_End = 2,
    KesTimeIntervalSelection_Middle = 4,
};
// Set bits joined by "+" in the order Start, Middle, End; "None" without any.
QString NSStringFromKesTimeIntervalSelection(unsigned long selection);
