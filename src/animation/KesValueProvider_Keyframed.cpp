// A keyframed animation: making one, evaluating it at a time (with the
// plain-number fast path and the segments' velocities), what it holds and
// refers to, and its identity. Editing and the selection have files of
// their own (+Editing.cpp, +Selection.cpp), coding too (+Coding.cpp).

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_KeyframedSupport.h"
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
#include <atomic>
#include <cmath>
#include <set>
#include <typeinfo>
#include <unordered_set>

namespace {

// Null stays null, so an animation without a velocity is duplicated without one.
KesValuePtr duplicateValue(const KesValuePtr &value)
{
    return value ? std::dynamic_pointer_cast<const KesValue>(value->duplicate()) : nullptr;
}

} // namespace

// ---- Construction

namespace {

// The hooked animations alive: each counts from make() until it is destroyed
// (its time provider is set there once, and never changes).
std::atomic<long> kesHookedKeyframedAlive{0};

} // namespace

// Leaves the object bare; make() fills it in after checking the parts, and nothing else in this
// class sets them later.
KesValueProvider_Keyframed::KesValueProvider_Keyframed(KesConstructionKey<KesValueProvider_Keyframed>) {}

KesValueProvider_Keyframed::~KesValueProvider_Keyframed()
{
    // Matches the increment in make(). The count comes out even because the driver is the same at
    // both moments.
    if (m_timeProvider) kesHookedKeyframedAlive.fetch_sub(1, std::memory_order_relaxed);
}

// Relaxed order is enough, since the count stands for itself and publishes no other data. Where
// other threads make or destroy animations, the answer may be outdated as soon as it is given.
bool KesValueProvider_Keyframed::anyHookedAlive() { return kesHookedKeyframedAlive.load(std::memory_order_relaxed) > 0; }

