/*
 * Supplies minimal magic-move builds in three kinds: in, out and rebuild. A shared template over
 * the build base class holds the one real piece of state, a time interval, and answers the rest
 * with null, zero, false or empty results. Operations that must yield another build go through the
 * virtual make(), which each concrete struct routes to a shared factory so the copy keeps its own
 * class.
 */
#pragma once
// Magic-move builds that only know their time span, for tests that read the
// spans of previews (the interaction model's builds stand behind them in the app).

#include "animation/KesMagicMoveBuild.h"

template <class Base>
struct KesTestSpanBuild : Base {
    // Starts zeroed; KesTestMakeBuild sets it before the build is handed out as const, so the span
    // is fixed from then on.
    KesTimeInterval interval{};
    // A build of the same class with the span.
    virtual std::shared_ptr<const KesMagicMoveBuild> make(KesTimeInterval interval) const = 0;
    KesTimeInterval timeInterval() const override { return interval; }
    KesTimingFunctionPtr timingFunction() const override { return nullptr; }
    unsigned long selection() const override { return 0; }
    bool supportsVelocity() const override { return false; }
    // Both intervals are ignored: a build spanning 1 to 2 comes back as a new object still
    // spanning 1 to 2.
    KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval, KesTimeInterval) const override { return this->make(interval); }
    std::vector<KesObjectPtr> allTransitiveReferences() const override { return {}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    KesMagicMoveBuildPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override
    {
        // No objects are referenced, so there is nothing to replace and the same instance is
        // returned. The this-> is required because self() comes from the template-dependent base.
        return std::static_pointer_cast<const KesMagicMoveBuild>(this->self());
    }
    void encodeWithCoder(KesCoder &) const override {}
};

template <class T>
std::shared_ptr<const KesMagicMoveBuild> KesTestMakeBuild(KesTimeInterval interval)
{
    auto build = std::make_shared<T>();
    build->interval = interval;
    return build;
}

struct KesTestBuildIn final : KesTestSpanBuild<KesMagicMoveBuildIn> {
    std::shared_ptr<const KesMagicMoveBuild> make(KesTimeInterval i) const override { return KesTestMakeBuild<KesTestBuildIn>(i); }
    KesValuePtr startValue() const override { return nullptr; }
    // Only the interval is taken over; the value is dropped, and startValue() stays null on the
    // result.
    KesMagicMoveBuildPtr replacingStartValue(const KesValuePtr &, KesTimeInterval i) const override { return make(i); }
    KesValuePtr valueWithEndValue(const KesValuePtr &end, const KesValuePtr &, const KesEvaluationContext *) const override { return end; }
};

struct KesTestBuildOut final : KesTestSpanBuild<KesMagicMoveBuildOut> {
    std::shared_ptr<const KesMagicMoveBuild> make(KesTimeInterval i) const override { return KesTestMakeBuild<KesTestBuildOut>(i); }
    KesValuePtr endValue() const override { return nullptr; }
    KesMagicMoveBuildPtr replacingEndValue(const KesValuePtr &, KesTimeInterval i) const override { return make(i); }
    KesValuePtr valueWithStartValue(const KesValuePtr &start, const KesValuePtr &, const KesEvaluationContext *) const override { return start; }
};

struct KesTestRebuild final : KesTestSpanBuild<KesMagicMoveRebuild> {
    std::shared_ptr<const KesMagicMoveBuild> make(KesTimeInterval i) const override { return KesTestMakeBuild<KesTestRebuild>(i); }
    KesValuePtr valueWithStartValue(const KesValuePtr &start, const KesValuePtr &, const KesValuePtr &, const KesValuePtr &, KesTime) const override
    {
        // The start value is the answer at every time, whatever the other arguments are.
        return start;
    }
};
