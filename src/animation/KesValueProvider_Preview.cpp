/*
 * Evaluates, edits and archives three kinds of animation preview. A build-in keeps the end value
 * and leaves the start value to its build, a build-out does the reverse, and a rebuild keeps both.
 * Evaluation takes a value held by the context first, then lets the build combine its values, and
 * falls back on a stored value when there is no build. An edit measures how far the new value lies
 * from the one shown now, shifts the ends that matter at the current scene time, and answers a
 * preview instead of changing the receiver. Build-ins and build-outs without a build may get one
 * on an edit, from a factory that must be installed by then.
 */
#include "animation/KesValueProvider_Preview.h"

#include "animation/KesMagicMoveBuildFactory.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "foundation/KesCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "values/KesEvaluationContext.h"

#include <cmath>

namespace {

// Answers null both for a null provider and for one that is not a KesValue, so callers that need a
// value check the result.
KesValuePtr asValue(const KesValueProviderPtr &p) { return std::dynamic_pointer_cast<const KesValue>(p); }

// The gate for a value handed to an edit: a null provider fails the assertion just as one that is
// not a value does. The adjusting methods use the result without a null check of their own and
// rely on this.
KesValuePtr newValueOf(const KesValueProviderPtr &p)
{
    KES_ASSERT_TEXT(p && p->isKesValue(), "newValueProvider.isKesValue");
    return asValue(p);
}

// The value shifted by a difference, through its own adjusting.
KesValuePtr shifted(const KesValuePtr &value, const KesValuePtr &delta, const KesEvaluationContext *context, const char *condition)
{
    // An end that was never set stays unset; there is nothing to add the difference to.
    if (!value) return value;
    // The sum is not used directly: it is offered to the old value as an adjustment, so the
    // value's own class decides what comes out. For a plain number 10 and a difference of 3, the
    // value 10 is asked to adjust to 13.
    const KesValuePtr moved = asValue(value->adjustingWithValueProvider(value->add(delta), context));
    KES_ASSERT_TEXT(moved != nullptr, condition, "Object must conform to %@ (is class %@). %@", QStringLiteral("KesValue"),
              value->className(), QString());
    return moved;
}

// Null stays null, and a duplicate that is not a KesValue also comes out as null.
KesValuePtr duplicateOf(const KesValuePtr &value) { return value ? std::dynamic_pointer_cast<const KesValue>(value->duplicate()) : nullptr; }

// Two nulls count as the same and a null never equals an object. Identity is tested first, which
// spares isEqual in the common case of an unchanged pointer.
bool sameOrEqual(const KesObject *a, const KesObject *b) { return a == b || (a && b && a->isEqual(b)); }

// The velocity a build-in or build-out passes to its build together with the stored value. A
// preview not compatible with velocity transitions still passes a velocity, but a zero one.
KesValuePtr velocityOf(const KesValuePtr &value, bool compatible, const KesEvaluationContext *context)
{
    if (!value) return nullptr;
    if (compatible) return value->velocityInContext(context);
    // Subtracting the value from itself gives a zero of the matching class without knowing that
    // class here: a number 7 yields 0, a point yields a zero point.
    return value->subtract(value); // the zero of the value's class
}

// The two vectors must be different objects, since inserting a vector's own range into itself is
// undefined. Duplicates are kept.
template <class T> void append(std::vector<T> &to, const std::vector<T> &more) { to.insert(to.end(), more.begin(), more.end()); }

// The references of a preview's build, then of its values.
std::vector<KesObjectPtr> referencesOf(const KesMagicMoveBuildPtr &build, std::initializer_list<KesValuePtr> values)
{
    // The build is asked for its references without itself, while the values are asked with
    // themselves. Null values are skipped, so callers may pass unset ends as they are.
    std::vector<KesObjectPtr> list;
    if (build) append(list, build->allTransitiveReferences());
    for (const KesValuePtr &value : values)
        if (value) append(list, value->allTransitiveReferencesAndSelf());
    return list;
}

// The providers of a preview's build, then of its values, then the preview itself.
std::vector<KesValueProviderPtr> providersOf(const KesMagicMoveBuildPtr &build, std::initializer_list<KesValuePtr> values,
                                             KesValueProviderPtr preview)
{
    // The order is fixed: what the build and the values depend on comes ahead of the preview that
    // uses it.
    std::vector<KesValueProviderPtr> list;
    if (build) append(list, build->allTransitiveValueProviders());
    for (const KesValuePtr &value : values)
        if (value) append(list, value->allTransitiveValueProvidersAndSelf());
    list.push_back(std::move(preview));
    return list;
}

// Works in two steps: the value first names a provider that can be evaluated without a context,
// then that provider is evaluated. Null comes back if the value is unset or names no such
// provider.
KesValuePtr valueWithoutContextOf(const KesValuePtr &value)
{
    if (!value) return nullptr;
    const KesValueProviderPtr evaluatable = value->providerEvaluatableWithoutContext();
    return evaluatable ? evaluatable->valueWithoutContext() : nullptr;
}

// Maps one stored value for replacingObjectsByTransitiveMapping. Depth comes first: the value's
// contents are mapped, then the mapping sees the result together with the original value.
KesValuePtr mapped(const KesValuePtr &field, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    // A pruned value comes back as the same pointer. The callers compare pointers to find out
    // whether anything changed, so this must not be a copy.
    if (!field || (prune && prune(field))) return field;
    KesObjectPtr inner = field->replacingObjectsByTransitiveMapping(mapping, prune);
    // An empty mapping leaves the inner result as it is. The cast gives null if the mapping
    // answers an object that is not a value.
    return std::dynamic_pointer_cast<const KesValue>(mapping ? mapping(inner, field) : inner);
}

// The same depth-first steps as for a value, applied to the build. An absent or pruned build keeps
// its pointer, which the callers' identity test depends on.
KesMagicMoveBuildPtr mappedBuild(const KesMagicMoveBuildPtr &build, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune)
{
    if (!build || (prune && prune(build))) return build;
    KesObjectPtr inner = build->replacingObjectsByTransitiveMapping(mapping, prune);
    return std::dynamic_pointer_cast<const KesMagicMoveBuild>(mapping ? mapping(inner, build) : inner);
}

// Writes the part shared by the three kinds of preview. An absent build is stored as a missing
// key, which decodeCommon reads back as null; the keys in the two functions must stay the same.
void encodeCommon(KesCoder &coder, KesType type, const KesMagicMoveBuildPtr &build)
{
    coder.encodeInteger(type, QStringLiteral("type"));
    if (build) coder.encodeObject(build, QStringLiteral("magicBuild"));
}

// Reads what encodeCommon wrote. It checks just that the object is some build; which kind it must
// be is left to the initWithCoder that calls it. Both outputs are written even when the answer is
// false.
bool decodeCommon(KesDecoder &decoder, KesType *type, KesMagicMoveBuildPtr *build)
{
    *type = static_cast<KesType>(decoder.decodeIntegerForKey(QStringLiteral("type")));
    KesObjectPtr object = decoder.decodeObjectForKey(QStringLiteral("magicBuild"));
    *build = std::dynamic_pointer_cast<const KesMagicMoveBuild>(object);
    // A null object is a valid preview without a build. The failure is for an object that was
    // decoded but has another class, which the cast alone would turn silently into no build.
    if (object && !*build) decoder.fail(KesCodingError_Malformed, QStringLiteral("A preview holds something that is not a build."));
    return !decoder.failed();
}

// A missing key means an unset value and is no error. An object of the wrong class marks the
// decoder as failed and answers null, so the caller has to ask decoder.failed() to tell the two
// cases apart.
KesValuePtr decodeValue(KesDecoder &decoder, const QString &key)
{
    if (!decoder.containsValueForKey(key)) return nullptr;
    KesObjectPtr object = decoder.decodeValueProviderForKey(key);
    auto value = std::dynamic_pointer_cast<const KesValue>(object);
    if (object && !value) decoder.fail(KesCodingError_Malformed, KesFormat("The preview's %@ is not a value.", key));
    return value;
}

} // namespace