// The one place where an animation is put together: factories, edits, duplication and decoding all
// end here. It asserts the rules the other methods build on, fills in the parts, and prepares the
// block of plain words that doubleValueInContext reads when all keyframes are numbers.
KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::make(KesType type, TimeProvider timeProvider, Values values, Times times,
                                                               TimingFunctions timingFunctions, ns::IndexSetPtr selectedKeyframeIndexes,
                                                               ns::IndexSetPtr selectedTimingFunctionIndexes, KesValuePtr enteringVelocity,
                                                               KesValuePtr exitingVelocity)
{
    KES_ASSERT_TEXT(values.size() == times.size(), "values.count == times.count", "Times and Values count should be equal");
    // Also rules out an animation without keyframes, as 0 + 1 never equals 0; other methods rely
    // on this when they read the first value. Adding on the left avoids size() - 1, which would
    // wrap for an empty list.
    KES_ASSERT_TEXT(timingFunctions.size() + 1 == times.size(), "timingFunctions.count + 1 == times.count",
              "Timing Functions count should be exactly 1 less than values count");
    {
        // Distinct means separate objects, not different values. Evaluation contexts look values
        // up by provider, so one object in two keyframes could not be told apart there.
        std::unordered_set<const KesValueProvider *> distinct;
        for (const auto &v : values) distinct.insert(v.get());
        KES_ASSERT_TEXT(distinct.size() == values.size(), "values.set.count == values.count", "There should not be duplicate value instances");
    }
    // Strict growth makes every duration positive, and the search for a keyframe can stop at the
    // first time beyond t.
    for (std::size_t i = 1; i < times.size(); ++i) KES_ASSERT_TEXT(times[i] > times[i - 1], "times[i] > times[i - 1]", "Time array should always grow.");
    // A hooked animation's times are values of the driving attribute, which may lie below zero.
    if (!timeProvider) KES_ASSERT_TEXT(times.empty() || times[0] >= 0, "timeProvider != nil || times[0] >= 0", "Time should not be negative.");
    KES_ASSERT_TEXT(!enteringVelocity || enteringVelocity->type() == type, "enteringVelocity.type == self.type");
    KES_ASSERT_TEXT(!exitingVelocity || exitingVelocity->type() == type, "exitingVelocity.type == self.type");

    // From a slot pool: a frame evaluates every animation one after another,
    // and side by side at one stride they are read at the memory's pace.
    auto p = std::allocate_shared<KesValueProvider_Keyframed>(KesSlotAllocator<KesValueProvider_Keyframed>(),
                                                              KesConstructionKey<KesValueProvider_Keyframed>());
    p->m_type = type;
    p->m_timeProvider = std::move(timeProvider);
    // Counted as soon as the driver is in place, since from here on the destructor will count it
    // down.
    if (p->m_timeProvider) kesHookedKeyframedAlive.fetch_add(1, std::memory_order_relaxed);
    p->m_values = std::move(values);
    p->m_times = std::move(times);
    p->m_timingFunctions = std::move(timingFunctions);
    // The selections are never null in a finished animation, so the selection methods call
    // isEmpty() on them without a check.
    p->m_selectedKeyframeIndexes = selectedKeyframeIndexes ? std::move(selectedKeyframeIndexes) : kes_keyframed::emptyIndexSet();
    p->m_selectedTimingFunctionIndexes = selectedTimingFunctionIndexes ? std::move(selectedTimingFunctionIndexes) : kes_keyframed::emptyIndexSet();
    p->m_enteringVelocity = std::move(enteringVelocity);
    p->m_exitingVelocity = std::move(exitingVelocity);
    p->m_count = p->m_values.size();
    // Asks for exactly KesNumber. A subclass could answer differently in a context, and the
    // static_cast below depends on the class being right.
    const bool plainNumbers = type == KesTypeNumber && std::all_of(p->m_values.begin(), p->m_values.end(), [](const KesValueProviderPtr &v) {
        return v && KesDynamicType(v) == typeid(KesNumber);
    });
    if (plainNumbers && p->m_count > 0) {
        const std::size_t n = p->m_count;
        PlainWord *plain = p->m_inlinePlain;
        // Short animations keep the block inside the object, longer ones in a separate allocation.
        // Because m_plain may point into the object itself, the object must stay where it was
        // allocated.
        if (n > kInlinePlainKeyframes) {
            p->m_largePlain = std::make_unique<PlainWord[]>(4 * n);
            plain = p->m_largePlain.get();
        }
        // Four runs of n words: times, values, number objects, functions. For n = 3 they start at
        // 0, 3, 6 and 9, and the last function word is null because no segment starts at the last
        // keyframe. The pointers own nothing; m_values and m_timingFunctions keep the objects
        // alive.
        for (std::size_t i = 0; i < n; ++i) {
            const auto *number = static_cast<const KesNumber *>(p->m_values[i].get());
            plain[i].d = p->m_times[i];
            plain[n + i].d = number->doubleValue();
            plain[2 * n + i].number = number;
            plain[3 * n + i].function = i + 1 < n ? p->m_timingFunctions[i].get() : nullptr;
        }
        // Left unset for every other kind of animation, which is how doubleValueInContext knows to
        // take the general way.
        p->m_plain = plain;
    }
    return p;
}

// Makes an animation without entering or exiting velocity. Whoever has to keep them calls make().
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
    // Checked before front() is called, which is undefined on an empty list.
    KES_ASSERT(!values.empty(), "An animation needs at least one value");
    const KesType type = values.front()->type();
    return keyFrameValueProviderWithType(type, nullptr, std::move(values), std::move(times), std::move(timingFunctions), nullptr, nullptr);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(TimeProvider timeProvider, KesTime time,
                                                                                           const KesValueProviderPtr &value)
{
    kes_keyframed::refuseNestedKeyframes(value);
    // The animation takes its type from the value, and one keyframe has no segment, so the list of
    // functions is empty.
    return keyFrameValueProviderWithType(value->type(), std::move(timeProvider), {value}, {time}, {}, nullptr, nullptr);
}

