/*
 * Tolerant comparison of times held as doubles: equality is the base test, and the four ordering
 * tests combine it with plain < or >.
 */
#pragma once
// Times in seconds compare within 1e-5, strictly; a NaN time equals nothing.

#include "foundation/KesMath.h"

#include <QtCore/QString>

using KesTime = double;

inline constexpr KesTime KesTimeTolerance = 1e-5;

inline bool KesTimeIsBad(KesTime t) { return std::isnan(t); }
// Not transitive: 0 equals 0.000008 and that equals 0.000016, yet 0 does not equal 0.000016.
inline bool KesTimeEqual(KesTime a, KesTime b) { return a < b + KesTimeTolerance && b < a + KesTimeTolerance; }
inline bool KesTimeMore(KesTime a, KesTime b) { return a > b && !KesTimeEqual(a, b); }
inline bool KesTimeLess(KesTime a, KesTime b) { return a < b && !KesTimeEqual(a, b); }
inline bool KesTimeMoreOrEqual(KesTime a, KesTime b) { return a > b || KesTimeEqual(a, b); }
inline bool KesTimeLessOrEqual(KesTime a, KesTime b) { return a < b || KesTimeEqual(a, b); }
inline KesTime KesTimeClamp(KesTime t, KesTime min, KesTime max) { return KesClampTo(t, min, max); }

// "%.3fs"
QString NSStringFromKesTime(KesTime t);
