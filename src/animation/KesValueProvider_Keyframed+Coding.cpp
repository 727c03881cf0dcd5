/*
 * Writes a keyframed animation to a coder and builds one back from a decoder, with both directions
 * sharing one set of keys. Writing boxes the parts as arrays and leaves out the driver and the
 * velocities when they are not set. Reading first fetches every part, then stops if the decoder
 * has recorded an error, and only then checks the parts one by one. Those checks cover what make()
 * asserts, so damaged data ends as a decoding error and a null result before make() is reached.
 */
#include "animation/KesValueProvider_Keyframed.h"

#include "foundation/KesCoding.h"
#include "foundation/KesStoredRange.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <cmath>
#include <unordered_set>

namespace {

// These names are part of the stored format: data written under one name is not found again once
// the constant changes.
const QString TypeKey = QStringLiteral("type");
const QString ValuesKey = QStringLiteral("values");
const QString TimingFunctionsKey = QStringLiteral("timingFunctions");
const QString TimeProviderKey = QStringLiteral("timeProvider");
const QString TimesKey = QStringLiteral("times");
const QString SelectedKeyframesKey = QStringLiteral("selectedKeyframeIndexes");
const QString SelectedFunctionsKey = QStringLiteral("selectedTimingFunctionIndexes");
const QString EnteringVelocityKey = QStringLiteral("enteringVelocity");
const QString ExitingVelocityKey = QStringLiteral("exitingVelocity");

// T appears in no parameter, so it cannot be deduced and each call has to name it. The array
// shares the objects with the animation; only the pointers are copied.
template <class T, class Vector>
ns::ArrayPtr arrayOf(const Vector &objects)
{
    ns::Array::Storage storage(objects.begin(), objects.end());
    return ns::Array::arrayWithObjects(std::move(storage));
}

} // namespace

void KesValueProvider_Keyframed::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeInteger(m_type, TypeKey);
    coder.encodeObject(arrayOf<KesValueProvider>(m_values), ValuesKey);
    coder.encodeObject(arrayOf<KesTimingFunction>(m_timingFunctions), TimingFunctionsKey);
    // Optional parts get no key at all when unset. The reader asks containsValueForKey first, so a
    // missing key means "none" and not damage.
    if (m_timeProvider) coder.encodeValueProvider(m_timeProvider, TimeProviderKey);
    ns::Array::Storage times;
    // An array holds objects, so each time is boxed as a double and unboxed again in
    // initWithCoder.
    for (KesTime t : m_times) times.push_back(ns::Number::numberWithDouble(t));
    coder.encodeObject(ns::Array::arrayWithObjects(std::move(times)), TimesKey);
    coder.encodeObject(m_selectedKeyframeIndexes, SelectedKeyframesKey);
    coder.encodeObject(m_selectedTimingFunctionIndexes, SelectedFunctionsKey);
    if (m_enteringVelocity) coder.encodeValueProvider(m_enteringVelocity, EnteringVelocityKey);
    if (m_exitingVelocity) coder.encodeValueProvider(m_exitingVelocity, ExitingVelocityKey);
}

