#include "animation/KesValueProvider_Keyframed.h"
#include "platform/core/KesDynamicType.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesHash.h"
#include "foundation/KesSlotPool.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <typeinfo>
#include <unordered_set>


namespace {

ns::IndexSetPtr emptyIndexSet() { return ns::IndexSet::indexSet(); }

ns::IndexSetPtr indexSetOf(std::set<std::uint64_t> indexes) { return std::make_shared<const ns::IndexSet>(std::move(indexes)); }

const std::set<std::uint64_t> &indexesOf(const ns::IndexSetPtr &set)
{
    static const std::set<std::uint64_t> none;
    return set ? set->indexes() : none;
}

bool contains(const ns::IndexSetPtr &set, std::uint64_t i) { return set && set->containsIndex(i); }

ns::IndexSetPtr shiftedForInsertion(const ns::IndexSetPtr &set, std::uint64_t k)
{
    std::set<std::uint64_t> out;
    for (auto i : indexesOf(set)) out.insert(i >= k ? i + 1 : i);
    return indexSetOf(std::move(out));
}

ns::IndexSetPtr shiftedForRemoval(const ns::IndexSetPtr &set, std::uint64_t k)
{
    std::set<std::uint64_t> out;
    for (auto i : indexesOf(set)) {
        if (i == k) continue;
        out.insert(i > k ? i - 1 : i);
    }
    return indexSetOf(std::move(out));
}

void refuseNestedKeyframes(const KesValueProviderPtr &value)
{
    KES_ASSERT(!kes_isKind<KesValueProvider_Keyframed>(value.get()), "Make no sense to nest keyframes.");
}

KesValueProviderPtr duplicateProvider(const KesValueProviderPtr &value)
{
    if (!value) return nullptr;
    auto copy = std::dynamic_pointer_cast<const KesValueProvider>(value->duplicate());
    KES_ASSERT(copy != nullptr, "The duplicate of %@ is not a value provider", value);
    return copy;
}

KesValuePtr duplicateValue(const KesValuePtr &value)
{
    return value ? std::dynamic_pointer_cast<const KesValue>(value->duplicate()) : nullptr;
}

const KesNumber *asNumber(const KesObject *object) { return dynamic_cast<const KesNumber *>(object); }

bool sameObjects(const KesValueProvider_Keyframed::Values &a, const KesValueProvider_Keyframed::Values &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].get() != b[i].get()) return false;
    }
    return true;
}

bool equalFunctions(const KesValueProvider_Keyframed::TimingFunctions &a, const KesValueProvider_Keyframed::TimingFunctions &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!KesTimingFunctionEqual(a[i], b[i])) return false;
    }
    return true;
}

} // namespace

// ---- Construction

