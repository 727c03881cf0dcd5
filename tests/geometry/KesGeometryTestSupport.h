#pragma once
// Helpers the geometry tests share: a two-keyframe number provider, the number
// of an object, an edit dictionary from literals, and writing objects to their
// stored texts and reading them back.

#include "KesLayoutTestContext.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "KesTestStoredForms.h"
#include "platform/core/NSCollections.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

// From `from` at time 0 to `to` at time 1, linearly.
inline KesValueProviderPtr keyframed(double from, double to)
{
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({kesNum(from), kesNum(to)}, {0, 1},
                                                                          {KesTimingFunction_Linear::timingFunction()});
}

// The double of a KesNumber; NaN for anything else.
inline double numberOf(const KesObjectPtr &object)
{
    const auto n = kes_cast<KesNumber>(object);
    return n ? n->doubleValue() : NAN;
}

inline KesAttributeDictionaryPtr dict(std::initializer_list<std::pair<const char *, KesObjectPtr>> entries)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[k, v] : entries) d->setObject(v, QString::fromUtf8(k));
    return d->copy();
}
