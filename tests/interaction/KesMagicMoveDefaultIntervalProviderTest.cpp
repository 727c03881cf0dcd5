/*
 * Checks which time interval a new magic move build gets by default. The provider gathers the
 * intervals of existing builds into one span for each build kind and one for the whole transition,
 * and answers a key with the span of its kind. When that span is empty it falls back to the
 * transition's, and without builds to the interval passed in or to {0, 0.3}. The helpers build its
 * input, a dictionary from layer keys to dictionaries from attribute names to builds.
 */
#include "interaction/KesMagicMoveDefaultIntervalProvider.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesMagicMoveLayerKey.h"
#include "interaction/KesMagicMove_Build.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Only the interval varies; the curve and the other arguments are the same for every build in
// these tests.
KesObjectPtr build(KesTimeInterval i)
{
    return KesMagicMove_Rebuild::buildWithTimingFunction(KesTimingFunction_Linear::timingFunction(), i, 0, false);
}

KesMagicMoveLayerKeyPtr key(const char *name, KesBuildKind kind) { return KesMagicMoveLayerKey::keyWithLayerName(QString::fromUtf8(name), kind); }

ns::DictionaryPtr attributes(std::initializer_list<std::pair<const char *, KesTimeInterval>> list)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[name, interval] : list) d->setObject(build(interval), QString::fromUtf8(name));
    return d;
}

} // namespace

TEST(KesMagicMoveDefaultIntervalProvider, SpansOfEachKindAndOfTheWholeTransition)
{
    auto builds = ns::MutableDictionary::dictionary();
    // Intervals are start and end, and a span runs from the earliest start to the latest end:
    // {0.1, 0.3} and {0.2, 0.5} give {0.1, 0.5}.
    builds->setObject(attributes({{"opacity", {0.1, 0.3}}, {"left", {0.2, 0.5}}}), key("Card", KesBuildKind_BuildIn));
    builds->setObject(attributes({{"opacity", {0, 0.2}}}), key("Old", KesBuildKind_BuildOut));
    builds->setObject(attributes({}), key("Empty", KesBuildKind_Rebuild));
    // A build of kind None stays out of the spans: counting {3, 4} would stretch the transition to
    // 4, but it ends at 0.5.
    builds->setObject(attributes({{"opacity", {3, 4}}}), key("Whole", KesBuildKind_None));
    const KesMagicMoveDefaultIntervalProvider provider(*builds, {0, 0.3});
    EXPECT_TRUE(kesNear(provider.buildInTimeInterval(), {0.1, 0.5}, 1e-12));
    EXPECT_TRUE(kesNear(provider.buildOutTimeInterval(), {0, 0.2}, 1e-12));
    EXPECT_TRUE(KesTimeIntervalIsEmpty(provider.rebuildTimeInterval()));
    EXPECT_TRUE(kesNear(provider.transitionTimeInterval(), {0, 0.5}, 1e-12));
    // The only rebuild key has no builds, so its span is empty and the key gets the transition's
    // {0, 0.5}.
    EXPECT_TRUE(kesNear(provider.defaultTimeIntervalForMagicMoveKey(*key("New", KesBuildKind_Rebuild)), {0, 0.5}, 1e-12));
    EXPECT_TRUE(kesNear(provider.defaultTimeIntervalForMagicMoveKey(*key("New", KesBuildKind_BuildIn)), {0.1, 0.5}, 1e-12));
}

TEST(KesMagicMoveDefaultIntervalProvider, WithoutBuildsTheDefaultOrAThirdOfASecond)
{
    const auto none = ns::Dictionary::dictionary();
    // A null interval and one that ends before it starts are no usable defaults; both give way to
    // {0, 0.3} for every kind.
    for (KesTimeInterval fallback : {KesTimeInterval{0, 0.3}, KesTimeIntervalNull(), KesTimeInterval{1, 0}}) {
        const KesMagicMoveDefaultIntervalProvider provider(*none, fallback);
        for (KesBuildKind kind : {KesBuildKind_None, KesBuildKind_BuildIn, KesBuildKind_BuildOut, KesBuildKind_Rebuild})
            EXPECT_TRUE(kesNear(provider.defaultTimeIntervalForMagicMoveKey(*key("Any", kind)), {0, 0.3}, 1e-12));
    }
    const KesMagicMoveDefaultIntervalProvider given(*none, {0.5, 2});
    EXPECT_TRUE(kesNear(given.defaultTimeIntervalForMagicMoveKey(*key("Any", KesBuildKind_BuildOut)), {0.5, 2}, 1e-12));
    // This constructor takes finished spans in place of builds. The last argument comes back as
    // the rebuild span, and a build-out key gets the first, {0, 1}.
    const KesMagicMoveDefaultIntervalProvider stored({0, 1}, {0, 2}, KesTimeIntervalEmptySeed, {1, 3});
    EXPECT_TRUE(kesNear(stored.rebuildTimeInterval(), {1, 3}, 1e-12));
    EXPECT_TRUE(kesNear(stored.defaultTimeIntervalForMagicMoveKey(*key("Any", KesBuildKind_BuildOut)), {0, 1}, 1e-12));
}
