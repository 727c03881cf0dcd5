/*
 * Implements the immutable builds that time one attribute of a magic move, covering edits, storage
 * and evaluation. Edits work out a new interval, selection or timing function and end in the
 * replacing methods, which answer the same object when nothing changed and otherwise go through
 * the virtual cloneWithParts to a new build of the same kind. Evaluation of the three kinds ends
 * in interpolate, which turns a time into a phase and blends the start value towards the end
 * value. Decoding checks stored parts before a build is constructed, because the constructor
 * asserts the same rules instead of reporting a decoding error.
 */
#include "interaction/KesMagicMove_Build.h"

#include "animation/KesMagicMoveBuildFactory.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "foundation/KesDefaultCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {

// These strings belong to the stored form. After a rename, existing texts would lack the new key
// and read without an error as the default easing, the interval {0, 0}, no selection or no
// velocity.
const QString kTimingFunction = QStringLiteral("timingFunction");
const QString kTimeInterval = QStringLiteral("timeInterval");
const QString kSelection = QStringLiteral("selection");
const QString kSupportsVelocity = QStringLiteral("supportsVelocity");

// Bits of one mask: 1 for the start edge, 2 for the end edge, 4 for the bar between them, so 3
// means both edges.
constexpr unsigned long kStart = KesTimeIntervalSelection_Start;
constexpr unsigned long kEnd = KesTimeIntervalSelection_End;
constexpr unsigned long kMiddle = KesTimeIntervalSelection_Middle;

// A nil value or one that is not a number counts as 0, so a missing velocity means standing still
// and two non-numeric values have a difference of 0.
double numberOf(const KesValuePtr &value)
{
    const auto *number = dynamic_cast<const KesNumber *>(value.get());
    return number ? number->doubleValue() : 0;
}

// max(t, 0), NaN counting as 0.
KesTime atLeastZero(KesTime t) { return std::isnan(t) || t < 0 ? 0 : t; }

// Nil stays nil, since a build-in or build-out may hold no value of its own.
KesValuePtr duplicateOf(const KesValuePtr &value) { return value ? std::dynamic_pointer_cast<const KesValue>(value->duplicate()) : nullptr; }

// Two nils are equal; a nil and an object are not.
bool sameOrEqual(const KesObject *a, const KesObject *b) { return a == b || (a && b && a->isEqual(b)); }

// The own value of a build-in or build-out: under its key, else under the
// key older documents used. It must be a plain value.
KesValuePtr decodeOwnValue(KesDecoder &decoder, const QString &key, const QString &olderKey)
{
    // The current key wins when a text holds both.
    const QString stored = decoder.containsValueForKey(key) ? key : olderKey;
    const KesObjectPtr object = decoder.decodeValueProviderForKey(stored);
    auto value = std::dynamic_pointer_cast<const KesValue>(object);
    // Only an object of the wrong class fails here. A nil object comes back as nil without a new
    // error, so the caller has to ask the decoder whether it failed.
    if (object && !value) decoder.fail(KesCodingError_Malformed, KesFormat("A magic-move build's %@ is not a value (is class %@).", stored, object->className()));
    return value;
}

// Calls the given member function on the value, which lists the value along with what it refers
// to; without a value the list is empty.
template <class T>
std::vector<T> withSelf(const KesValuePtr &value, std::vector<T> (KesValueProvider::*all)() const)
{
    return value ? ((*value).*all)() : std::vector<T>{};
}

} // namespace

// ---- The shared base

KesMagicMove_Build::KesMagicMove_Build(Parts parts) : m_parts(std::move(parts))
{
    // The other methods rely on these three rules: they call the timing function without a nil
    // check and take the duration as end minus start. A NaN start fails the second check as well.
    KES_ASSERT_TEXT(m_parts.timingFunction != nullptr, "timingFunction != nil");
    KES_ASSERT_TEXT(m_parts.timeInterval.min >= 0, "timeInterval.min >= 0");
    KES_ASSERT_TEXT(KesTimeMoreOrEqual(m_parts.timeInterval.max, m_parts.timeInterval.min), "KesTimeMoreOrEqual(timeInterval.max, timeInterval.min)",
                    "Transition duration should not be negative positive");
}

