#pragma once
// Helpers the geometry tests share: a two-keyframe number provider, the number
// of an object, an edit dictionary from literals, and writing objects to their
// stored texts and reading them back.

#include "KesLayoutTestContext.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "KesTestIdentifiers.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSCollections.h"

#include <QtCore/QHash>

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

// The stored texts of the root and every object it holds by reference.
inline std::vector<QByteArray> encode(const KesObjectPtr &root)
{
    KesTestIdentifiers ids;
    KesError error;
    const auto encoded = KesJSONCoder::encodedObjects({root}, &ids, &error);
    std::vector<QByteArray> texts;
    if (encoded)
        for (const auto &o : *encoded) texts.push_back(o.json);
    return texts;
}

// The first decoded object of class T, or nil (with the error) when reading fails.
template <class T>
std::shared_ptr<const T> decodeFirst(const std::vector<QByteArray> &texts, KesError *error)
{
    KesTestIdentifiers ids;
    const auto decoded = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, error);
    if (!decoded) return nullptr;
    for (std::size_t i = 0; i < decoded->count(); ++i)
        if (auto object = kes_cast<T>(decoded->objectAtIndex(i))) return object;
    return nullptr;
}