KesValueProvider_Keyframed::KesValueProvider_Keyframed(KesConstructionKey<KesValueProvider_Keyframed>) {}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::make(KesType type, TimeProvider timeProvider, Values values, Times times,
                                                               TimingFunctions timingFunctions, ns::IndexSetPtr selectedKeyframeIndexes,
                                                               ns::IndexSetPtr selectedTimingFunctionIndexes, KesValuePtr enteringVelocity,
                                                               KesValuePtr exitingVelocity)
{
    KES_ASSERT_TEXT(values.size() == times.size(), "values.count == times.count", "Times and Values count should be equal");
    KES_ASSERT_TEXT(timingFunctions.size() + 1 == times.size(), "timingFunctions.count + 1 == times.count",
              "Timing Functions count should be exactly 1 less than values count");
    {
        std::unordered_set<const KesValueProvider *> distinct;
        for (const auto &v : values) distinct.insert(v.get());
        KES_ASSERT_TEXT(distinct.size() == values.size(), "values.set.count == values.count", "There should not be duplicate value instances");
    }
    for (std::size_t i = 1; i < times.size(); ++i) KES_ASSERT_TEXT(times[i] > times[i - 1], "times[i] > times[i - 1]", "Time array should always grow.");
    if (!timeProvider) KES_ASSERT_TEXT(times.empty() || times[0] >= 0, "timeProvider != nil || times[0] >= 0", "Time should not be negative.");
    KES_ASSERT_TEXT(!enteringVelocity || enteringVelocity->type() == type, "enteringVelocity.type == self.type");
    KES_ASSERT_TEXT(!exitingVelocity || exitingVelocity->type() == type, "exitingVelocity.type == self.type");

    // From a slot pool: a frame evaluates every animation one after another,
    // and side by side at one stride they are read at the memory's pace.
    auto p = std::allocate_shared<KesValueProvider_Keyframed>(KesSlotAllocator<KesValueProvider_Keyframed>(),
                                                              KesConstructionKey<KesValueProvider_Keyframed>());
    p->m_type = type;
    p->m_timeProvider = std::move(timeProvider);
    p->m_values = std::move(values);
    p->m_times = std::move(times);
    p->m_timingFunctions = std::move(timingFunctions);
    p->m_selectedKeyframeIndexes = selectedKeyframeIndexes ? std::move(selectedKeyframeIndexes) : emptyIndexSet();
    p->m_selectedTimingFunctionIndexes = selectedTimingFunctionIndexes ? std::move(selectedTimingFunctionIndexes) : emptyIndexSet();
    p->m_enteringVelocity = std::move(enteringVelocity);
    p->m_exitingVelocity = std::move(exitingVelocity);
    p->m_count = p->m_values.size();
    const bool plainNumbers = type == KesTypeNumber && std::all_of(p->m_values.begin(), p->m_values.end(), [](const KesValueProviderPtr &v) {
        return v && KesDynamicType(v) == typeid(KesNumber);
    });
    if (plainNumbers && p->m_count > 0) {
        const std::size_t n = p->m_count;
        PlainWord *plain = p->m_inlinePlain;
        if (n > kInlinePlainKeyframes) {
            p->m_largePlain = std::make_unique<PlainWord[]>(4 * n);
            plain = p->m_largePlain.get();
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto *number = static_cast<const KesNumber *>(p->m_values[i].get());
            plain[i].d = p->m_times[i];
            plain[n + i].d = number->doubleValue();
            plain[2 * n + i].number = number;
            plain[3 * n + i].function = i + 1 < n ? p->m_timingFunctions[i].get() : nullptr;
        }
        p->m_plain = plain;
    }
    return p;
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesType type, TimeProvider timeProvider, Values values,
                                                                                        Times times, TimingFunctions timingFunctions,
                                                                                        ns::IndexSetPtr keyframes, ns::IndexSetPtr segments)
{
    return make(type, std::move(timeProvider), std::move(values), std::move(times), std::move(timingFunctions), std::move(keyframes),
                std::move(segments), nullptr, nullptr);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::keyframeProviderWithValueProviders(Values values, Times times,
                                                                                             TimingFunctions timingFunctions)
{
    KES_ASSERT(!values.empty(), "An animation needs at least one value");
    const KesType type = values.front()->type();
    return keyFrameValueProviderWithType(type, nullptr, std::move(values), std::move(times), std::move(timingFunctions), nullptr, nullptr);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(TimeProvider timeProvider, KesTime time,
                                                                                           const KesValueProviderPtr &value)
{
    refuseNestedKeyframes(value);
    return keyFrameValueProviderWithType(value->type(), std::move(timeProvider), {value}, {time}, {}, nullptr, nullptr);
}

KesValueProviderPtr KesValueProvider_Keyframed::beginKeyframeRecordingFromOriginalValue(const KesValuePtr &originalValue,
                                                                                        const KesValueProviderPtr &newValueProvider,
                                                                                        TimeProvider timeProvider, KesTime time)
{
    auto start = keyFrameValueProviderWithType(originalValue->type(), std::move(timeProvider), {originalValue}, {0}, {}, nullptr, nullptr);
    return start->adjustingWithValueProviderAtTime(newValueProvider, time);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::rebuilt(Values values, Times times, TimingFunctions functions, ns::IndexSetPtr keyframes,
                                                                  ns::IndexSetPtr segments) const
{
    return keyFrameValueProviderWithType(m_type, m_timeProvider, std::move(values), std::move(times), std::move(functions), std::move(keyframes),
                                         std::move(segments));
}

// ---- Queries

bool KesValueProvider_Keyframed::hooksToLayerWithName(const QString &layerName, const QString &attributeName) const
{
    return m_timeProvider && m_timeProvider->layerName() == layerName && m_timeProvider->attributeName() == attributeName;
}

KesTimingFunctionPtr KesValueProvider_Keyframed::defaultTimingFunction() const
{
    if (isHooked()) return KesTimingFunction_Linear::timingFunction();
    return KesTimingFunction_EaseInEaseOut::timingFunction();
}

double KesValueProviderDoubleValueInContext(const KesValueProvider *provider, const KesEvaluationContext *context)
{
    return provider ? provider->doubleValueInContext(context) : 0;
}

KesTime KesValueProvider_Keyframed::timeInContext(const KesEvaluationContext *context) const
{
    if (m_timeProvider) return KesValueProviderDoubleValueInContext(m_timeProvider.get(), context);
    return context ? context->timeForClient(this) : 0;
}

KesValuePtr KesValueProvider_Keyframed::valueInContext(const KesEvaluationContext *context) const
{
    if (context) {
        if (KesValuePtr cached = context->valueForProvider(this)) return cached;
    }
    return valueAtTime(timeInContext(context), context);
}

KesValuePtr KesValueProvider_Keyframed::valueOf(std::size_t index, const KesEvaluationContext *context) const
{
    return m_values[index]->valueInContext(context);
}

std::size_t KesValueProvider_Keyframed::keyframeAtOrAfter(KesTime t, bool *onKeyframe) const
{
    const std::size_t n = m_values.size();
    *onKeyframe = true;
    if (n == 1) return 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((i == 0 && KesTimeLessOrEqual(t, m_times[0])) || KesTimeEqual(t, m_times[i])) return i;
        if (KesTimeLess(t, m_times[i])) {
            *onKeyframe = false;
            return i;
        }
    }
    return n - 1;
}

KesValuePtr KesValueProvider_Keyframed::valueAtTime(KesTime t, const KesEvaluationContext *context) const
{
    bool onKeyframe = false;
    const std::size_t i = keyframeAtOrAfter(t, &onKeyframe);
    if (onKeyframe) return valueOf(i, context);
    const std::size_t segment = i - 1;
    const KesTimingFunctionPtr &function = m_timingFunctions[segment];
    const auto [start, end] = segmentVelocities(segment, context);
    const double phase = function->valueAtTime(t - m_times[segment], m_times[i] - m_times[segment], start, end);
    const KesValuePtr from = valueOf(segment, context);
    const KesValuePtr to = valueOf(i, context);
    // A keyframe value that has no value here (a reference to something
    // missing) leaves the other end alone.
    if (!from) return to;
    if (!to) return from;
    return from->interpolateToValue(to, phase);
}

double KesValueProvider_Keyframed::doubleValueInContext(const KesEvaluationContext *context) const
{
    const PlainWord *plain = m_plain;
    if (!plain) return KesValueProvider::doubleValueInContext(context);
    if (context)
        if (const KesValuePtr cached = context->valueForProvider(this)) {
            const KesNumber *number = asNumber(cached.get());
            return number ? number->doubleValue() : 0;
        }
    const KesTime t = timeInContext(context);
    const std::size_t n = m_count;
    // The steps of valueAtTime on the keyframes' doubles. Where the context
    // overrides a keyframe value, or a result is not finite (which making the
    // number reports), valueAtTime itself answers.
    auto general = [&] {
        const KesValuePtr value = valueAtTime(t, context);
        const KesNumber *number = asNumber(value.get());
        return number ? number->doubleValue() : 0;
    };
    auto keyframe = [&](std::size_t index, double *out) {
        if (context && context->valueForProvider(plain[2 * n + index].number)) return false;
        *out = plain[n + index].d;
        return true;
    };
    // keyframeAtOrAfter on the block's times.
    std::size_t i = n - 1;
    bool onKeyframe = true;
    if (n > 1)
        for (std::size_t k = 0; k < n; ++k) {
            if ((k == 0 && KesTimeLessOrEqual(t, plain[0].d)) || KesTimeEqual(t, plain[k].d)) { i = k; break; }
            if (KesTimeLess(t, plain[k].d)) { i = k; onKeyframe = false; break; }
        }
    else
        i = 0;
    double to = 0;
    if (onKeyframe) return keyframe(i, &to) ? to : general();
    const std::size_t segment = i - 1;
    const KesTimingFunction *function = plain[3 * n + segment].function;
    const auto [start, end] = function->ignoresVelocities() ? std::pair<double, double>{0, 0} : segmentVelocities(segment, context);
    const double phase = function->valueAtTime(t - plain[segment].d, plain[i].d - plain[segment].d, start, end);
    double from = 0;
    if (!keyframe(segment, &from) || !keyframe(i, &to)) return general();
    const double value = KesInterpolate(from, to, phase);
    return KesIsReal(value) ? value : general();
}

std::pair<double, double> KesValueProvider_Keyframed::segmentVelocities(std::size_t segment, const KesEvaluationContext *context) const
{
    if (m_timingFunctions[segment]->ignoresVelocities()) return {0, 0};
    return {normalizedStartVelocityForFunctionAtIndex(segment, context), normalizedEndVelocityForFunctionAtIndex(segment, context)};
}

double KesValueProvider_Keyframed::valueChange(std::size_t segment, const KesEvaluationContext *context) const
{
    const KesNumber *a = asNumber(valueOf(segment, context).get());
    const KesNumber *b = asNumber(valueOf(segment + 1, context).get());
    return a && b ? b->doubleValue() - a->doubleValue() : 0;
}

KesValuePtr KesValueProvider_Keyframed::absoluteVelocityForNormalizedVelocity(double velocity, std::size_t segment,
                                                                             const KesEvaluationContext *context) const
{
    KES_ASSERT(KesIsReal(velocity), "Asking for %g velocity", velocity);
    KES_ASSERT(m_type == KesTypeNumber, "Only numbers support velocity.");
    KES_ASSERT(segment < m_timingFunctions.size());
    if (velocity == 0) return nullptr;
    return KesNumber::numberWithValue(valueChange(segment, context) * velocity);
}

double KesValueProvider_Keyframed::normalizedVelocityForAbsoluteVelocity(const KesValuePtr &velocity, std::size_t segment,
                                                                        const KesEvaluationContext *context) const
{
    KES_ASSERT(m_type == KesTypeNumber, "Only numbers support velocity.");
    KES_ASSERT(segment < m_timingFunctions.size());
    const KesNumber *number = asNumber(velocity.get());
    if (!number || number->doubleValue() == 0) return 0;
    const double change = valueChange(segment, context);
    if (change == 0) return 0;
    return number->doubleValue() / change;
}

double KesValueProvider_Keyframed::normalizedStartVelocityForFunctionAtIndex(std::size_t i, const KesEvaluationContext *context) const
{
    if (m_type != KesTypeNumber) return 0;
    const KesTimingFunctionPtr &function = m_timingFunctions[i];
    const KesTime duration = durationAtIndex(i);
    double incoming = 0;
    if (!function->ignoresVelocities()) {
        if (i == 0) {
            incoming = m_enteringVelocity ? normalizedVelocityForAbsoluteVelocity(m_enteringVelocity, 0, context) : 0;
        } else {
            const KesTime previous = durationAtIndex(i - 1);
            const double end = m_timingFunctions[i - 1]->velocityAtTime(previous, previous, 0, 0);
            KES_ASSERT(KesIsReal(end), "Function claims to have end velocity %g for duration %g: %@", end, previous, m_timingFunctions[i - 1]);
            incoming = normalizedVelocityForAbsoluteVelocity(absoluteVelocityForNormalizedVelocity(end, i - 1, context), i, context);
        }
    }
    return function->velocityAtTime(0, duration, incoming, 0);
}

double KesValueProvider_Keyframed::normalizedEndVelocityForFunctionAtIndex(std::size_t i, const KesEvaluationContext *context) const
{
    if (m_type != KesTypeNumber) return 0;
    const KesTimingFunctionPtr &function = m_timingFunctions[i];
    const KesTime duration = durationAtIndex(i);
    double outgoing = 0;
    if (!function->ignoresVelocities()) {
        if (i + 1 == m_timingFunctions.size()) {
            outgoing = m_exitingVelocity ? normalizedVelocityForAbsoluteVelocity(m_exitingVelocity, i, context) : 0;
        } else {
            const KesTime next = durationAtIndex(i + 1);
            const double start = m_timingFunctions[i + 1]->velocityAtTime(0, next, 0, 0);
            KES_ASSERT(KesIsReal(start), "Function claims to have start velocity %g for duration %g: %@", start, next, m_timingFunctions[i + 1]);
            outgoing = normalizedVelocityForAbsoluteVelocity(absoluteVelocityForNormalizedVelocity(start, i + 1, context), i, context);
        }
    }
    return function->velocityAtTime(duration, duration, 0, outgoing);
}

KesValuePtr KesValueProvider_Keyframed::velocityInContext(const KesEvaluationContext *context) const
{
    const std::size_t n = m_values.size();
    if (m_type != KesTypeNumber || n == 1) {
        // The zero of the first value's class; a first keyframe that refers to
        // nothing has no class, and a number animation still answers 0.
        if (const KesValuePtr first = valueOf(0, context)) return first->zeroOfClass();
        return m_type == KesTypeNumber ? KesNumber::zero() : nullptr;
    }
    const KesTime t = timeInContext(context);
    if (KesTimeLess(t, m_times[0])) return KesNumber::zero();
    for (std::size_t i = 1; i < n; ++i) {
        if (KesTimeLessOrEqual(t, m_times[i])) {
            const std::size_t segment = i - 1;
            const KesTimingFunctionPtr &function = m_timingFunctions[segment];
            const auto [start, end] = segmentVelocities(segment, context);
            const double phaseVelocity = function->velocityAtTime(t - m_times[segment], durationAtIndex(segment), start, end);
            return KesNumber::numberWithValue(valueChange(segment, context) * phaseVelocity);
        }
    }
    return KesNumber::zero();
}

KesTime KesValueProvider_Keyframed::durationAtIndex(std::size_t segment) const
{
    KES_ASSERT(segment < m_timingFunctions.size(), "No segment %lu", static_cast<unsigned long>(segment));
    return m_times[segment + 1] - m_times[segment];
}

KesTimeInterval KesValueProvider_Keyframed::animationTimeInterval() const
{
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    for (KesTime t : m_times) interval = KesTimeIntervalUnionWithTime(interval, t);
    return interval;
}

long KesValueProvider_Keyframed::indexOfTime(KesTime t) const
{
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        if (KesTimeEqual(m_times[i], t)) return static_cast<long>(i);
    }
    return -1;
}

bool KesValueProvider_Keyframed::isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const
{
    for (const auto &v : m_values) {
        if (!v->isValueAlwaysEqualForAnimationTo(value)) return false;
    }
    return true;
}

KesValuePtr KesValueProvider_Keyframed::valueWithoutContext() const
{
    auto provider = m_values.front()->providerEvaluatableWithoutContext();
    return provider ? provider->valueWithoutContext() : nullptr;
}

ns::MutableSetPtr KesValueProvider_Keyframed::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    if (m_type != KesTypeImage) return set;
    for (const auto &v : m_values) KesAddTransitiveResources(*set, v.get(), mode);
    return set;
}