const KesMagicMove_Build *KesMagicMove_Build::of(const KesObject *build) { return dynamic_cast<const KesMagicMove_Build *>(build); }

// Compares the whole mask, so going from 1 to 5 makes a clone although the start bit was already
// set.
KesMagicMoveBuildPtr KesMagicMove_Build::replacingSelection(unsigned long selection) const
{
    if (selection == m_parts.selection) return receiver();
    Parts parts = m_parts;
    parts.selection = selection;
    return cloneWithParts(std::move(parts));
}

// The interval edits below end here. The start is checked before the comparison; the order of the
// bounds is checked by the constructor when the clone is made.
KesMagicMoveBuildPtr KesMagicMove_Build::replacingTimeInterval(KesTimeInterval interval) const
{
    KES_ASSERT_TEXT(interval.min >= 0, "timeInterval.min >= 0");
    // The comparison has a tolerance, so a tiny change is dropped and the old interval stays
    // exactly as it was.
    if (KesTimeIntervalEqualToTimeInterval(interval, m_parts.timeInterval)) return receiver();
    Parts parts = m_parts;
    parts.timeInterval = interval;
    return cloneWithParts(std::move(parts));
}

// A nil function differs from the held one and reaches the constructor's assertion through the
// clone.
KesMagicMoveBuildPtr KesMagicMove_Build::replacingTimingFunction(const KesTimingFunctionPtr &function) const
{
    if (sameOrEqual(function.get(), m_parts.timingFunction.get())) return receiver();
    Parts parts = m_parts;
    parts.timingFunction = function;
    return cloneWithParts(std::move(parts));
}

KesTimeInterval KesMagicMove_Build::newTimeIntervalByMovingSelection(unsigned long selection, KesTime delta) const
{
    KesTimeInterval moved = m_parts.timeInterval;
    // Each bound is tested against a combined mask, so it moves by delta once even when both its
    // edge and the bar are selected.
    if (selection & (kStart | kMiddle)) moved.min += delta;
    if (selection & (kEnd | kMiddle)) moved.max += delta;
    // Swapping keeps the start before the end when one edge is dragged past the other: {1, 3} with
    // the start moved by 2.5 gives 3.5 and 3, answered as {3, 3.5}.
    if (KesTimeMoreOrEqual(moved.min, moved.max)) return {moved.max, moved.min};
    return moved;
}

// Moving {1, 3} as a whole by 2 gives {3, 5}. The caller must choose a delta that leaves the start
// at or above 0, as replacingTimeInterval asserts it.
KesMagicMoveBuildPtr KesMagicMove_Build::offsettingBy(KesTime delta, bool onlyOffsetSelection) const
{
    unsigned long selection = kStart | kEnd | kMiddle;
    if (onlyOffsetSelection) {
        if (m_parts.selection == 0) return receiver();
        selection = m_parts.selection;
    }
    return replacingTimeInterval(newTimeIntervalByMovingSelection(selection, delta));
}

// Keeps the build's relative place in the span: {1, 2} within {0, 4} becomes {2, 4} when the span
// grows to {0, 8}.
KesMagicMoveBuildPtr KesMagicMove_Build::retimedFromInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    return replacingTimeInterval(KesTimeIntervalRetime(m_parts.timeInterval, oldInterval, newInterval));
}

