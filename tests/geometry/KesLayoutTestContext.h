#pragma once
// A stand-in for the evaluation context of a model: the parent dimension it
// offers every layout, the layouts it knows (all, unless told otherwise) and
// the shared evaluation context (one scene time) its providers are read in.

#include "KesTestEvaluationContext.h"
#include "geometry/KesAxisLayout.h"
#include "values/KesNumber.h"

#include <set>

class KesLayoutTestContext final : public KesLayoutContext, public KesTestContext {
public:
    explicit KesLayoutTestContext(double parentDimension = 0) : parent(parentDimension) {}

    double parent;
    bool knowsEveryLayout = true;
    std::set<const KesAxisLayout *> known;

    bool isValidForAxisLayout(const KesAxisLayout *layout) const override { return knowsEveryLayout || known.count(layout) > 0; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return parent; }
    const KesEvaluationContext *evaluationContext() const override { return this; }
};

inline KesNumberPtr kesNum(double v) { return KesNumber::numberWithValue(v); }