// ---- Builds

KesMagicMoveBuildPtr KesMagicMoveBuildIn::buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &startValue,
                                                                  KesTimeInterval interval, unsigned long selection, bool supportsVelocity)
{
    // The factory is looked up on each call, so one must be installed before the first edit that
    // creates a build; without it the assertion below fails.
    const auto factory = KesInstalled<KesMagicMoveBuildFactory>::current();
    KES_ASSERT(static_cast<bool>(factory), "No build-in factory is installed.");
    return factory->buildIn(function, startValue, interval, selection, supportsVelocity);
}

// The counterpart for build-outs: the value passed in is where the animation ends, as the preview
// itself keeps the start.
KesMagicMoveBuildPtr KesMagicMoveBuildOut::buildWithTimingFunction(const KesTimingFunctionPtr &function, const KesValuePtr &endValue,
                                                                   KesTimeInterval interval, unsigned long selection, bool supportsVelocity)
{
    const auto factory = KesInstalled<KesMagicMoveBuildFactory>::current();
    KES_ASSERT(static_cast<bool>(factory), "No build-out factory is installed.");
    return factory->buildOut(function, endValue, interval, selection, supportsVelocity);
}

// ---- Base

KesTimeInterval KesValueProvider_Preview::animationTimeInterval() const
{
    // Without a build the preview animates over no time, which the empty seed stands for.
    return m_magicBuild ? m_magicBuild->timeInterval() : KesTimeIntervalEmptySeed;
}

// Maps the build's times from the old interval to the new one and leaves the stored values alone.
// With no build or with equal intervals the receiver itself comes back, so callers can detect an
// unchanged preview by pointer.
KesValueProvider_PreviewPtr KesValueProvider_Preview::retimingOldTimeInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    const auto me = std::static_pointer_cast<const KesValueProvider_Preview>(self());
    if (!m_magicBuild || KesTimeIntervalEqualToTimeInterval(oldInterval, newInterval)) return me;
    return replacingMagicBuild(m_magicBuild->retimingOldInterval(oldInterval, newInterval));
}

