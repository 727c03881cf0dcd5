#pragma once
// A stand-in evaluation context: one scene time, the editor's modes and a
// table of values the context holds for providers (its cache and overrides).

#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"
#include "values/KesValueProvider.h"

#include <unordered_map>

struct KesTestContext : KesEvaluationContext {
    double time = 0;
    KesRecordingMode recording = KesRecordingMode_Basic;
    long timeline = 0;
    std::unordered_map<const KesValueProvider *, KesValuePtr> held;

    KesValuePtr valueForProvider(const KesValueProvider *provider) const override
    {
        auto it = held.find(provider);
        return it == held.end() ? nullptr : it->second;
    }
    KesRecordingMode recordingMode() const override { return recording; }
    long timelineMode() const override { return timeline; }
    double timeForClient(const KesValueProvider *) const override { return time; }
};

inline KesNumberPtr kesNumber(double v) { return KesNumber::numberWithValue(v); }
inline double kesDouble(const KesValuePtr &v)
{
    const auto *n = dynamic_cast<const KesNumber *>(v.get());
    return n ? n->doubleValue() : NAN;
}

#include "KesTestIdentifiers.h"
#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"

#include <QtCore/QHash>

// Identifiers for stored objects: one per object, in the order met.
// Writes the objects and reads them back; answers the decoded roots' first object of class T.
template <class T>
std::shared_ptr<const T> kesRoundTrip(const KesObjectPtr &root, KesError *error, QByteArray *firstText = nullptr)
{
    KesTestIdentifiers ids;
    const auto encoded = KesJSONCoder::encodedObjects({root}, &ids, error);
    if (!encoded) return nullptr;
    std::vector<QByteArray> texts;
    for (const auto &o : *encoded) texts.push_back(o.json);
    if (firstText && !texts.empty()) *firstText = texts.front();
    const auto decoded = KesJSONDecoder::decodeObjectsFromArrayOfJSONs(texts, &ids, error);
    if (!decoded) return nullptr;
    for (std::size_t i = 0; i < decoded->count(); ++i)
        if (auto t = kes_cast<T>(decoded->objectAtIndex(i))) return t;
    return nullptr;
}