// Starts with the original value at 0 and sets the new one at the given time. At time 2 this gives
// two keyframes joined by the default function; at time 0 the new value replaces the original and
// one keyframe remains.
KesValueProviderPtr KesValueProvider_Keyframed::beginKeyframeRecordingFromOriginalValue(const KesValuePtr &originalValue,
                                                                                        const KesValueProviderPtr &newValueProvider,
                                                                                        TimeProvider timeProvider, KesTime time)
{
    auto start = keyFrameValueProviderWithType(originalValue->type(), std::move(timeProvider), {originalValue}, {0}, {}, nullptr, nullptr);
    return start->adjustingWithValueProviderAtTime(newValueProvider, time);
}

// Keeps the type and the driver and takes everything else from the caller. The velocities are not
// carried over, so an edit that has to keep them uses make().
KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::rebuilt(Values values, Times times, TimingFunctions functions, ns::IndexSetPtr keyframes,
                                                                  ns::IndexSetPtr segments) const
{
    return keyFrameValueProviderWithType(m_type, m_timeProvider, std::move(values), std::move(times), std::move(functions), std::move(keyframes),
                                         std::move(segments));
}

// ---- Queries

bool KesValueProvider_Keyframed::hooksToLayerWithName(const QString &layerName, const QString &attributeName) const
{
    // The driver's names are optional, and an unset one equals no string, not even an empty one.
    return m_timeProvider && m_timeProvider->layerName() == layerName && m_timeProvider->attributeName() == attributeName;
}

KesTimingFunctionPtr KesValueProvider_Keyframed::defaultTimingFunction() const
{
    // With a linear function a hooked value follows its driver in proportion between two
    // keyframes, while an animation over time eases in and out.
    if (isHooked()) return KesTimingFunction_Linear::timingFunction();
    return KesTimingFunction_EaseInEaseOut::timingFunction();
}

double KesValueProviderDoubleValueInContext(const KesValueProvider *provider, const KesEvaluationContext *context)
{
    return provider ? provider->doubleValueInContext(context) : 0;
}

KesTime KesValueProvider_Keyframed::timeInContext(const KesEvaluationContext *context) const
{
    // The driver's number is used directly as the time: an attribute at 120 evaluates the
    // keyframes around 120. Only an animation without a driver asks the context for a time, and
    // without a context that is 0.
    if (m_timeProvider) return KesValueProviderDoubleValueInContext(m_timeProvider.get(), context);
    return context ? context->timeForClient(this) : 0;
}

KesValuePtr KesValueProvider_Keyframed::valueInContext(const KesEvaluationContext *context) const
{
    // A value the context holds for this provider goes before the keyframes; doubleValueInContext
    // has to keep the same order.
    if (context) {
        if (KesValuePtr cached = context->valueForProvider(this)) return cached;
    }
    return valueAtTime(timeInContext(context), context);
}

KesValuePtr KesValueProvider_Keyframed::valueOf(std::size_t index, const KesEvaluationContext *context) const
{
    // A keyframe may be a reference, so it is evaluated in the context like any provider and may
    // come back null.
    return m_values[index]->valueInContext(context);
}

// Finds the keyframe at t, or else the one that ends the segment around t. For times 0, 1, 3: t =
// 1 gives 1 on a keyframe, t = 2 gives 2 between keyframes, and t = 5 gives 2 on a keyframe. Times
// at or before the first count as on it, so an answer between keyframes is at least 1 and callers
// may subtract one.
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
    // On a keyframe, and outside the range where the nearest one holds, its value is used without
    // asking a timing function.
    if (onKeyframe) return valueOf(i, context);
    const std::size_t segment = i - 1;
    const KesTimingFunctionPtr &function = m_timingFunctions[segment];
    const auto [start, end] = segmentVelocities(segment, context);
    // The function works in time since the segment's start. It turns that, the duration and the
    // velocities at both ends into the phase from the first value to the second.
    const double phase = function->valueAtTime(t - m_times[segment], m_times[i] - m_times[segment], start, end);
    const KesValuePtr from = valueOf(segment, context);
    const KesValuePtr to = valueOf(i, context);
    // A keyframe value that has no value here (a reference to something
    // missing) leaves the other end alone.
    if (!from) return to;
    if (!to) return from;
    return from->interpolateToValue(to, phase);
}