KesValuePtr KesValueProvider_Preview::velocityInContext(const KesEvaluationContext *) const
{
    // Velocities are asked of the stored start and end values when a build is evaluated, so a call
    // that reaches the preview itself is a mistake of the caller.
    KES_FAIL("This method should never be called for value provider previews.");
}

// The edits compare the stored values for animation, not the previews that hold them, so comparing
// or hashing a preview fails at once instead of giving a misleading answer.
bool KesValueProvider_Preview::isEqualForAnimationTo(const KesObject *) const { KES_FAIL("This provider should not be compared"); }
KesHashValue KesValueProvider_Preview::hashForAnimation() const { KES_FAIL("This provider should not be compared"); }

// The room a new build may fill, which depends on the preview's surroundings and so comes from the
// context. A null context, or one that is not a preview context, fails the cast and gives the
// empty seed.
KesTimeInterval KesValueProvider_Preview::maximalInterval(const KesEvaluationContext *context) const
{
    const auto *preview = dynamic_cast<const KesPreviewEvaluationContext *>(context);
    return preview ? preview->maximalTimeIntervalForNewMagicBuildOfPreview(this) : KesTimeIntervalEmptySeed;
}

// ---- Build-in

std::shared_ptr<const KesValueProvider_PreviewBuildIn> KesValueProvider_PreviewBuildIn::previewWithType(KesType type, KesMagicMoveBuildPtr build,
                                                                                                       KesValuePtr endValue, bool compatible)
{
    return std::make_shared<const KesValueProvider_PreviewBuildIn>(type, std::move(build), std::move(endValue), compatible);
}

KesValueProvider_PreviewBuildIn::KesValueProvider_PreviewBuildIn(KesType type, KesMagicMoveBuildPtr build, KesValuePtr endValue, bool compatible)
    : KesValueProvider_Preview(type, std::move(build)), m_endValue(std::move(endValue)), m_compatible(compatible)
{
    // A null build is allowed. Because a build of another kind is refused here, the casts to
    // KesMagicMoveBuildIn in the methods below come out null just when there is no build.
    KES_ASSERT(!m_magicBuild || kes_isKind<KesMagicMoveBuildIn>(m_magicBuild.get()), "A build-in preview needs a build-in");
}

std::shared_ptr<const KesValueProvider_PreviewBuildIn> KesValueProvider_PreviewBuildIn::replacingEndValue(const KesValuePtr &endValue) const
{
    // Equal content is enough to keep the receiver, not just the same pointer, so the result may
    // go on holding the old object instead of the one passed in.
    if (sameOrEqual(endValue.get(), m_endValue.get())) return std::static_pointer_cast<const KesValueProvider_PreviewBuildIn>(self());
    return previewWithType(m_type, m_magicBuild, endValue, m_compatible);
}

KesValueProvider_PreviewPtr KesValueProvider_PreviewBuildIn::replacingMagicBuild(const KesMagicMoveBuildPtr &build) const
{
    if (sameOrEqual(build.get(), m_magicBuild.get())) return std::static_pointer_cast<const KesValueProvider_Preview>(self());
    return previewWithType(m_type, build, m_endValue, m_compatible);
}

// A new build-in runs from the current time to the end of the free room. With a maximum of {0, 2},
// t = 0.5 gives {0.5, 2} and t = -1 gives {0, 2}. At t = 2 no room is left, so it gets 0.3 of its
// own: {2, 2.3}.
KesTimeInterval KesValueProvider_PreviewBuildIn::timeIntervalForNewlyCreatedMagicBuildAtTime(KesTime t, const KesEvaluationContext *context) const
{
    const KesTimeInterval m = maximalInterval(context);
    const KesTime start = t < 0 ? 0 : t;
    if (start < m.max) return {start, m.max};
    return {start, start + 0.3};
}

KesValuePtr KesValueProvider_PreviewBuildIn::valueInContext(const KesEvaluationContext *context) const
{
    // A value the context holds for this very preview overrides the build. The adjusting method
    // evaluates through here too, so its difference is measured from the held value.
    if (context) {
        if (KesValuePtr held = context->valueForProvider(this)) return held;
    }
    const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get());
    // Without a build there is no motion, and the preview shows its end value at all times.
    if (!build) return m_endValue;
    return build->valueWithEndValue(m_endValue, velocityOf(m_endValue, m_compatible, context), context);
}