KesMagicMoveBuildPtr KesMagicMove_Build::changingSelectionTime(KesTime time) const
{
    const unsigned long s = m_parts.selection;
    // One time cannot be given to both edges, as that would leave an empty bar.
    if ((s & kStart) && (s & kEnd)) return nullptr;
    const KesTime t = atLeastZero(time);
    const KesTimeInterval i = m_parts.timeInterval;
    // An edge may not reach the other one, and unlike a drag it is not swapped. With {1, 3} and
    // the start selected, time 2 gives {2, 3} and time 3 is refused.
    if (s & kStart) return KesTimeLessOrEqual(i.max, t) ? nullptr : replacingTimeInterval({t, i.max});
    if (s & kEnd) return KesTimeLessOrEqual(t, i.min) ? nullptr : replacingTimeInterval({i.min, t});
    // With only the bar selected, or nothing, there is no edge to set and the build stays as it
    // is.
    return receiver();
}

// Holds the start and moves the end: {1, 3} with duration 5 becomes {1, 6}. Negative and NaN
// durations count as 0 and are refused like an empty bar.
KesMagicMoveBuildPtr KesMagicMove_Build::changingSelectionDuration(KesTime duration) const
{
    if (!(m_parts.selection & kMiddle)) return receiver();
    const KesTime d = atLeastZero(duration);
    if (KesTimeEqual(d, 0)) return nullptr;
    return replacingTimeInterval({m_parts.timeInterval.min, m_parts.timeInterval.min + d});
}

// Shifts the bar and keeps its duration: {1, 3} set to start at 4 becomes {4, 6}, and a negative
// time gives {0, 2}.
KesMagicMoveBuildPtr KesMagicMove_Build::changingSelectionStartTime(KesTime time) const
{
    if (!(m_parts.selection & kMiddle)) return receiver();
    const KesTime t = atLeastZero(time);
    return replacingTimeInterval({t, t + duration()});
}

KesMagicMoveBuildPtr KesMagicMove_Build::changingSelectionTimingFunction(const KesTimingFunctionPtr &function) const
{
    // Replacing answers the build itself for an equal function.
    return (m_parts.selection & kMiddle) ? replacingTimingFunction(function) : receiver();
}

KesValuePtr KesMagicMove_Build::interpolate(const KesValuePtr &start, const KesValuePtr &startVelocity, const KesValuePtr &end,
                                            const KesValuePtr &endVelocity, KesTime time) const
{
    // With one side missing there is nothing to blend, so the other is answered whatever the time;
    // with both missing the result is nil.
    if (!start) return end;
    if (!end) return start;
    const double delta = numberOf(end) - numberOf(start);
    double vs = 0;
    double ve = 0;
    // The timing function works on a phase, so velocities are divided by the distance: from 10 to
    // 30, a velocity of 40 per second becomes 2 phases per second. A distance of about 0 would
    // make the division blow up, so both velocities then stay 0.
    if (!KesEqual(delta, 0)) {
        vs = numberOf(startVelocity) / delta;
        ve = numberOf(endVelocity) / delta;
    }
    const KesTimingFunctionPtr function = m_parts.supportsVelocity ? m_parts.timingFunction->velocityAdaptingFunction() : m_parts.timingFunction;
    // The function takes time counted from the build's start: for {1, 3} at time 2 it gets 1 out
    // of a duration of 2.
    const double phase = function->valueAtTime(time - m_parts.timeInterval.min, duration(), vs, ve);
    return start->interpolateToValue(end, phase);
}

// Writes only what the three kinds share; build-in and build-out add their own value under a key
// of their own.
void KesMagicMove_Build::encodeParts(const Parts &parts, KesCoder &coder)
{
    KesDefaultCoding::encodeObject(parts.timingFunction, kTimingFunction, coder, {});
    coder.encodeObject(KesTimeIntervalToDictionary(parts.timeInterval), kTimeInterval);
    KesDefaultCoding::encodeInteger(static_cast<std::int64_t>(parts.selection), kSelection, coder, {});
    KesDefaultCoding::encodeBool(parts.supportsVelocity, kSupportsVelocity, coder, {});
}