// Answers the number without making value objects, by reading the block prepared in make(). The
// result must agree with valueAtTime, so a change to the search, the velocities or the
// interpolation belongs in both.
double KesValueProvider_Keyframed::doubleValueInContext(const KesEvaluationContext *context) const
{
    const PlainWord *plain = m_plain;
    if (!plain) return KesValueProvider::doubleValueInContext(context);
    if (context)
        if (const KesValuePtr cached = context->valueForProvider(this)) {
            // A context value that is no number counts as 0, as in the general way below.
            const KesNumber *number = kes_keyframed::asNumber(cached.get());
            return number ? number->doubleValue() : 0;
        }
    const KesTime t = timeInContext(context);
    const std::size_t n = m_count;
    // The steps of valueAtTime on the keyframes' doubles. Where the context
    // overrides a keyframe value, or a result is not finite (which making the
    // number reports), valueAtTime itself answers.
    auto general = [&] {
        const KesValuePtr value = valueAtTime(t, context);
        const KesNumber *number = kes_keyframed::asNumber(value.get());
        return number ? number->doubleValue() : 0;
    };
    auto keyframe = [&](std::size_t index, double *out) {
        // The context can replace the value of a single keyframe. Then the number in the block
        // does not apply, and false sends the caller to the general way.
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
    // Cannot wrap, since k = 0 is left only by the branch that counts as on the keyframe.
    const std::size_t segment = i - 1;
    const KesTimingFunction *function = plain[3 * n + segment].function;
    // Functions that ignore velocities are asked first, which spares the work on the neighbouring
    // segments.
    const auto [start, end] = function->ignoresVelocities() ? std::pair<double, double>{0, 0} : segmentVelocities(segment, context);
    const double phase = function->valueAtTime(t - plain[segment].d, plain[i].d - plain[segment].d, start, end);
    double from = 0;
    // The second keyframe is read only if the first was not overridden; one override is enough to
    // hand over to valueAtTime.
    if (!keyframe(segment, &from) || !keyframe(i, &to)) return general();
    const double value = KesInterpolate(from, to, phase);
    return KesIsReal(value) ? value : general();
}

std::pair<double, double> KesValueProvider_Keyframed::segmentVelocities(std::size_t segment, const KesEvaluationContext *context) const
{
    // Working out velocities evaluates the neighbouring segments and their keyframes, so it is
    // skipped where the function would not use them.
    if (m_timingFunctions[segment]->ignoresVelocities()) return {0, 0};
    return {normalizedStartVelocityForFunctionAtIndex(segment, context), normalizedEndVelocityForFunctionAtIndex(segment, context)};
}

double KesValueProvider_Keyframed::valueChange(std::size_t segment, const KesEvaluationContext *context) const
{
    const KesNumber *a = kes_keyframed::asNumber(valueOf(segment, context).get());
    const KesNumber *b = kes_keyframed::asNumber(valueOf(segment + 1, context).get());
    // An end without a number gives a change of 0, and so no velocity.
    return a && b ? b->doubleValue() - a->doubleValue() : 0;
}

// A normalized velocity is measured in shares of the segment's value change, an absolute one in
// the value's own unit. In a segment that changes by 50, a normalized 2 becomes 100.
KesValuePtr KesValueProvider_Keyframed::absoluteVelocityForNormalizedVelocity(double velocity, std::size_t segment,
                                                                             const KesEvaluationContext *context) const
{
    KES_ASSERT(KesIsReal(velocity), "Asking for %g velocity", velocity);
    KES_ASSERT(m_type == KesTypeNumber, "Only numbers support velocity.");
    KES_ASSERT(segment < m_timingFunctions.size());
    // Null stands for no velocity, and normalizedVelocityForAbsoluteVelocity turns it back into 0.
    if (velocity == 0) return nullptr;
    return KesNumber::numberWithValue(valueChange(segment, context) * velocity);
}

double KesValueProvider_Keyframed::normalizedVelocityForAbsoluteVelocity(const KesValuePtr &velocity, std::size_t segment,
                                                                        const KesEvaluationContext *context) const
{
    KES_ASSERT(m_type == KesTypeNumber, "Only numbers support velocity.");
    KES_ASSERT(segment < m_timingFunctions.size());
    const KesNumber *number = kes_keyframed::asNumber(velocity.get());
    if (!number || number->doubleValue() == 0) return 0;
    const double change = valueChange(segment, context);
    // A segment whose ends are equal has no change to measure against, so the velocity is 0 and
    // nothing is divided by zero.
    if (change == 0) return 0;
    return number->doubleValue() / change;
}

// Finds the velocity at which a segment starts. A function that listens to velocities gets the one
// arriving from the segment before, or the entering velocity for the first segment, and then
// answers with its own velocity at time 0.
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
            // The neighbour is asked with velocities of 0 and not with its real ones, since those
            // would depend on this segment in turn and the two would call each other without end.
            const double end = m_timingFunctions[i - 1]->velocityAtTime(previous, previous, 0, 0);
            KES_ASSERT(KesIsReal(end), "Function claims to have end velocity %g for duration %g: %@", end, previous, m_timingFunctions[i - 1]);
            // Goes through the absolute velocity because the two segments change by different
            // amounts. A previous segment that changes by 50 and ends at 2 arrives with 100; in a
            // segment that changes by 200 that is 0.5.
            incoming = normalizedVelocityForAbsoluteVelocity(absoluteVelocityForNormalizedVelocity(end, i - 1, context), i, context);
        }
    }
    return function->velocityAtTime(0, duration, incoming, 0);
}