KesValueProviderPtr KesValueProvider_Keyframed::reusingTransitiveResources(const ns::Set &resources) const
{
    if (m_type != KesTypeImage) return copy();
    const auto reuse = [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        const KesResourceContainer *container = KesAsResourceContainer(mapped.get());
        return container ? container->objectReusingTransitiveResources(resources) : mapped;
    };
    const auto holdsNoResources = [](const KesObjectPtr &child) { return KesAsResourceContainer(child.get()) == nullptr; };
    return replacingObjectsByTransitiveMapping(reuse, holdsNoResources);
}

void KesValueProvider_Keyframed::validateUsingValidator(KesValidator &validator) const
{
    validator.validateChild(m_timeProvider);
    for (const auto &v : m_values) validator.validateChild(v);
    validator.validateChild(m_enteringVelocity);
    validator.validateChild(m_exitingVelocity);
}

std::vector<KesObjectPtr> KesValueProvider_Keyframed::allTransitiveReferencesAndSelf() const
{
    std::vector<KesObjectPtr> result;
    if (m_timeProvider) result = m_timeProvider->allTransitiveReferencesAndSelf();
    for (const auto &v : m_values) {
        auto more = v->allTransitiveReferencesAndSelf();
        result.insert(result.end(), more.begin(), more.end());
    }
    return result;
}

