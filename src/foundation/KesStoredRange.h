#pragma once
// The range of stored numbers. The JSON coder's rounding keeps every number
// it writes finite and within single precision (±FLT_MAX), so a stored
// number beyond that range was never written by this system; animating or
// editing one overflows (the difference of two such numbers, or one squared,
// is no longer finite). The readers of numbers, colours and keyframe times
// refuse such numbers with a decoding error instead.

#include <cfloat>
#include <cmath>

inline bool KesIsWithinStoredRange(double x) { return std::isfinite(x) && std::fabs(x) <= double(FLT_MAX); }