// The counterpart for a segment's end: the outgoing velocity comes from the start of the next
// segment, or from the exiting velocity for the last one, and the function is asked at its full
// duration.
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
            // Asked with velocities of 0 for the same reason as at the start: neighbours must not
            // depend on each other in a circle.
            const double start = m_timingFunctions[i + 1]->velocityAtTime(0, next, 0, 0);
            KES_ASSERT(KesIsReal(start), "Function claims to have start velocity %g for duration %g: %@", start, next, m_timingFunctions[i + 1]);
            // The start velocity belongs to segment i + 1, so it is made absolute with that
            // segment's change and then normalized with this one's.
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
    // The value holds before the first and after the last keyframe, so the velocity there is zero.
    if (KesTimeLess(t, m_times[0])) return KesNumber::zero();
    for (std::size_t i = 1; i < n; ++i) {
        // At a keyframe between two segments the one that ends there answers; the first keyframe
        // is answered by the first segment.
        if (KesTimeLessOrEqual(t, m_times[i])) {
            const std::size_t segment = i - 1;
            const KesTimingFunctionPtr &function = m_timingFunctions[segment];
            const auto [start, end] = segmentVelocities(segment, context);
            const double phaseVelocity = function->velocityAtTime(t - m_times[segment], durationAtIndex(segment), start, end);
            // The function gives the phase's velocity, and the segment's value change scales it to
            // the unit of the value.
            return KesNumber::numberWithValue(valueChange(segment, context) * phaseVelocity);
        }
    }
    return KesNumber::zero();
}

KesTime KesValueProvider_Keyframed::durationAtIndex(std::size_t segment) const
{
    // Guards the read of the next time below: the last segment index is one less than the last
    // keyframe index.
    KES_ASSERT(segment < m_timingFunctions.size(), "No segment %lu", static_cast<unsigned long>(segment));
    return m_times[segment + 1] - m_times[segment];
}