std::optional<KesMagicMove_Build::Parts> KesMagicMove_Build::decodeParts(KesDecoder &decoder)
{
    Parts parts;
    // Older texts have no timing function: they read as the default easing.
    if (decoder.containsValueForKey(kTimingFunction)) {
        const KesObjectPtr function = KesDefaultCoding::decodeObject(kTimingFunction, decoder, {});
        parts.timingFunction = std::dynamic_pointer_cast<const KesTimingFunction>(function);
        // An error the decoder already holds is kept, as it is closer to the cause than this one.
        if (!parts.timingFunction && !decoder.failed())
            decoder.fail(KesCodingError_Malformed, KesFormat("A magic-move build's timing function is not a timing function (is %@).",
                                                             function ? function->className() : QStringLiteral("nil")));
    } else {
        parts.timingFunction = KesTimingFunction_EaseInEaseOut::timingFunction();
    }
    if (decoder.containsValueForKey(kTimeInterval)) {
        const KesObjectPtr stored = decoder.decodeObjectForKey(kTimeInterval);
        const auto *dictionary = dynamic_cast<const ns::Dictionary *>(stored.get());
        if (!dictionary && !decoder.failed()) decoder.fail(KesCodingError_Malformed, QStringLiteral("A magic-move build's time interval is not a dictionary."));
        // After a failure this result goes unused, because the failure check below returns first.
        parts.timeInterval = KesTimeIntervalFromDictionary(dictionary);
    }
    // A missing selection or velocity flag reads as none and false.
    parts.selection = static_cast<unsigned long>(decoder.containsValueForKey(kSelection) ? KesDefaultCoding::decodeInteger(kSelection, decoder, {}) : 0);
    parts.supportsVelocity = decoder.containsValueForKey(kSupportsVelocity) && KesDefaultCoding::decodeBool(kSupportsVelocity, decoder, {});
    if (decoder.failed()) return std::nullopt;
    // A build starting before the transition or ending before it starts
    // would trip the build's own invariants at the first edit or evaluation.
    const KesTimeInterval i = parts.timeInterval;
    // Written as a negated comparison so that a NaN start is rejected too; a plain test for below
    // 0 would let it through.
    if (!(i.min >= 0) || !KesTimeMoreOrEqual(i.max, i.min)) {
        decoder.fail(KesCodingError_Malformed, KesFormat("A magic-move build's time interval %@ starts below 0 or ends before it starts.",
                                                         NSStringFromKesTimeInterval(i)));
        return std::nullopt;
    }
    return parts;
}

// The address comes from the caller because the base's own pointer may differ from the address of
// the whole build under multiple inheritance. The last line has no line break.
QString KesMagicMove_Build::partsDescription(const QString &className, const void *address, const KesValuePtr &ownValue) const
{
    QString text = KesFormat("<%@: %p>\n", className, address);
    text += KesFormat("   begin: %@\n", NSStringFromKesTime(m_parts.timeInterval.min));
    text += KesFormat("   duration: %@\n", NSStringFromKesTime(duration()));
    if (ownValue) text += KesFormat("   value: %@\n", ownValue->description());
    text += KesFormat("   timing: %@", m_parts.timingFunction ? m_parts.timingFunction->description() : QStringLiteral("(null)"));
    return text;
}

// ---- Build-in and build-out

template <class Interface, class Kind>
std::vector<KesObjectPtr> KesMagicMove_BuildWithValue<Interface, Kind>::allTransitiveReferences() const
{
    return withSelf(m_value, &KesValueProvider::allTransitiveReferencesAndSelf);
}

template <class Interface, class Kind>
std::vector<KesValueProviderPtr> KesMagicMove_BuildWithValue<Interface, Kind>::allTransitiveValueProviders() const
{
    return withSelf(m_value, &KesValueProvider::allTransitiveValueProvidersAndSelf);
}