// A stored animation is outside input: one that breaks the invariants the
// editor relies on (counts, order, distinct values, types) is refused with a
// decoding error rather than repaired behind the user's back.
KesObjectPtr KesValueProvider_Keyframed::initWithCoder(KesDecoder &decoder)
{
    // Records the error and hands back the null result in one step, so a failed check can leave
    // the method with a single return.
    auto malformed = [&decoder](const QString &message) -> KesObjectPtr {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("Damaged animation: ") + message);
        return nullptr;
    };
    const auto type = static_cast<KesType>(decoder.decodeIntegerForKey(TypeKey));
    const auto valueArray = decoder.decodeArrayOfValueProvidersForKey(ValuesKey);
    const auto functionArray = decoder.decodeObjectOfClass<ns::Array>(TimingFunctionsKey, QStringLiteral("NSArray"));
    TimeProvider timeProvider;
    // Without this key the animation runs on its client's time. An object of another class is
    // damage, while a null object passes here and is left to the failed() check below.
    if (decoder.containsValueForKey(TimeProviderKey)) {
        KesObjectPtr object = decoder.decodeValueProviderForKey(TimeProviderKey);
        timeProvider = std::dynamic_pointer_cast<const KesValueProvider_LayerAttributeReference>(object);
        if (object && !timeProvider) return malformed(QStringLiteral("its driver is not a layer attribute."));
    }
    const auto timeArray = decoder.decodeObjectOfClass<ns::Array>(TimesKey, QStringLiteral("NSArray"));
    const auto keyframes = decoder.decodeObjectOfClass<ns::IndexSet>(SelectedKeyframesKey, QStringLiteral("NSIndexSet"));
    const auto segments = decoder.decodeObjectOfClass<ns::IndexSet>(SelectedFunctionsKey, QStringLiteral("NSIndexSet"));
    KesValuePtr entering, exiting;
    if (decoder.containsValueForKey(EnteringVelocityKey)) entering = std::dynamic_pointer_cast<const KesValue>(decoder.decodeValueProviderForKey(EnteringVelocityKey));
    if (decoder.containsValueForKey(ExitingVelocityKey)) exiting = std::dynamic_pointer_cast<const KesValue>(decoder.decodeValueProviderForKey(ExitingVelocityKey));
    // Asked once after all reads and before the checks of our own, so that a part missing because
    // its read failed keeps the decoder's error and is not reported as malformed.
    if (decoder.failed()) return nullptr;
    if (!valueArray || !timeArray || !functionArray) return malformed(QStringLiteral("values, times or timing functions are missing."));

    Values values;
    // Compares instances, not contents: two separate keyframe objects with equal values pass, one
    // object used twice does not.
    std::unordered_set<const KesObject *> distinct;
    for (std::size_t i = 0; i < valueArray->count(); ++i) {
        auto provider = std::dynamic_pointer_cast<const KesValueProvider>(valueArray->objectAtIndex(i));
        // A keyframed animation inside a keyframe is refused just like an entry that is no value
        // provider.
        if (!provider || kes_isKind<KesValueProvider_Keyframed>(provider.get())) return malformed(QStringLiteral("a keyframe holds no value."));
        if (!distinct.insert(provider.get()).second) return malformed(QStringLiteral("two keyframes share one value."));
        // A provider of type 0 fits an animation of any type; any other type must match exactly.
        if (provider->type() != 0 && provider->type() != type) return malformed(QStringLiteral("a keyframe value has another type."));
        values.push_back(std::move(provider));
    }
    Times times;
    for (std::size_t i = 0; i < timeArray->count(); ++i) {
        const auto number = kes_cast<ns::Number>(timeArray->objectAtIndex(i));
        // Within the stored range, as every number: the durations between
        // keyframes and the times the timeline computes stay finite.
        if (!number || !KesIsWithinStoredRange(number->doubleValue()))
            return malformed(QStringLiteral("a keyframe time is not a number within ±3.4e38."));
        // Equal times fail too: 0, 1, 1 stops at the third entry. Strict growth keeps every
        // segment's duration above zero.
        if (!times.empty() && !(number->doubleValue() > times.back())) return malformed(QStringLiteral("its keyframe times do not grow."));
        times.push_back(number->doubleValue());
    }
    TimingFunctions functions;
    for (std::size_t i = 0; i < functionArray->count(); ++i) {
        auto function = std::dynamic_pointer_cast<const KesTimingFunction>(functionArray->objectAtIndex(i));
        if (!function) return malformed(QStringLiteral("a segment has no timing function."));
        functions.push_back(std::move(function));
    }
    // Each function belongs to the gap between two keyframes, so 3 values need 3 times and 2
    // functions, and a single keyframe needs none.
    if (values.empty() || values.size() != times.size() || functions.size() + 1 != times.size())
        return malformed(QStringLiteral("the numbers of values, times and timing functions do not match."));
    // The times are known to grow here, so testing the first is enough. With a driver they are
    // values of a layer attribute and may be negative.
    if (!timeProvider && times.front() < 0) return malformed(QStringLiteral("a keyframe lies before the scene's start."));
    if ((entering && entering->type() != type) || (exiting && exiting->type() != type))
        return malformed(QStringLiteral("a velocity has another type."));
    // Either index set may be null here; make() puts an empty one in its place.
    return make(type, std::move(timeProvider), std::move(values), std::move(times), std::move(functions), keyframes, segments,
                std::move(entering), std::move(exiting));
}
