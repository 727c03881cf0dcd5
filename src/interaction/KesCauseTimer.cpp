/*
 * Builds, stores and describes two causes that act on the scene as a whole: a timer and the
 * appearance of the scene. Both are written as plain numbers under fixed keys and rebuilt through
 * the same factories that other callers use. Decoders read their values first and check the
 * decoder for failure afterwards, so no cause is built from a failed read.
 */
#include "interaction/KesCauseTimer.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

namespace {
// Encoder and decoder share these keys; changing one would leave values stored under the old text
// unfound.
const QString kDelayKey = QStringLiteral("delay");
const QString kPeriodKey = QStringLiteral("period");
const QString kTriggerKey = QStringLiteral("trigger");
} // namespace

// ---- timer

KesCauseTimerPtr KesCauseTimer::timerWithDelay(double delay, double period) { return std::make_shared<const KesCauseTimer>(delay, period); }

QString KesCauseTimer::explanation() const
{
    return QStringLiteral("Event is triggered automatically after certain amount of time (you can specify the delay in seconds in the Inspector).");
}

void KesCauseTimer::encodeWithCoder(KesCoder &coder) const
{
    // Both numbers are written even for a timer that fires once, whose period is 0, so decoding
    // needs no special case.
    KesDefaultCoding::encodeDouble(m_delay, kDelayKey, coder, {});
    KesDefaultCoding::encodeDouble(m_period, kPeriodKey, coder, {});
}

KesObjectPtr KesCauseTimer::initWithCoder(KesDecoder &decoder)
{
    const double delay = KesDefaultCoding::decodeDouble(kDelayKey, decoder, {});
    const double period = KesDefaultCoding::decodeDouble(kPeriodKey, decoder, {});
    // One check covers both reads above; it must come before the factory call.
    if (decoder.failed()) return nullptr;
    return timerWithDelay(delay, period);
}

QString KesCauseTimer::description() const
{
    // A delay of 0.5 with a period of 0 gives the components "0.5s" and "0s".
    return KesDescription::descriptionOfObject(this, {ns::String::string(KesFormat("%gs", m_delay)), ns::String::string(KesFormat("%gs", m_period))});
}

// ---- scene appeared

KesCauseSceneAppearedPtr KesCauseSceneAppeared::replacingTrigger(long trigger) const
{
    // Checked before the comparison below, so a number other than 0 or 1 fails even when it equals
    // the one held.
    KES_ASSERT_TEXT(trigger == KesCauseSceneAppearedTrigger_TransitionStart || trigger == KesCauseSceneAppearedTrigger_TransitionEnd,
                    "trigger == KesCauseSceneAppearedTrigger_TransitionStart || trigger == KesCauseSceneAppearedTrigger_TransitionEnd");
    // A cause holding 0 answers 0 with itself and 1 with a new object, so an edit that changes
    // nothing keeps the identity of the cause.
    if (trigger == m_trigger) return std::static_pointer_cast<const KesCauseSceneAppeared>(self());
    return causeWithTrigger(trigger);
}

void KesCauseSceneAppeared::encodeWithCoder(KesCoder &coder) const { KesDefaultCoding::encodeInteger(m_trigger, kTriggerKey, coder, {}); }

KesObjectPtr KesCauseSceneAppeared::initWithCoder(KesDecoder &decoder)
{
    const auto trigger = static_cast<long>(KesDefaultCoding::decodeInteger(kTriggerKey, decoder, {}));
    if (decoder.failed()) return nullptr;
    return causeWithTrigger(trigger);
}

QString KesCauseSceneAppeared::description() const
{
    const char *trigger = m_trigger == KesCauseSceneAppearedTrigger_TransitionStart ? "TransitionStart" : "TransitionEnd";
    return KesDescription::descriptionOfObject(this, {ns::String::string(QString::fromLatin1(trigger))});
}