// The clone shares the value object with this build; only duplicate makes copies.
template <class Interface, class Kind>
KesMagicMoveBuildPtr KesMagicMove_BuildWithValue<Interface, Kind>::cloneWithParts(Parts parts) const
{
    return Kind::buildWithTimingFunction(parts.timingFunction, m_value, parts.timeInterval, parts.selection, parts.supportsVelocity);
}

// Value and interval change in one step. This path skips replacingTimeInterval, so the constructor
// alone checks the new interval.
template <class Interface, class Kind>
KesMagicMoveBuildPtr KesMagicMove_BuildWithValue<Interface, Kind>::replacingOwnValue(const KesValuePtr &value, KesTimeInterval interval) const
{
    const Parts &p = this->buildParts();
    if (sameOrEqual(value.get(), m_value.get()) && KesTimeIntervalEqualToTimeInterval(interval, p.timeInterval)) return this->receiver();
    return Kind::buildWithTimingFunction(p.timingFunction, value, interval, p.selection, p.supportsVelocity);
}

// Copies the timing function and the value as well. The function needs no nil check, as the
// constructor asserted it.
template <class Interface, class Kind>
KesObjectPtr KesMagicMove_BuildWithValue<Interface, Kind>::duplicate() const
{
    const Parts &p = this->buildParts();
    return Kind::buildWithTimingFunction(p.timingFunction->duplicateFunction(), duplicateOf(m_value), p.timeInterval, p.selection, p.supportsVelocity);
}

template <class Interface, class Kind>
void KesMagicMove_BuildWithValue<Interface, Kind>::encodeWithCoder(KesCoder &coder) const
{
    KesMagicMove_Build::encodeParts(this->buildParts(), coder);
    // Only the current key is written; the older one is just read.
    coder.encodeValueProvider(m_value, QString::fromLatin1(Kind::kValueKey));
}

// Parts come first, and either step can end in nil with the error left in the decoder. A build
// whose value decodes to nil without an error is accepted.
template <class Interface, class Kind>
KesObjectPtr KesMagicMove_BuildWithValue<Interface, Kind>::initWithCoder(KesDecoder &decoder)
{
    std::optional<Parts> parts = KesMagicMove_Build::decodeParts(decoder);
    if (!parts) return nullptr;
    KesValuePtr value = decodeOwnValue(decoder, QString::fromLatin1(Kind::kValueKey), QString::fromLatin1(Kind::kOlderValueKey));
    if (decoder.failed()) return nullptr;
    return std::make_shared<const Kind>(std::move(*parts), std::move(value));
}

template <class Interface, class Kind>
QString KesMagicMove_BuildWithValue<Interface, Kind>::description() const
{
    return this->partsDescription(this->className(), this, m_value);
}

// The template's member bodies live in this source file, so each kind needs its explicit
// instantiation here for other sources to link against it.
template class KesMagicMove_BuildWithValue<KesMagicMoveBuildIn, KesMagicMove_BuildIn>;
template class KesMagicMove_BuildWithValue<KesMagicMoveBuildOut, KesMagicMove_BuildOut>;

std::shared_ptr<const KesMagicMove_BuildIn> KesMagicMove_BuildIn::buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &startValue,
                                                                                      KesTimeInterval interval, unsigned long selection, bool supportsVelocity)
{
    return std::make_shared<const KesMagicMove_BuildIn>(Parts{function, interval, selection, supportsVelocity}, startValue);
}

KesValuePtr KesMagicMove_BuildIn::valueWithEndValue(const KesValuePtr &endValue, const KesValuePtr &endVelocity, const KesEvaluationContext *context) const
{
    const KesValuePtr &startValue = ownValue();
    // The start value is the client whose time is looked up. Without a context the time is 0,
    // counted from the transition's start and not from the build's.
    const KesTime time = context && startValue ? context->timeForClient(startValue.get()) : 0;
    return interpolate(startValue, nullptr, endValue, endVelocity, time);
}