KesTimeInterval KesValueProvider_Keyframed::animationTimeInterval() const
{
    // Starts from the empty interval and grows over each time, so times 1, 2, 4 give 1 to 4 and a
    // single keyframe gives an interval without length.
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    for (KesTime t : m_times) interval = KesTimeIntervalUnionWithTime(interval, t);
    return interval;
}

long KesValueProvider_Keyframed::indexOfTime(KesTime t) const
{
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        if (KesTimeEqual(m_times[i], t)) return static_cast<long>(i);
    }
    // No keyframe at that time; the result is signed for this, and callers test it before using it
    // as an index.
    return -1;
}

// Looks at the keyframes alone: the first one that may differ settles the answer.
bool KesValueProvider_Keyframed::isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const
{
    for (const auto &v : m_values) {
        if (!v->isValueAlwaysEqualForAnimationTo(value)) return false;
    }
    return true;
}

KesValuePtr KesValueProvider_Keyframed::valueWithoutContext() const
{
    // The first keyframe stands for the whole animation where there is no time to evaluate at. The
    // result is null when that keyframe has nothing that can be evaluated without a context.
    auto provider = m_values.front()->providerEvaluatableWithoutContext();
    return provider ? provider->valueWithoutContext() : nullptr;
}

ns::MutableSetPtr KesValueProvider_Keyframed::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    // Resources are collected from image animations only; for other types the keyframes are not
    // visited and the set is returned as it was made.
    if (m_type != KesTypeImage) return set;
    for (const auto &v : m_values) KesAddTransitiveResources(*set, v.get(), mode);
    return set;
}

KesValueProviderPtr KesValueProvider_Keyframed::reusingTransitiveResources(const ns::Set &resources) const
{
    if (m_type != KesTypeImage) return copy();
    // Runs as a mapping over the whole tree below: objects that contain resources are exchanged
    // for versions using the given set, and others are handed back as they are.
    const auto reuse = [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        const KesResourceContainer *container = KesAsResourceContainer(mapped.get());
        return container ? container->objectReusingTransitiveResources(resources) : mapped;
    };
    // Given as the prune test, so a child that is no resource container is kept as it is without
    // being searched.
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
    // Lists the driver's entries first, then those of each keyframe in time order. The animation
    // adds no entry of its own here.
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
    // The velocities are plain values and are added as they are. The animation itself comes last,
    // after everything it holds.
    if (m_enteringVelocity) result.push_back(m_enteringVelocity);
    if (m_exitingVelocity) result.push_back(m_exitingVelocity);
    result.push_back(copy());
    return result;
}

KesValueProviderPtr KesValueProvider_Keyframed::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping,
                                                                                    const KesTransitivePrune &prune) const
{
    auto map = [&](const KesValueProviderPtr &object) -> KesValueProviderPtr {
        // A pruned object is returned untouched: neither it nor anything below it reaches the
        // mapping.
        if (!object || (prune && prune(object))) return object;
        // Works from the inside out: the parts are replaced first, then the mapping sees the
        // rebuilt object next to the original. Without a mapping the rebuilt object is used
        // directly.
        KesObjectPtr mapped = object->replacingObjectsByTransitiveMapping(mapping, prune);
        return std::dynamic_pointer_cast<const KesValueProvider>(mapping ? mapping(mapped, object) : mapped);
    };
    Values values;
    values.reserve(m_values.size());
    for (const auto &v : m_values) values.push_back(map(v));
    TimeProvider timeProvider = m_timeProvider;
    if (m_timeProvider) {
        timeProvider = std::dynamic_pointer_cast<const KesValueProvider_LayerAttributeReference>(map(m_timeProvider));
        // Without its driver the animation would read its attribute values as seconds, so a
        // mapping may exchange the driver only for another layer attribute reference.
        KES_ASSERT(timeProvider != nullptr, "Mapping cannot remove time provider, that would make it an animation");
    }
    const KesValuePtr entering = std::dynamic_pointer_cast<const KesValue>(map(m_enteringVelocity));
    const KesValuePtr exiting = std::dynamic_pointer_cast<const KesValue>(map(m_exitingVelocity));
    // A driver that is merely equal counts as unchanged, so a mapping that returns a fresh but
    // equal reference does not cause a new animation.
    const bool sameTimeProvider = timeProvider.get() == m_timeProvider.get()
                                  || (timeProvider && m_timeProvider && timeProvider->isEqual(m_timeProvider.get()));
    if (sameTimeProvider && kes_keyframed::sameObjects(values, m_values)) return copy();
    return make(m_type, timeProvider, std::move(values), m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes,
                entering, exiting);
}

