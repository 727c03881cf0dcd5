#pragma once
// A stand-in for the evaluation context of a model: the parent dimension it
// offers every layout, the layouts it knows (all, unless told otherwise) and
// one scene time at which providers are evaluated.

#include "geometry/KesAxisLayout.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <set>

class KesLayoutTestContext final : public KesLayoutContext, public KesEvaluationContext {
public:
    explicit KesLayoutTestContext(double parentDimension = 0) : parent(parentDimension) {}

    double parent;
    double time = 0;
    bool knowsEveryLayout = true;
    std::set<const KesAxisLayout *> known;

    bool isValidForAxisLayout(const KesAxisLayout *layout) const override { return knowsEveryLayout || known.count(layout) > 0; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return parent; }
    const KesEvaluationContext *evaluationContext() const override { return this; }

    KesValuePtr valueForProvider(const KesValueProvider *) const override { return nullptr; }
    KesRecordingMode recordingMode() const override { return KesRecordingMode_Basic; }
    long timelineMode() const override { return 0; }
    double timeForClient(const KesValueProvider *) const override { return time; }
};

inline KesNumberPtr kesNum(double v) { return KesNumber::numberWithValue(v); }
