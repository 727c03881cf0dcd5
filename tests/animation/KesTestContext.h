#pragma once
// The animation tests' shorthands over the shared evaluation context and
// stored-form helpers.

#include "KesTestEvaluationContext.h"
#include "KesTestStoredForms.h"
#include "values/KesNumber.h"

#include <cmath>

inline KesNumberPtr kesNumber(double v) { return KesNumber::numberWithValue(v); }
inline double kesDouble(const KesValuePtr &v)
{
    const auto *n = dynamic_cast<const KesNumber *>(v.get());
    return n ? n->doubleValue() : NAN;
}