// Makes the preview show the new value at the scene time. Without a build it creates one; with a
// build it shifts the ends by a difference, or replaces both when the class has no arithmetic.
KesValueProviderPtr KesValueProvider_PreviewBuildIn::adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider,
                                                                                const KesEvaluationContext *context) const
{
    const KesValuePtr n = newValueOf(newValueProvider);
    const KesTime t = sceneTime(context);
    const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get());
    if (!build) {
        // A new value that equals the resting value needs no animation, so no build is created.
        if (m_endValue && m_endValue->isEqualForAnimationTo(n.get())) return copy();
        // The new value becomes the start of the new build and the end value stays, so the preview
        // runs from what was just set to where it already rested.
        auto created = KesMagicMoveBuildIn::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), n,
                                                                    timeIntervalForNewlyCreatedMagicBuildAtTime(t, context), 0, m_compatible);
        return replacingMagicBuild(created);
    }
    if (n->supportsArithmetics()) {
        const KesValuePtr current = valueInContext(context);
        // With nothing shown now, the difference is the zero of the new value's class, and the
        // shifts below leave the amounts as they are.
        const KesValuePtr delta = current ? n->subtract(current) : n->subtract(n);
        const KesTimeInterval interval = build->timeInterval();
        KesValuePtr start = build->startValue();
        KesValuePtr end = m_endValue;
        // At the start of the interval or before, just the start value moves; at the end or after,
        // just the end value; in between, both. With a linear build over {0, 2} from 10 to 20, t =
        // 1 shows 15. Setting 18 gives a difference of 3, hence 13 and 23, which shows 18 again at
        // t = 1.
        if (t < interval.max) start = shifted(start, delta, context, "[newStartValue conformsToProtocol: @protocol(KesValue)]");
        if (t > interval.min) end = shifted(end, delta, context, "[endValue conformsToProtocol: @protocol(KesValue)]");
        return previewWithType(m_type, build->replacingStartValue(start, interval), end, m_compatible);
    }
    // Without arithmetic no difference can be formed, so the new value replaces both ends whatever
    // the time is. Each end gets a duplicate of its own, so the two do not share an object.
    return previewWithType(m_type, build->replacingStartValue(duplicateOf(n), build->timeInterval()), duplicateOf(n), m_compatible);
}

std::vector<KesObjectPtr> KesValueProvider_PreviewBuildIn::allTransitiveReferencesAndSelf() const
{
    return referencesOf(m_magicBuild, {m_endValue});
}

std::vector<KesValueProviderPtr> KesValueProvider_PreviewBuildIn::allTransitiveValueProvidersAndSelf() const
{
    return providersOf(m_magicBuild, {m_endValue}, copy());
}

// A preview is constant just when both of its ends are. A missing build or end answers false,
// since one of the two values is then unknown.
bool KesValueProvider_PreviewBuildIn::isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const
{
    const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get());
    if (!build || !build->startValue() || !m_endValue) return false;
    return build->startValue()->isValueAlwaysEqualForAnimationTo(value) && m_endValue->isValueAlwaysEqualForAnimationTo(value);
}

KesValueProviderPtr KesValueProvider_PreviewBuildIn::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping,
                                                                                         const KesTransitivePrune &prune) const
{
    // Build and value are mapped separately and then compared by pointer. If neither changed no
    // new preview is made, which lets an enclosing mapping see that this branch is untouched.
    const KesMagicMoveBuildPtr build = mappedBuild(m_magicBuild, mapping, prune);
    const KesValuePtr end = mapped(m_endValue, mapping, prune);
    if (build.get() == m_magicBuild.get() && end.get() == m_endValue.get()) return copy();
    return previewWithType(m_type, build, end, m_compatible);
}

// Two slots in the order start, end, with null for a start that has no build to hold it.
// changingKeyframeValues expects the same layout.
std::vector<KesValuePtr> KesValueProvider_PreviewBuildIn::keyframeValues() const
{
    const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get());
    return {build ? build->startValue() : nullptr, m_endValue};
}

KesValueProvider_PreviewPtr KesValueProvider_PreviewBuildIn::changingKeyframeValues(const std::vector<KesValuePtr> &values) const
{
    KES_ASSERT_TEXT(values.size() == 2, "newKeyframeValues.count == 2");
    const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get());
    // With no build there is nowhere to keep a start value, so values[0] is ignored and the end
    // value alone is replaced.
    if (!build) return replacingEndValue(values[1]);
    return previewWithType(m_type, build->replacingStartValue(values[0], build->timeInterval()), values[1], m_compatible);
}

// The end value stands for the whole preview here; the build needs a time and is left out.
KesValuePtr KesValueProvider_PreviewBuildIn::valueWithoutContext() const { return valueWithoutContextOf(m_endValue); }

// A new preview object that shares the build and the end value with the receiver.
KesObjectPtr KesValueProvider_PreviewBuildIn::duplicate() const { return previewWithType(m_type, m_magicBuild, m_endValue, m_compatible); }

void KesValueProvider_PreviewBuildIn::encodeWithCoder(KesCoder &coder) const
{
    encodeCommon(coder, m_type, m_magicBuild);
    if (m_endValue) coder.encodeValueProvider(m_endValue, QStringLiteral("endValue"));
    coder.encodeBool(m_compatible, QStringLiteral("isCompatibleWithVelocityTransitions"));
}