std::vector<KesValueProviderPtr> KesValueProvider_Keyframed::allTransitiveValueProvidersAndSelf() const
{
    std::vector<KesValueProviderPtr> result;
    if (m_timeProvider) result = m_timeProvider->allTransitiveValueProvidersAndSelf();
    for (const auto &v : m_values) {
        auto more = v->allTransitiveValueProvidersAndSelf();
        result.insert(result.end(), more.begin(), more.end());
    }
    if (m_enteringVelocity) result.push_back(m_enteringVelocity);
    if (m_exitingVelocity) result.push_back(m_exitingVelocity);
    result.push_back(copy());
    return result;
}

KesValueProviderPtr KesValueProvider_Keyframed::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping,
                                                                                    const KesTransitivePrune &prune) const
{
    auto map = [&](const KesValueProviderPtr &object) -> KesValueProviderPtr {
        if (!object || (prune && prune(object))) return object;
        KesObjectPtr mapped = object->replacingObjectsByTransitiveMapping(mapping, prune);
        return std::dynamic_pointer_cast<const KesValueProvider>(mapping ? mapping(mapped, object) : mapped);
    };
    Values values;
    values.reserve(m_values.size());
    for (const auto &v : m_values) values.push_back(map(v));
    TimeProvider timeProvider = m_timeProvider;
    if (m_timeProvider) {
        timeProvider = std::dynamic_pointer_cast<const KesValueProvider_LayerAttributeReference>(map(m_timeProvider));
        KES_ASSERT(timeProvider != nullptr, "Mapping cannot remove time provider, that would make it an animation");
    }
    const KesValuePtr entering = std::dynamic_pointer_cast<const KesValue>(map(m_enteringVelocity));
    const KesValuePtr exiting = std::dynamic_pointer_cast<const KesValue>(map(m_exitingVelocity));
    const bool sameTimeProvider = timeProvider.get() == m_timeProvider.get()
                                  || (timeProvider && m_timeProvider && timeProvider->isEqual(m_timeProvider.get()));
    if (sameTimeProvider && sameObjects(values, m_values)) return copy();
    return make(m_type, timeProvider, std::move(values), m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes,
                entering, exiting);
}

