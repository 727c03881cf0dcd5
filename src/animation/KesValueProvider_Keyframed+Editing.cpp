// Editing a keyframed animation's parts: replacing keyframe values, timing
// functions, the time provider and the velocities, setting, inserting and
// removing keyframes at times, and changing the values of keyframes. Each
// edit answers the receiver when nothing changes.

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_KeyframedSupport.h"

#include "platform/core/KesDynamicType.h"
#include "values/KesEvaluationContext.h"

#include <algorithm>
#include <cmath>

namespace {

// A null selection reads as empty. The shared static set gives the returned reference something
// lasting to point at; otherwise the reference is good only as long as the set passed in.
const std::set<std::uint64_t> &indexesOf(const ns::IndexSetPtr &set)
{
    static const std::set<std::uint64_t> none;
    return set ? set->indexes() : none;
}

// Makes room at k: inserting at 2 turns {1, 2} into {1, 3}. Index k itself is never in the result,
// so the inserted item starts out unselected.
ns::IndexSetPtr shiftedForInsertion(const ns::IndexSetPtr &set, std::uint64_t k)
{
    std::set<std::uint64_t> out;
    for (auto i : indexesOf(set)) out.insert(i >= k ? i + 1 : i);
    return kes_keyframed::indexSetOf(std::move(out));
}

// Closes the gap at k: removing 2 turns {1, 2, 4} into {1, 3}. The removed index drops out, and
// the later ones keep pointing at the same items.
ns::IndexSetPtr shiftedForRemoval(const ns::IndexSetPtr &set, std::uint64_t k)
{
    std::set<std::uint64_t> out;
    for (auto i : indexesOf(set)) {
        if (i == k) continue;
        out.insert(i > k ? i - 1 : i);
    }
    return kes_keyframed::indexSetOf(std::move(out));
}

} // namespace