KesObjectPtr KesValueProvider_PreviewBuildIn::initWithCoder(KesDecoder &decoder)
{
    KesType type;
    KesMagicMoveBuildPtr build;
    if (!decodeCommon(decoder, &type, &build)) return nullptr;
    // The kind is checked ahead of the constructor, so a malformed archive is reported as a
    // decoding failure and does not trip the constructor's assertion.
    if (build && !kes_isKind<KesMagicMoveBuildIn>(build.get())) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A build-in preview holds another kind of build."));
        return nullptr;
    }
    const KesValuePtr end = decodeValue(decoder, QStringLiteral("endValue"));
    const bool compatible = decoder.decodeBoolForKey(QStringLiteral("isCompatibleWithVelocityTransitions"));
    // A wrong end value decodes to null just as a missing one does; this test keeps a broken
    // archive from becoming a preview with no end value.
    if (decoder.failed()) return nullptr;
    return previewWithType(type, build, end, compatible);
}

// ---- Build-out

std::shared_ptr<const KesValueProvider_PreviewBuildOut> KesValueProvider_PreviewBuildOut::previewWithType(KesType type, KesMagicMoveBuildPtr build,
                                                                                                         KesValuePtr startValue, bool compatible)
{
    return std::make_shared<const KesValueProvider_PreviewBuildOut>(type, std::move(build), std::move(startValue), compatible);
}

KesValueProvider_PreviewBuildOut::KesValueProvider_PreviewBuildOut(KesType type, KesMagicMoveBuildPtr build, KesValuePtr startValue, bool compatible)
    : KesValueProvider_Preview(type, std::move(build)), m_startValue(std::move(startValue)), m_compatible(compatible)
{
    // As for build-ins, null passes and another kind of build does not, so a null cast to
    // KesMagicMoveBuildOut below means there is no build.
    KES_ASSERT(!m_magicBuild || kes_isKind<KesMagicMoveBuildOut>(m_magicBuild.get()), "A build-out preview needs a build-out");
}

std::shared_ptr<const KesValueProvider_PreviewBuildOut> KesValueProvider_PreviewBuildOut::replacingStartValue(const KesValuePtr &startValue) const
{
    if (sameOrEqual(startValue.get(), m_startValue.get())) return std::static_pointer_cast<const KesValueProvider_PreviewBuildOut>(self());
    return previewWithType(m_type, m_magicBuild, startValue, m_compatible);
}

KesValueProvider_PreviewPtr KesValueProvider_PreviewBuildOut::replacingMagicBuild(const KesMagicMoveBuildPtr &build) const
{
    if (sameOrEqual(build.get(), m_magicBuild.get())) return std::static_pointer_cast<const KesValueProvider_Preview>(self());
    return previewWithType(m_type, build, m_startValue, m_compatible);
}

// The mirror of the build-in: the build ends at the current time and reaches back to the start of
// the free room. With a minimum of 1, t = 3 gives {1, 3}. At t = 1 there is no room, so it reaches
// back 0.3 to {0.7, 1}; at t = 0.2 the start is held at zero, giving {0, 0.2}.
KesTimeInterval KesValueProvider_PreviewBuildOut::timeIntervalForNewlyCreatedMagicBuildAtTime(KesTime t, const KesEvaluationContext *context) const
{
    const KesTimeInterval m = maximalInterval(context);
    const KesTime end = t < 0 ? 0 : t;
    if (end > m.min) return {m.min, end};
    return {std::fmax(0.0, end - 0.3), end};
}

KesValuePtr KesValueProvider_PreviewBuildOut::valueInContext(const KesEvaluationContext *context) const
{
    // The context's held value goes first, as in the build-in, and so also sets the base for an
    // edit's difference.
    if (context) {
        if (KesValuePtr held = context->valueForProvider(this)) return held;
    }
    const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get());
    if (!build) return m_startValue;
    return build->valueWithStartValue(m_startValue, velocityOf(m_startValue, m_compatible, context), context);
}