// ---- Replacing parts

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingKeyframeValueProvider(const KesValueProviderPtr &value, std::size_t index) const
{
    refuseNestedKeyframes(value);
    KES_ASSERT(index < m_values.size(), "No keyframe %lu", static_cast<unsigned long>(index));
    Values values = m_values;
    values[index] = value;
    return rebuilt(std::move(values), m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::insertingKeyframeValueProvider(const KesValueProviderPtr &value, KesTime time,
                                                                                         const KesTimingFunctionPtr &function, std::size_t k) const
{
    refuseNestedKeyframes(value);
    KES_ASSERT(k <= m_values.size(), "Cannot insert a keyframe at %lu", static_cast<unsigned long>(k));
    Values values = m_values;
    Times times = m_times;
    TimingFunctions functions = m_timingFunctions;
    values.insert(values.begin() + static_cast<long>(k), value);
    times.insert(times.begin() + static_cast<long>(k), time);
    const std::size_t f = std::min(k, functions.size());
    functions.insert(functions.begin() + static_cast<long>(f), function);
    return rebuilt(std::move(values), std::move(times), std::move(functions), shiftedForInsertion(m_selectedKeyframeIndexes, k),
                   shiftedForInsertion(m_selectedTimingFunctionIndexes, f));
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimingFunctions(const TimingFunctions &functions) const
{
    if (equalFunctions(functions, m_timingFunctions)) return selfKeyframed();
    return rebuilt(m_values, m_times, functions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimingFunction(const KesTimingFunctionPtr &function, std::size_t index) const
{
    KES_ASSERT(function != nullptr, "Cannot delete timing function.");
    KES_ASSERT(index < m_timingFunctions.size(), "To insert, use another method.");
    if (function->isEqual(m_timingFunctions[index].get())) return selfKeyframed();
    TimingFunctions functions = m_timingFunctions;
    functions[index] = function;
    return rebuilt(m_values, m_times, std::move(functions), m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimeProvider(const TimeProvider &timeProvider) const
{
    if (timeProvider.get() == m_timeProvider.get()) return selfKeyframed();
    return keyFrameValueProviderWithType(m_type, timeProvider, m_values, m_times, m_timingFunctions, m_selectedKeyframeIndexes,
                                         m_selectedTimingFunctionIndexes);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingEnteringVelocity(const KesValuePtr &entering, const KesValuePtr &exiting) const
{
    if (entering.get() == m_enteringVelocity.get() && exiting.get() == m_exitingVelocity.get()) return selfKeyframed();
    return make(m_type, m_timeProvider, m_values, m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes, entering,
                exiting);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimingFunctionsWithVelocityAdaptiveFunctions() const
{
    TimingFunctions functions;
    bool changed = false;
    for (const auto &f : m_timingFunctions) {
        functions.push_back(f->velocityAdaptingFunction());
        changed = changed || functions.back().get() != f.get();
    }
    if (!changed) return selfKeyframed();
    return make(m_type, m_timeProvider, m_values, m_times, std::move(functions), m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes,
                m_enteringVelocity, m_exitingVelocity);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingValues(const Values &values) const
{
    KES_ASSERT_TEXT(values.size() == m_values.size(), "self.values.count == newValues.count");
    if (sameObjects(values, m_values)) return selfKeyframed();
    return rebuilt(values, m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

// ---- Keyframes at times

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::settingNewKeyframeValueProvider(const KesValueProviderPtr &value, KesTime t) const
{
    refuseNestedKeyframes(value);
    const KesValueProviderPtr copy = duplicateProvider(value);
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        if (KesTimeLess(t, m_times[i])) {
            const KesTimingFunctionPtr function = i > 0 ? m_timingFunctions[i - 1] : defaultTimingFunction();
            return insertingKeyframeValueProvider(copy, t, function, i);
        }
        if (KesTimeEqual(t, m_times[i])) return replacingKeyframeValueProvider(copy, i);
    }
    const KesTimingFunctionPtr function = m_timingFunctions.empty() ? defaultTimingFunction() : m_timingFunctions.back();
    return insertingKeyframeValueProvider(copy, t, function, m_values.size());
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::adjustingWithValueProviderAtTime(const KesValueProviderPtr &value, KesTime t) const
{
    refuseNestedKeyframes(value);
    return settingNewKeyframeValueProvider(value, t);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::insertingNewKeyframeAtTime(KesTime t, const KesEvaluationContext *context) const
{
    const KesValuePtr value = valueAtTime(t, context);
    if (!value) return selfKeyframed();
    return settingNewKeyframeValueProvider(value, t);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::removingKeyframeAtTime(KesTime t) const
{
    const long found = indexOfTime(t);
    // The only keyframe stays: an animation keeps at least one, and a whole
    // animation is removed by deleting all its keyframes.
    if (found < 0 || m_values.size() == 1) return selfKeyframed();
    const auto i = static_cast<std::size_t>(found);
    Values values = m_values;
    Times times = m_times;
    TimingFunctions functions = m_timingFunctions;
    values.erase(values.begin() + found);
    times.erase(times.begin() + found);
    const std::size_t f = i < functions.size() ? i : functions.size() - 1;
    functions.erase(functions.begin() + static_cast<long>(f));
    return rebuilt(std::move(values), std::move(times), std::move(functions), shiftedForRemoval(m_selectedKeyframeIndexes, i),
                   shiftedForRemoval(m_selectedTimingFunctionIndexes, f));
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::togglingKeyframeInContext(const KesEvaluationContext *context) const
{
    const KesTime t = timeInContext(context);
    if (hasKeyframeAtTime(t)) return removingKeyframeAtTime(t);
    return insertingNewKeyframeAtTime(t, context);
}

// ---- Values

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingValuesOfKeyframes(const ns::IndexSetPtr &keyframes,
                                                                                    const KesValueProviderPtr &value) const
{
    if (!keyframes || keyframes->isEmpty()) return selfKeyframed();
    refuseNestedKeyframes(value);
    Values values = m_values;
    for (auto i : keyframes->indexes()) {
        if (i < values.size()) values[i] = duplicateProvider(value);
    }
    return replacingValues(values);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::addingToAllValues(const KesValuePtr &delta) const
{
    Values values;
    values.reserve(m_values.size());
    for (const auto &v : m_values) {
        const auto *value = dynamic_cast<const KesValue *>(v.get());
        KES_ASSERT(value && value->supportsArithmetics(), "Cannot add to the keyframe value %@", v);
        values.push_back(value->add(delta));
    }
    return replacingValues(values);
}

KesValueProviderPtr KesValueProvider_Keyframed::adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider,
                                                                           const KesEvaluationContext *context) const
{
    KES_ASSERT_TEXT(newValueProvider && newValueProvider->isKesValue(), "newValueProvider.isKesValue");
    const KesValuePtr newValue = std::static_pointer_cast<const KesValue>(newValueProvider);
    const KesValuePtr current = valueInContext(context);
    if (current && current->isEqualForAnimationTo(newValue.get())) return copy();
    const bool recording = context && context->recordingMode() != KesRecordingMode_Basic;
    // Shifting the whole animation needs arithmetic on every keyframe value; a
    // keyframe that holds a reference has none, so the edit sets a keyframe.
    bool shiftable = !recording && newValue->supportsArithmetics() && current && KesDynamicType(current) == KesDynamicType(newValue);
    for (std::size_t i = 0; shiftable && i < m_values.size(); ++i) {
        const auto *value = dynamic_cast<const KesValue *>(m_values[i].get());
        shiftable = value && value->supportsArithmetics();
    }
    if (shiftable) return addingToAllValues(newValue->subtract(current));
    return settingNewKeyframeValueProvider(newValue, timeInContext(context));
}

KesValueProviderPtr KesValueProvider_Keyframed::limitValueForAdjusting(const KesValueProviderPtr &newValueProvider,
                                                                       const std::shared_ptr<const KesNumber> &min,
                                                                       const std::shared_ptr<const KesNumber> &max,
                                                                       const KesEvaluationContext *context) const
{
    if (!min && !max) return newValueProvider;
    const KesNumber *newNumber = asNumber(newValueProvider.get());
    KES_ASSERT_TEXT(newNumber != nullptr, "[newValueProvider isKindOfClass: KesNumber.class]");
    const KesNumber *current = asNumber(valueInContext(context).get());
    if (!current) return newValueProvider;
    double delta = newNumber->doubleValue() - current->doubleValue();
    double lo = INFINITY, hi = -INFINITY;
    for (const auto &v : m_values) {
        // Keyframes without a number of their own (references) do not limit the shift.
        if (const KesNumber *number = asNumber(v.get())) {
            lo = std::fmin(lo, number->doubleValue());
            hi = std::fmax(hi, number->doubleValue());
        }
    }
    if (lo > hi) return newValueProvider;
    if (delta > 0 && max) delta = std::fmin(delta, std::fmax(0.0, max->doubleValue() - hi));
    else if (delta <= 0 && min) delta = std::fmax(delta, std::fmin(0.0, min->doubleValue() - lo));
    return KesNumber::numberWithValue(current->doubleValue() + delta);
}

// ---- Selections and retiming

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingSelectedKeyframeIndexes(const ns::IndexSetPtr &keyframes,
                                                                                           const ns::IndexSetPtr &segments) const
{
    const ns::IndexSetPtr k = keyframes ? keyframes : emptyIndexSet();
    const ns::IndexSetPtr s = segments ? segments : emptyIndexSet();
    if (k->isEqual(m_selectedKeyframeIndexes.get()) && s->isEqual(m_selectedTimingFunctionIndexes.get())) return selfKeyframed();
    return rebuilt(m_values, m_times, m_timingFunctions, k, s);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingTimes(const TimeMapping &f, bool only) const
{
    if (only && m_selectedKeyframeIndexes->isEmpty() && m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    struct Moving {
        KesTime time;
        KesValueProviderPtr value;
        bool segmentMark;
        bool keyframeMark;
    };
    struct Staying {
        KesTime time;
        KesValueProviderPtr value;
    };
    std::deque<Moving> moving;
    std::deque<Staying> staying;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const bool keyframeSelected = contains(m_selectedKeyframeIndexes, i);
        const bool previousSegmentSelected = i > 0 && contains(m_selectedTimingFunctionIndexes, i - 1);
        const bool isMoving = !only || keyframeSelected || previousSegmentSelected || contains(m_selectedTimingFunctionIndexes, i);
        if (isMoving) moving.push_back({f(i, m_times[i]), m_values[i], previousSegmentSelected, keyframeSelected});
        else staying.push_back({m_times[i], m_values[i]});
    }
    std::deque<KesTimingFunctionPtr> functionQueue(m_timingFunctions.begin(), m_timingFunctions.end());

    Values values;
    Times times;
    TimingFunctions functions;
    std::set<std::uint64_t> keyframeSelection, functionSelection;
    std::size_t a = 0, w = 0;
    bool s = false;
    while (!moving.empty() || !staying.empty()) {
        bool tie = false;
        if (!moving.empty() && (staying.empty() || !KesTimeMore(moving.front().time, staying.front().time))) {
            const Moving m = moving.front();
            tie = !staying.empty() && KesTimeEqual(m.time, staying.front().time);
            times.push_back(m.time);
            values.push_back(m.value);
            if (m.keyframeMark) keyframeSelection.insert(a);
            moving.pop_front();
            s = moving.empty() ? false : moving.front().segmentMark;
            if (tie) staying.pop_front();
        } else {
            times.push_back(staying.front().time);
            values.push_back(staying.front().value);
            staying.pop_front();
        }
        if (!functionQueue.empty()) {
            if (s) functionSelection.insert(w);
            functions.push_back(functionQueue.front());
            functionQueue.pop_front();
            ++w;
            if (tie && !functionQueue.empty()) functionQueue.pop_front();
        }
        if (times.size() >= 2 && KesTimeEqual(times[times.size() - 1], times[times.size() - 2])) {
            times.pop_back();
            values.pop_back();
            keyframeSelection.erase(a);
            if (w > 0) {
                functions.pop_back();
                functionSelection.erase(w - 1);
                --w;
            }
            --a;
        }
        ++a;
    }
    KES_ASSERT(functionQueue.empty(), "Timing Functions Queue should be empty by this point.");
    if (!functions.empty() && functions.size() == times.size()) {
        functionSelection.erase(functions.size() - 1);
        functions.pop_back();
    }
    return rebuilt(std::move(values), std::move(times), std::move(functions), indexSetOf(std::move(keyframeSelection)),
                   indexSetOf(std::move(functionSelection)));
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::offsettingByDelta(KesTime delta, bool only) const
{
    if (KesTimeEqual(delta, 0)) return selfKeyframed();
    return changingTimes([delta](std::size_t, KesTime t) { return t + delta; }, only);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingStartTimeOfSelection(KesTime t) const
{
    if (m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    t = std::fmax(t, 0.0);
    const std::size_t c = m_selectedTimingFunctionIndexes->firstIndex();
    if (c >= m_timingFunctions.size()) return selfKeyframed();
    const KesTime target = c == 0 ? t : std::fmax(t, m_times[c - 1] + 0.05);
    const KesTime delta = target - m_times[c];
    return changingTimes([c, delta](std::size_t i, KesTime time) { return i >= c ? time + delta : time; }, false);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingDurationOfSelection(KesTime d) const
{
    if (m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    d = std::fmax(d, 0.05);
    Times newTimes(m_times.size());
    KesTime shift = 0;
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        if (i > 0 && contains(m_selectedTimingFunctionIndexes, i - 1)) shift += d - (m_times[i] - m_times[i - 1]);
        newTimes[i] = m_times[i] + shift;
    }
    return changingTimes([&newTimes](std::size_t i, KesTime) { return newTimes[i]; }, false);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingTimeOfSelection(KesTime t) const
{
    if (m_selectedKeyframeIndexes->isEmpty()) return selfKeyframed();
    return changingTimes([t](std::size_t, KesTime) { return t; }, true);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingTimingFunctionOfSelection(const KesTimingFunctionPtr &function) const
{
    if (m_selectedTimingFunctionIndexes->isEmpty()) return selfKeyframed();
    TimingFunctions functions = m_timingFunctions;
    for (auto i : m_selectedTimingFunctionIndexes->indexes()) {
        if (i < functions.size()) functions[i] = function;
    }
    return replacingTimingFunctions(functions);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::retimingOldTimeInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    if (KesTimeIntervalEqualToTimeInterval(oldInterval, newInterval)) return selfKeyframed();
    const KesTime oldDuration = KesTimeIntervalDuration(oldInterval);
    if (KesEqual(oldDuration, 0)) return selfKeyframed();
    const double scale = KesTimeIntervalDuration(newInterval) / oldDuration;
    Times times;
    times.reserve(m_times.size());
    for (KesTime t : m_times) times.push_back(newInterval.min + (t - oldInterval.min) * scale);
    return rebuilt(m_values, std::move(times), m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

// ---- Deleting

KesValueProviderPtr KesValueProvider_Keyframed::deletingKeyframes(const ns::IndexSetPtr &keyframes, const ns::IndexSetPtr &segments,
                                                                  const KesEvaluationContext *context) const
{
    const bool noKeyframes = !keyframes || keyframes->isEmpty();
    const bool noSegments = !segments || segments->isEmpty();
    if (noKeyframes && noSegments) return copy();
    const std::size_t n = m_values.size();
    auto segmentDeleted = [&](long j) { return j >= 0 && contains(segments, static_cast<std::uint64_t>(j)); };
    Values values;
    Times times;
    TimingFunctions functions;
    for (std::size_t j = 0; j < n; ++j) {
        bool goes;
        const long sj = static_cast<long>(j);
        if (contains(keyframes, j)) {
            goes = true;
        } else if (segmentDeleted(sj)) {
            if (n == 2) goes = true;
            else if (j + 2 == n) goes = segmentDeleted(sj - 1) && j != 1;
            else goes = true;
        } else if (segmentDeleted(sj - 1)) {
            goes = !(j == 1 && n > 2);
        } else {
            goes = false;
        }
        if (goes) continue;
        times.push_back(m_times[j]);
        values.push_back(m_values[j]);
        if (j < m_timingFunctions.size()) functions.push_back(m_timingFunctions[j]);
    }
    if (values.empty()) {
        if (KesValuePtr value = valueInContext(context)) return value;
        // No value now (a keyframe that refers to nothing): the first plain keyframe value, never a
        // stop, since a reference has no value without a context.
        for (const auto &v : m_values) {
            if (v->isKesValue()) return std::static_pointer_cast<const KesValue>(v);
        }
        return nullptr;
    }
    if (values.size() == 1) functions.clear();
    else if (functions.size() == values.size()) functions.pop_back();
    return rebuilt(std::move(values), std::move(times), std::move(functions), nullptr, nullptr);
}

KesValueProviderPtr KesValueProvider_Keyframed::deletingSelectionInContext(const KesEvaluationContext *context) const
{
    return deletingKeyframes(m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes, context);
}

KesValueProviderPtr KesValueProvider_Keyframed::deletingAllKeyframesInContext(const KesEvaluationContext *context) const
{
    return deletingKeyframes(ns::IndexSet::indexSetWithRange({0, m_values.size()}),
                             ns::IndexSet::indexSetWithRange({0, m_timingFunctions.size()}), context);
}

// ---- Identity

KesObjectPtr KesValueProvider_Keyframed::duplicate() const
{
    Values values;
    for (const auto &v : m_values) values.push_back(duplicateProvider(v));
    TimeProvider timeProvider = m_timeProvider
                                    ? std::dynamic_pointer_cast<const KesValueProvider_LayerAttributeReference>(m_timeProvider->duplicate())
                                    : nullptr;
    return make(m_type, timeProvider, std::move(values), m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes,
                duplicateValue(m_enteringVelocity), duplicateValue(m_exitingVelocity));
}

static bool velocitiesEqual(const KesValuePtr &a, const KesValuePtr &b)
{
    if (a.get() == b.get()) return true;
    return a && b && a->isEqualForAnimationTo(b.get());
}

bool KesValueProvider_Keyframed::isEqualForAnimationTo(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || KesDynamicType(other) != typeid(*this)) return false;
    const auto *o = static_cast<const KesValueProvider_Keyframed *>(other);
    if (!m_timeProvider != !o->m_timeProvider) return false;
    if (m_timeProvider && !m_timeProvider->isEqualForAnimationTo(o->m_timeProvider.get())) return false;
    if (!m_enteringVelocity != !o->m_enteringVelocity || !m_exitingVelocity != !o->m_exitingVelocity) return false;
    if (m_values.size() != o->m_values.size()) return false;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i]->isEqualForAnimationTo(o->m_values[i].get())) return false;
    }
    if (m_times != o->m_times) return false;
    if (!equalFunctions(m_timingFunctions, o->m_timingFunctions)) return false;
    return velocitiesEqual(m_enteringVelocity, o->m_enteringVelocity) && velocitiesEqual(m_exitingVelocity, o->m_exitingVelocity);
}

KesHashValue KesValueProvider_Keyframed::hashForAnimation() const
{
    KesHashValue valuesHash = 0;
    for (const auto &v : m_values) KesHashAggregate(&valuesHash, v->hashForAnimation());
    const KesHashValue words[7] = {
        KesHashForInteger(static_cast<KesHashValue>(m_type)),
        m_timeProvider ? m_timeProvider->hashForAnimation() : 0,
        valuesHash,
        m_times.size(),           // an array's hash is its count
        m_timingFunctions.size(), // likewise
        m_enteringVelocity ? m_enteringVelocity->hashForAnimation() : 0,
        m_exitingVelocity ? m_exitingVelocity->hashForAnimation() : 0,
    };
    return _KesHashCombine(words, 7);
}

QString KesValueProvider_Keyframed::description() const
{
    QStringList components;
    if (m_timeProvider)
        components << KesFormat("hook: %@ -> %@", m_timeProvider->layerName().value_or(QString()), m_timeProvider->attributeName().value_or(QString()));
    const QString unit = isHooked() ? QString() : QStringLiteral("s");
    for (std::size_t i = 0; i < m_values.size(); ++i) components << KesFormat("%g%@: %@", m_times[i], unit, m_values[i]);
    return KesFormat("<%@: %p;\n    %@\n>", className(), static_cast<const void *>(this), components.join(QStringLiteral("\n    ")));
}
