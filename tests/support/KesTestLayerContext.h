#pragma once
// A stand-in for a model's evaluation context as layers see it: valid for
// every layer unless told otherwise, one scene time, every layout at a given
// parent dimension.

#include "KesTestEvaluationContext.h"
#include "geometry/KesLayoutContext.h"
#include "model/KesLayerEvaluationContext.h"

#include <set>

class KesTestLayerContext final : public KesLayerEvaluationContext, public KesLayoutContext, public KesTestContext {
public:
    bool validForEveryLayer = true;
    std::set<const KesLanguageLayer *> layers;
    double parent = 0;

    bool isValidForLayer(const KesLanguageLayer &layer) const override { return validForEveryLayer || layers.count(&layer) > 0; }
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return parent; }
};