// With a build, the ends are shifted by the difference or both replaced. Without one the time
// decides: at zero or before, the edit moves the start value itself, and later it creates a
// build-out that ends at the new value.
KesValueProviderPtr KesValueProvider_PreviewBuildOut::adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider,
                                                                                 const KesEvaluationContext *context) const
{
    const KesValuePtr n = newValueOf(newValueProvider);
    const KesTime t = sceneTime(context);
    const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get());
    if (build) {
        const KesTimeInterval interval = build->timeInterval();
        if (!n->supportsArithmetics())
            return previewWithType(m_type, build->replacingEndValue(duplicateOf(n), interval), duplicateOf(n), m_compatible);
        const KesValuePtr current = valueInContext(context);
        const KesValuePtr delta = current ? n->subtract(current) : n->subtract(n);
        KesValuePtr end = build->endValue();
        KesValuePtr start = m_startValue;
        // The end moves once the build has begun and the start moves until it is over, so an edit
        // in the middle moves both. The comparisons go through the KesTime helpers, where the
        // build-in uses plain operators.
        if (KesTimeMore(t, interval.min) && end) {
            // The end value is evaluated in the context before it is shifted, so the difference is
            // added to a concrete value. If the evaluation gives nothing, the stored end is
            // shifted as it is.
            const KesValuePtr evaluated = end->valueInContext(context);
            end = shifted(evaluated ? evaluated : end, delta, context, "[newEndValue conformsToProtocol: @protocol(KesValue)]");
        }
        if (KesTimeLess(t, interval.max)) start = shifted(start, delta, context, "[startValue conformsToProtocol: @protocol(KesValue)]");
        return previewWithType(m_type, build->replacingEndValue(end, interval), start, m_compatible);
    }
    // Without a build and without arithmetic the new value simply becomes the start value,
    // whatever the time, and no build is created.
    if (!n->supportsArithmetics()) return replacingStartValue(n);
    // At time zero there is no earlier moment to animate from: a build-out ending here would have
    // no length. The start value is therefore edited in place.
    if (KesTimeLessOrEqual(t, 0)) {
        const KesValuePtr current = valueInContext(context);
        const KesValuePtr delta = current ? n->subtract(current) : n->subtract(n);
        return replacingStartValue(shifted(m_startValue, delta, context, "[startValue conformsToProtocol: @protocol(KesValue)]"));
    }
    // Past time zero, a new value equal to the start value leaves nothing to animate, and the
    // preview stays without a build.
    if (m_startValue && m_startValue->isEqualForAnimationTo(n.get())) return copy();
    auto created = KesMagicMoveBuildOut::buildWithTimingFunction(KesTimingFunction_EaseInEaseOut::timingFunction(), n,
                                                                 timeIntervalForNewlyCreatedMagicBuildAtTime(t, context), 0, m_compatible);
    return replacingMagicBuild(created);
}

std::vector<KesObjectPtr> KesValueProvider_PreviewBuildOut::allTransitiveReferencesAndSelf() const
{
    return referencesOf(m_magicBuild, {m_startValue});
}

std::vector<KesValueProviderPtr> KesValueProvider_PreviewBuildOut::allTransitiveValueProvidersAndSelf() const
{
    return providersOf(m_magicBuild, {m_startValue}, copy());
}

// Both ends must be constantly equal to the value. Without a build the end value is unknown and
// the answer is false.
bool KesValueProvider_PreviewBuildOut::isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const
{
    const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get());
    if (!build || !build->endValue() || !m_startValue) return false;
    return build->endValue()->isValueAlwaysEqualForAnimationTo(value) && m_startValue->isValueAlwaysEqualForAnimationTo(value);
}

KesValueProviderPtr KesValueProvider_PreviewBuildOut::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping,
                                                                                          const KesTransitivePrune &prune) const
{
    const KesMagicMoveBuildPtr build = mappedBuild(m_magicBuild, mapping, prune);
    const KesValuePtr start = mapped(m_startValue, mapping, prune);
    if (build.get() == m_magicBuild.get() && start.get() == m_startValue.get()) return copy();
    return previewWithType(m_type, build, start, m_compatible);
}

// The order is start, end, as for the build-in, but here the second slot is the one that is null
// without a build.
std::vector<KesValuePtr> KesValueProvider_PreviewBuildOut::keyframeValues() const
{
    const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get());
    return {m_startValue, build ? build->endValue() : nullptr};
}

KesValueProvider_PreviewPtr KesValueProvider_PreviewBuildOut::changingKeyframeValues(const std::vector<KesValuePtr> &values) const
{
    KES_ASSERT_TEXT(values.size() == 2, "newKeyframeValues.count == 2");
    const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get());
    // Without a build there is no place for an end value, so values[1] is ignored.
    if (!build) return replacingStartValue(values[0]);
    return previewWithType(m_type, build->replacingEndValue(values[1], build->timeInterval()), values[0], m_compatible);
}

// The start value represents the preview when no time is given, since that is what it shows before
// the build-out.
KesValuePtr KesValueProvider_PreviewBuildOut::valueWithoutContext() const { return valueWithoutContextOf(m_startValue); }

KesObjectPtr KesValueProvider_PreviewBuildOut::duplicate() const { return previewWithType(m_type, m_magicBuild, m_startValue, m_compatible); }

void KesValueProvider_PreviewBuildOut::encodeWithCoder(KesCoder &coder) const
{
    encodeCommon(coder, m_type, m_magicBuild);
    if (m_startValue) coder.encodeValueProvider(m_startValue, QStringLiteral("startValue"));
    coder.encodeBool(m_compatible, QStringLiteral("isCompatibleWithVelocityTransitions"));
}

