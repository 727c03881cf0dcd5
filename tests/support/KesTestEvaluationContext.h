#pragma once
// A stand-in evaluation context: one scene time, the editor's recording and
// timeline modes, and the values the context holds for providers (its cache
// and overrides).

#include "values/KesEvaluationContext.h"
#include "values/KesValueProvider.h"

#include <unordered_map>

class KesTestContext : public KesEvaluationContext {
public:
    KesRecordingMode mode = KesRecordingMode_Basic;
    long timeline = 0;
    double time = 0;
    std::unordered_map<const KesValueProvider *, KesValuePtr> overrides;

    KesValuePtr valueForProvider(const KesValueProvider *provider) const override
    {
        const auto it = overrides.find(provider);
        return it == overrides.end() ? nullptr : it->second;
    }
    KesRecordingMode recordingMode() const override { return mode; }
    long timelineMode() const override { return timeline; }
    double timeForClient(const KesValueProvider *) const override { return time; }
};