std::shared_ptr<const KesMagicMove_BuildOut> KesMagicMove_BuildOut::buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &endValue,
                                                                                        KesTimeInterval interval, unsigned long selection, bool supportsVelocity)
{
    return std::make_shared<const KesMagicMove_BuildOut>(Parts{function, interval, selection, supportsVelocity}, endValue);
}

// Mirrors the build-in: the end value is the client for the time, and without one interpolate
// answers the start value.
KesValuePtr KesMagicMove_BuildOut::valueWithStartValue(const KesValuePtr &startValue, const KesValuePtr &startVelocity,
                                                       const KesEvaluationContext *context) const
{
    const KesValuePtr &endValue = ownValue();
    const KesTime time = context && endValue ? context->timeForClient(endValue.get()) : 0;
    return interpolate(startValue, startVelocity, endValue, nullptr, time);
}

// ---- Rebuild

std::shared_ptr<const KesMagicMove_Rebuild> KesMagicMove_Rebuild::buildWithTimingFunction(const KesTimingFunctionPtr &function, KesTimeInterval interval,
                                                                                      unsigned long selection, bool supportsVelocity)
{
    return std::make_shared<const KesMagicMove_Rebuild>(Parts{function, interval, selection, supportsVelocity});
}

KesMagicMove_Rebuild::KesMagicMove_Rebuild(Parts parts) : KesMagicMove_BuildKind(std::move(parts)) {}

KesMagicMoveBuildPtr KesMagicMove_Rebuild::cloneWithParts(Parts parts) const
{
    return buildWithTimingFunction(parts.timingFunction, parts.timeInterval, parts.selection, parts.supportsVelocity);
}

// The caller passes the time, since a rebuild holds no value of its own by which a context could
// look it up.
KesValuePtr KesMagicMove_Rebuild::valueWithStartValue(const KesValuePtr &startValue, const KesValuePtr &startVelocity, const KesValuePtr &endValue,
                                                      const KesValuePtr &endVelocity, KesTime time) const
{
    return interpolate(startValue, startVelocity, endValue, endVelocity, time);
}

KesObjectPtr KesMagicMove_Rebuild::duplicate() const
{
    const Parts &p = buildParts();
    return buildWithTimingFunction(p.timingFunction->duplicateFunction(), p.timeInterval, p.selection, p.supportsVelocity);
}

void KesMagicMove_Rebuild::encodeWithCoder(KesCoder &coder) const { encodeParts(buildParts(), coder); }

// Returning before construction keeps unusable stored parts away from the constructor's
// assertions.
KesObjectPtr KesMagicMove_Rebuild::initWithCoder(KesDecoder &decoder)
{
    std::optional<Parts> parts = decodeParts(decoder);
    if (!parts) return nullptr;
    return std::make_shared<const KesMagicMove_Rebuild>(std::move(*parts));
}

QString KesMagicMove_Rebuild::description() const { return partsDescription(className(), this, nullptr); }

// ---- Factories of the previews

namespace {
// Lets the animation library create these builds through its own abstract factory, without
// depending on the concrete kinds here.
class InteractionBuildFactory final : public KesMagicMoveBuildFactory {
public:
    KesMagicMoveBuildPtr buildIn(const KesTimingFunctionPtr &function, const KesValuePtr &startValue, KesTimeInterval interval,
                                 unsigned long selection, bool supportsVelocity) const override
    {
        return KesMagicMove_BuildIn::buildWithTimingFunction(function, startValue, interval, selection, supportsVelocity);
    }
    KesMagicMoveBuildPtr buildOut(const KesTimingFunctionPtr &function, const KesValuePtr &endValue, KesTimeInterval interval,
                                  unsigned long selection, bool supportsVelocity) const override
    {
        return KesMagicMove_BuildOut::buildWithTimingFunction(function, endValue, interval, selection, supportsVelocity);
    }
};
} // namespace

void KesInstallMagicMoveBuildFactories() { KesInstalled<KesMagicMoveBuildFactory>::install(std::make_shared<InteractionBuildFactory>()); }