KesObjectPtr KesValueProvider_PreviewBuildOut::initWithCoder(KesDecoder &decoder)
{
    KesType type;
    KesMagicMoveBuildPtr build;
    if (!decodeCommon(decoder, &type, &build)) return nullptr;
    // decodeCommon accepts a build of another kind, so the kind is settled here, before the
    // constructor would assert on it.
    if (build && !kes_isKind<KesMagicMoveBuildOut>(build.get())) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A build-out preview holds another kind of build."));
        return nullptr;
    }
    const KesValuePtr start = decodeValue(decoder, QStringLiteral("startValue"));
    const bool compatible = decoder.decodeBoolForKey(QStringLiteral("isCompatibleWithVelocityTransitions"));
    if (decoder.failed()) return nullptr;
    return previewWithType(type, build, start, compatible);
}

// ---- Rebuild

std::shared_ptr<const KesValueProvider_PreviewRebuild> KesValueProvider_PreviewRebuild::previewWithType(KesType type, KesMagicMoveBuildPtr build,
                                                                                                       KesValuePtr startValue, KesValuePtr endValue)
{
    return std::make_shared<const KesValueProvider_PreviewRebuild>(type, std::move(build), std::move(startValue), std::move(endValue));
}

KesValueProvider_PreviewRebuild::KesValueProvider_PreviewRebuild(KesType type, KesMagicMoveBuildPtr build, KesValuePtr startValue,
                                                                 KesValuePtr endValue)
    : KesValueProvider_Preview(type, std::move(build)), m_startValue(std::move(startValue)), m_endValue(std::move(endValue))
{
    KES_ASSERT(!m_magicBuild || kes_isKind<KesMagicMoveRebuild>(m_magicBuild.get()), "A rebuild preview needs a rebuild");
    // The two ends must be different objects, though their contents may be equal. Both may be
    // null, which is why a null start is let through before the pointers are compared.
    KES_ASSERT_TEXT(!m_startValue || m_startValue.get() != m_endValue.get(), "newStartValue != newEndValue");
}

std::shared_ptr<const KesValueProvider_PreviewRebuild> KesValueProvider_PreviewRebuild::replacingStartValue(const KesValuePtr &startValue,
                                                                                                           const KesValuePtr &endValue) const
{
    KES_ASSERT_TEXT(!startValue || startValue.get() != endValue.get(), "newStartValue != newEndValue");
    // The receiver is kept just when both ends are the same or equal; a change in one of them
    // makes a new preview with the build carried over.
    if (sameOrEqual(startValue.get(), m_startValue.get()) && sameOrEqual(endValue.get(), m_endValue.get()))
        return std::static_pointer_cast<const KesValueProvider_PreviewRebuild>(self());
    return previewWithType(m_type, m_magicBuild, startValue, endValue);
}

KesValueProvider_PreviewPtr KesValueProvider_PreviewRebuild::replacingMagicBuild(const KesMagicMoveBuildPtr &build) const
{
    if (sameOrEqual(build.get(), m_magicBuild.get())) return std::static_pointer_cast<const KesValueProvider_Preview>(self());
    return previewWithType(m_type, build, m_startValue, m_endValue);
}

KesValuePtr KesValueProvider_PreviewRebuild::valueInContext(const KesEvaluationContext *context) const
{
    if (context) {
        if (KesValuePtr held = context->valueForProvider(this)) return held;
    }
    const auto *build = dynamic_cast<const KesMagicMoveRebuild *>(m_magicBuild.get());
    // With no build to move between the ends, the start value is shown, and the end value just
    // when there is no start.
    if (!build) return m_startValue ? m_startValue : m_endValue;
    // Unlike velocityOf, this gives null rather than a zero velocity when the value cannot tell
    // one, so the build receives the difference between no velocity and standing still.
    auto velocity = [context](const KesValuePtr &v) -> KesValuePtr {
        return v && v->respondsToVelocityInContext() ? v->velocityInContext(context) : nullptr;
    };
    return build->valueWithStartValue(m_startValue, velocity(m_startValue), m_endValue, velocity(m_endValue), sceneTime(context));
}

// A rebuild holds both ends itself, so an edit changes those and passes the build on untouched. No
// build is created here, unlike in the other two previews.
KesValueProviderPtr KesValueProvider_PreviewRebuild::adjustingWithValueProvider(const KesValueProviderPtr &newValueProvider,
                                                                                const KesEvaluationContext *context) const
{
    const KesValuePtr n = newValueOf(newValueProvider);
    if (m_magicBuild && n->supportsArithmetics()) {
        const KesTime t = sceneTime(context);
        const KesTimeInterval interval = m_magicBuild->timeInterval();
        const KesValuePtr current = valueInContext(context);
        const KesValuePtr delta = current ? n->subtract(current) : n->subtract(n);
        KesValuePtr start = m_startValue, end = m_endValue;
        // The same rule as for the build-in: over {1, 3}, t = 1 moves just the start, t = 2 moves
        // both ends, and t = 3 moves just the end.
        if (t < interval.max) start = shifted(start, delta, context, "[startValue conformsToProtocol: @protocol(KesValue)]");
        if (t > interval.min) end = shifted(end, delta, context, "[endValue conformsToProtocol: @protocol(KesValue)]");
        return replacingStartValue(start, end);
    }
    // Reached without a build or without arithmetic. Two separate duplicates are needed: one
    // object used for both ends would fail the assertion in replacingStartValue.
    return replacingStartValue(duplicateOf(n), duplicateOf(n));
}

