/*
 * Builds, copies, reads and runs the debugging effects. Copying and reading go back through the
 * class's own static factory, so they hand out a fresh const object. Only the log effect has
 * state, an optional message that is stored under one key and ends up in the logged description.
 */
#include "interaction/KesEffectDebug.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "interaction/KesInteractionCoding.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesAlertSound.h"

namespace {
const QString kMessageKey = QStringLiteral("message");
}

KesEffectPtr KesEffectDebug::effect() { return std::make_shared<const KesEffectDebug>(); }
KesObjectPtr KesEffectDebug::duplicate() const { return effect(); }
KesObjectPtr KesEffectDebug::initWithCoder(KesDecoder &) { return effect(); }

KesEffectPtr KesEffectDebugBeep::effect() { return std::make_shared<const KesEffectDebugBeep>(); }
// effect() is static and binds to the class in which it is named, so the inherited duplicate()
// would return a plain KesEffectDebug, whose perform() does nothing.
KesObjectPtr KesEffectDebugBeep::duplicate() const { return effect(); }
KesObjectPtr KesEffectDebugBeep::initWithCoder(KesDecoder &) { return effect(); }
void KesEffectDebugBeep::perform() const { KesBeep(); }

KesEffectPtr KesEffectDebugLog::effectWithMessage(const std::optional<QString> &message) { return std::make_shared<const KesEffectDebugLog>(message); }

KesObjectPtr KesEffectDebugLog::duplicate() const { return effectWithMessage(m_message); }

void KesEffectDebugLog::perform() const { KesLog("%@", description()); }

void KesEffectDebugLog::encodeWithCoder(KesCoder &coder) const { kes::interaction::encodeString(m_message, kMessageKey, coder); }

KesObjectPtr KesEffectDebugLog::initWithCoder(KesDecoder &decoder)
{
    std::optional<QString> message = kes::interaction::decodeString(kMessageKey, decoder, QStringLiteral("KesEffectDebugLog"));
    // A failed read gives no effect at all; an empty optional without a failure still gives one,
    // described with the placeholder.
    if (decoder.failed()) return nullptr;
    return effectWithMessage(message);
}

QString KesEffectDebugLog::description() const
{
    const QString message = m_message ? kes::quotedDescription(*m_message) : QStringLiteral("<message?>");
    return KesDescription::descriptionOfObject(this, {ns::String::string(message)});
}