// ---- Replacing parts

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingKeyframeValueProvider(const KesValueProviderPtr &value, std::size_t index) const
{
    kes_keyframed::refuseNestedKeyframes(value);
    // Replacing keeps times, functions and selection as they are, so the index must name an
    // existing keyframe; adding one goes through insertingKeyframeValueProvider.
    KES_ASSERT(index < m_values.size(), "No keyframe %lu", static_cast<unsigned long>(index));
    Values values = m_values;
    values[index] = value;
    return rebuilt(std::move(values), m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

// Inserts one keyframe and one timing function together, which keeps the functions one fewer than
// the keyframes. The caller picks k so that the time fits between its neighbours; make() asserts
// the growing order.
KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::insertingKeyframeValueProvider(const KesValueProviderPtr &value, KesTime time,
                                                                                         const KesTimingFunctionPtr &function, std::size_t k) const
{
    kes_keyframed::refuseNestedKeyframes(value);
    KES_ASSERT(k <= m_values.size(), "Cannot insert a keyframe at %lu", static_cast<unsigned long>(k));
    Values values = m_values;
    Times times = m_times;
    TimingFunctions functions = m_timingFunctions;
    values.insert(values.begin() + static_cast<long>(k), value);
    times.insert(times.begin() + static_cast<long>(k), time);
    // A function at index k starts at keyframe k, so with 3 keyframes and k = 1 the new function
    // covers the way from the new keyframe to the next. Appending with k = 3 gives min(3, 2) = 2,
    // the segment that leads from the old last keyframe to the new one.
    const std::size_t f = std::min(k, functions.size());
    functions.insert(functions.begin() + static_cast<long>(f), function);
    // The two selections shift at different places: keyframes at k, segments at f, which is
    // smaller than k when appending.
    return rebuilt(std::move(values), std::move(times), std::move(functions), shiftedForInsertion(m_selectedKeyframeIndexes, k),
                   shiftedForInsertion(m_selectedTimingFunctionIndexes, f));
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimingFunctions(const TimingFunctions &functions) const
{
    if (kes_keyframed::equalFunctions(functions, m_timingFunctions)) return selfKeyframed();
    return rebuilt(m_values, m_times, functions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimingFunction(const KesTimingFunctionPtr &function, std::size_t index) const
{
    KES_ASSERT(function != nullptr, "Cannot delete timing function.");
    KES_ASSERT(index < m_timingFunctions.size(), "To insert, use another method.");
    // Compared by content, so an equal function in a separate object still answers the receiver.
    if (function->isEqual(m_timingFunctions[index].get())) return selfKeyframed();
    TimingFunctions functions = m_timingFunctions;
    functions[index] = function;
    return rebuilt(m_values, m_times, std::move(functions), m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

// Replaces the driver, or takes it away when null is passed. The times are kept as numbers and not
// converted, so without a driver the first one has to be zero or more, as make() asserts.
KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingTimeProvider(const TimeProvider &timeProvider) const
{
    // Only the very same object counts as unchanged; an equal reference in a new object builds a
    // new animation.
    if (timeProvider.get() == m_timeProvider.get()) return selfKeyframed();
    // rebuilt() would pass on the present driver, so the factory is called directly. The result
    // has no entering or exiting velocity.
    return keyFrameValueProviderWithType(m_type, timeProvider, m_values, m_times, m_timingFunctions, m_selectedKeyframeIndexes,
                                         m_selectedTimingFunctionIndexes);
}

// Both ends are always set together: a null clears that end, so a caller changing one velocity
// passes the present other one along.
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
        // A function that has nothing to adapt is recognised by handing back the same object; when
        // all do, the receiver is answered.
        changed = changed || functions.back().get() != f.get();
    }
    if (!changed) return selfKeyframed();
    // make() is called directly because rebuilt() leaves out the entering and exiting velocities,
    // which are meant to act on the adapted functions.
    return make(m_type, m_timeProvider, m_values, m_times, std::move(functions), m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes,
                m_enteringVelocity, m_exitingVelocity);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::replacingValues(const Values &values) const
{
    // Times and functions are reused unchanged, so the new values must match the old ones in
    // number and stand in the same order.
    KES_ASSERT_TEXT(values.size() == m_values.size(), "self.values.count == newValues.count");
    if (kes_keyframed::sameObjects(values, m_values)) return selfKeyframed();
    return rebuilt(values, m_times, m_timingFunctions, m_selectedKeyframeIndexes, m_selectedTimingFunctionIndexes);
}

// ---- Keyframes at times

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::settingNewKeyframeValueProvider(const KesValueProviderPtr &value, KesTime t) const
{
    kes_keyframed::refuseNestedKeyframes(value);
    // The keyframe gets an object of its own: make() refuses one instance in two keyframes, and
    // the caller may pass a value this animation already holds.
    const KesValueProviderPtr copy = kes_keyframed::duplicateProvider(value);
    for (std::size_t i = 0; i < m_times.size(); ++i) {
        if (KesTimeLess(t, m_times[i])) {
            // Splitting a segment gives both halves its function: with times 0, 1, 3 and t = 2,
            // the functions f0, f1 become f0, f1, f1. Before the first keyframe there is no
            // segment to split, so the default is used.
            const KesTimingFunctionPtr function = i > 0 ? m_timingFunctions[i - 1] : defaultTimingFunction();
            return insertingKeyframeValueProvider(copy, t, function, i);
        }
        if (KesTimeEqual(t, m_times[i])) return replacingKeyframeValueProvider(copy, i);
    }
    // Past the last keyframe the new segment carries on with the last one's function. A single
    // keyframe has no segment, hence the default.
    const KesTimingFunctionPtr function = m_timingFunctions.empty() ? defaultTimingFunction() : m_timingFunctions.back();
    return insertingKeyframeValueProvider(copy, t, function, m_values.size());
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::adjustingWithValueProviderAtTime(const KesValueProviderPtr &value, KesTime t) const
{
    kes_keyframed::refuseNestedKeyframes(value);
    return settingNewKeyframeValueProvider(value, t);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::insertingNewKeyframeAtTime(KesTime t, const KesEvaluationContext *context) const
{
    // Samples the animation at t, so the new keyframe starts with the value already shown there.
    // Where a keyframe that holds a reference lies at t, its evaluated value takes the reference's
    // place.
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
    // Removing an inner keyframe drops the function that starts there, so the joined segment keeps
    // the function of the left one. The last keyframe starts no segment, so the one leading to it
    // goes. At least two keyframes exist here, so size() - 1 cannot wrap.
    const std::size_t f = i < functions.size() ? i : functions.size() - 1;
    functions.erase(functions.begin() + static_cast<long>(f));
    return rebuilt(std::move(values), std::move(times), std::move(functions), shiftedForRemoval(m_selectedKeyframeIndexes, i),
                   shiftedForRemoval(m_selectedTimingFunctionIndexes, f));
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::togglingKeyframeInContext(const KesEvaluationContext *context) const
{
    // The time is read once and used for both the test and the edit, so both speak of the same
    // keyframe.
    const KesTime t = timeInContext(context);
    if (hasKeyframeAtTime(t)) return removingKeyframeAtTime(t);
    return insertingNewKeyframeAtTime(t, context);
}

// ---- Values

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::changingValuesOfKeyframes(const ns::IndexSetPtr &keyframes,
                                                                                    const KesValueProviderPtr &value) const
{
    if (!keyframes || keyframes->isEmpty()) return selfKeyframed();
    kes_keyframed::refuseNestedKeyframes(value);
    Values values = m_values;
    for (auto i : keyframes->indexes()) {
        // Each keyframe receives its own duplicate, since one shared instance would break the rule
        // of distinct values. Indexes past the end are skipped.
        if (i < values.size()) values[i] = kes_keyframed::duplicateProvider(value);
    }
    return replacingValues(values);
}

KesValueProvider_KeyframedPtr KesValueProvider_Keyframed::addingToAllValues(const KesValuePtr &delta) const
{
    Values values;
    values.reserve(m_values.size());
    for (const auto &v : m_values) {
        const auto *value = dynamic_cast<const KesValue *>(v.get());
        // A keyframe that holds a reference cannot be added to. adjustingWithValueProvider checks
        // every keyframe before it comes here; other callers must do the same.
        KES_ASSERT(value && value->supportsArithmetics(), "Cannot add to the keyframe value %@", v);
        values.push_back(value->add(delta));
    }
    return replacingValues(values);
}

// Applies an edited value in one of three ways. A value equal to the present one changes nothing.
// Outside of recording, the whole animation is shifted by the difference: keyframes 10 and 20, now
// showing 15 and set to 18, become 13 and 23. In all other cases a keyframe is set at the current
// time.
KesValueProviderPtr KesValueProvider_Keyframed::adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider,
                                                                           const KesEvaluationContext *context) const
{
    KES_ASSERT_TEXT(newValueProvider && newValueProvider->isKesValue(), "newValueProvider.isKesValue");
    const KesValuePtr newValue = std::static_pointer_cast<const KesValue>(newValueProvider);
    const KesValuePtr current = valueInContext(context);
    if (current && current->isEqualForAnimationTo(newValue.get())) return copy();
    // Without a context nothing counts as being recorded.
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
    // With no limit at all the value passes through untouched, even one that is not a number; the
    // assertion below holds only for limited values.
    if (!min && !max) return newValueProvider;
    const KesNumber *newNumber = kes_keyframed::asNumber(newValueProvider.get());
    KES_ASSERT_TEXT(newNumber != nullptr, "[newValueProvider isKindOfClass: KesNumber.class]");
    const KesNumber *current = kes_keyframed::asNumber(valueInContext(context).get());
    if (!current) return newValueProvider;
    // The limit applies to the shift and not to the new value, because adjustingWithValueProvider
    // moves all keyframes by the same amount and the outermost one reaches the limit first.
    double delta = newNumber->doubleValue() - current->doubleValue();
    // Starts as an inverted range, so lo > hi after the loop means that no keyframe had a number.
    double lo = INFINITY, hi = -INFINITY;
    for (const auto &v : m_values) {
        // Keyframes without a number of their own (references) do not limit the shift.
        if (const KesNumber *number = kes_keyframed::asNumber(v.get())) {
            lo = std::fmin(lo, number->doubleValue());
            hi = std::fmax(hi, number->doubleValue());
        }
    }
    if (lo > hi) return newValueProvider;
    // With keyframes from 10 to 40, a maximum of 50, a present value of 20 and a new one of 45,
    // the shift of 25 is cut to 50 - 40 = 10 and the answer is 30. The inner fmax keeps the room
    // from going negative: keyframes already above the maximum stay put and are not pulled back.
    if (delta > 0 && max) delta = std::fmin(delta, std::fmax(0.0, max->doubleValue() - hi));
    else if (delta <= 0 && min) delta = std::fmax(delta, std::fmin(0.0, min->doubleValue() - lo));
    return KesNumber::numberWithValue(current->doubleValue() + delta);
}