// ---- Identity

KesObjectPtr KesValueProvider_Keyframed::duplicate() const
{
    Values values;
    // Every keyframe value gets an instance of its own, while the timing functions remain shared
    // with the original.
    for (const auto &v : m_values) values.push_back(kes_keyframed::duplicateProvider(v));
    TimeProvider timeProvider = m_timeProvider
                                    ? std::dynamic_pointer_cast<const KesValueProvider_LayerAttributeReference>(m_timeProvider->duplicate())
                                    : nullptr;
    return make(m_type, timeProvider, std::move(values), m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes,
                duplicateValue(m_enteringVelocity), duplicateValue(m_exitingVelocity));
}

static bool velocitiesEqual(const KesValuePtr &a, const KesValuePtr &b)
{
    // Also covers two missing velocities; if just one is missing, the line below answers false.
    if (a.get() == b.get()) return true;
    return a && b && a->isEqualForAnimationTo(b.get());
}

bool KesValueProvider_Keyframed::isEqualForAnimationTo(const KesObject *other) const
{
    if (other == this) return true;
    // The classes must match exactly, which is what makes the cast below valid.
    if (!other || KesDynamicType(other) != typeid(*this)) return false;
    const auto *o = static_cast<const KesValueProvider_Keyframed *>(other);
    // The negations turn both pointers into "is missing", so this finds the case where only one
    // side has a driver. After it, a driver here means one there too.
    if (!m_timeProvider != !o->m_timeProvider) return false;
    if (m_timeProvider && !m_timeProvider->isEqualForAnimationTo(o->m_timeProvider.get())) return false;
    if (!m_enteringVelocity != !o->m_enteringVelocity || !m_exitingVelocity != !o->m_exitingVelocity) return false;
    if (m_values.size() != o->m_values.size()) return false;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i]->isEqualForAnimationTo(o->m_values[i].get())) return false;
    }
    // Times are compared exactly, without the tolerance a search by time may allow. The selection
    // is not compared: animations that differ only in what is selected are equal.
    if (m_times != o->m_times) return false;
    if (!kes_keyframed::equalFunctions(m_timingFunctions, o->m_timingFunctions)) return false;
    return velocitiesEqual(m_enteringVelocity, o->m_enteringVelocity) && velocitiesEqual(m_exitingVelocity, o->m_exitingVelocity);
}

// Leaves out the selection, as isEqualForAnimationTo does. Times and timing functions enter only
// by their number, so animations that differ just in those share a hash and are told apart by the
// comparison.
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
    // Seconds make sense only for an animation over time, which shows "1.5s: value"; a hooked one
    // shows the attribute's number alone, "1.5: value".
    const QString unit = isHooked() ? QString() : QStringLiteral("s");
    for (std::size_t i = 0; i < m_values.size(); ++i) components << KesFormat("%g%@: %@", m_times[i], unit, m_values[i]);
    return KesFormat("<%@: %p;\n    %@\n>", className(), static_cast<const void *>(this), components.join(QStringLiteral("\n    ")));
}