std::vector<KesObjectPtr> KesValueProvider_PreviewRebuild::allTransitiveReferencesAndSelf() const
{
    return referencesOf(m_magicBuild, {m_startValue, m_endValue});
}

std::vector<KesValueProviderPtr> KesValueProvider_PreviewRebuild::allTransitiveValueProvidersAndSelf() const
{
    return providersOf(m_magicBuild, {m_startValue, m_endValue}, copy());
}

// The build is not consulted, as both ends are stored here; if one of them is unset the answer is
// false.
bool KesValueProvider_PreviewRebuild::isValueAlwaysEqualForAnimationTo(const KesValueProvider *value) const
{
    if (!m_startValue || !m_endValue) return false;
    return m_startValue->isValueAlwaysEqualForAnimationTo(value) && m_endValue->isValueAlwaysEqualForAnimationTo(value);
}

KesValueProviderPtr KesValueProvider_PreviewRebuild::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping,
                                                                                         const KesTransitivePrune &prune) const
{
    const KesMagicMoveBuildPtr build = mappedBuild(m_magicBuild, mapping, prune);
    const KesValuePtr start = mapped(m_startValue, mapping, prune);
    const KesValuePtr end = mapped(m_endValue, mapping, prune);
    // All three parts must keep their pointers for the preview to count as unchanged.
    if (build.get() == m_magicBuild.get() && start.get() == m_startValue.get() && end.get() == m_endValue.get()) return copy();
    return previewWithType(m_type, build, start, end);
}

KesValueProvider_PreviewPtr KesValueProvider_PreviewRebuild::changingKeyframeValues(const std::vector<KesValuePtr> &values) const
{
    KES_ASSERT_TEXT(values.size() == 2, "newKeyframeValues.count == 2");
    // Both slots are used whether or not there is a build. The two values must be different
    // objects, which replacingStartValue asserts.
    return replacingStartValue(values[0], values[1]);
}

KesValuePtr KesValueProvider_PreviewRebuild::valueWithoutContext() const { return valueWithoutContextOf(m_startValue); }

KesObjectPtr KesValueProvider_PreviewRebuild::duplicate() const
{
    // The values are duplicated, where the other two previews share theirs; the build is shared
    // here as well. Null ends stay null.
    return previewWithType(m_type, m_magicBuild, duplicateOf(m_startValue), duplicateOf(m_endValue));
}

void KesValueProvider_PreviewRebuild::encodeWithCoder(KesCoder &coder) const
{
    encodeCommon(coder, m_type, m_magicBuild);
    if (m_startValue) coder.encodeValueProvider(m_startValue, QStringLiteral("startValue"));
    if (m_endValue) coder.encodeValueProvider(m_endValue, QStringLiteral("endValue"));
}

KesObjectPtr KesValueProvider_PreviewRebuild::initWithCoder(KesDecoder &decoder)
{
    KesType type;
    KesMagicMoveBuildPtr build;
    if (!decodeCommon(decoder, &type, &build)) return nullptr;
    if (build && !kes_isKind<KesMagicMoveRebuild>(build.get())) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A rebuild preview holds another kind of build."));
        return nullptr;
    }
    const KesValuePtr start = decodeValue(decoder, QStringLiteral("startValue"));
    const KesValuePtr end = decodeValue(decoder, QStringLiteral("endValue"));
    if (decoder.failed()) return nullptr;
    // The decoder may answer one object for both keys. That is caught here as a malformed archive,
    // ahead of the constructor's assertion that the ends differ.
    if (start && start.get() == end.get()) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A rebuild preview holds one value for both ends."));
        return nullptr;
    }
    return previewWithType(type, build, start, end);
}

// ---- Resources: the values' resources; the previews hold none that a
// document stores apart, so reusing answers the preview itself.

ns::MutableSetPtr KesValueProvider_PreviewBuildIn::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    // The start value lives in the build, so it is fetched from there; without a build the end
    // value alone contributes.
    if (const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get())) {
        KesAddTransitiveResources(*set, build->startValue().get(), mode);
    }
    KesAddTransitiveResources(*set, m_endValue.get(), mode);
    return set;
}

// The mode goes both to the choice of the set and to each addition, so the two must be given the
// same one. The start value is added ahead of the end value held by the build.
ns::MutableSetPtr KesValueProvider_PreviewBuildOut::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    KesAddTransitiveResources(*set, m_startValue.get(), mode);
    if (const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get())) {
        KesAddTransitiveResources(*set, build->endValue().get(), mode);
    }
    return set;
}

// Both values are stored in the preview, so the build is not looked at.
ns::MutableSetPtr KesValueProvider_PreviewRebuild::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    ns::MutableSetPtr set = KesResourceSetForMode(mode);
    KesAddTransitiveResources(*set, m_startValue.get(), mode);
    KesAddTransitiveResources(*set, m_endValue.get(), mode);
    return set;
}
