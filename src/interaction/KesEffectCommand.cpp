/*
 * Implements two effects that send a named message: a command to a layer, and a notification that
 * names no layer. Both hold optional texts, and their replacing methods return the receiver when
 * nothing changes, while clone and duplicate make a new object. That difference matters because
 * these effects are shared by identity and not by value. Just the command has to follow scene
 * diffs, as it alone refers to a layer by name.
 */
#include "interaction/KesEffectCommand.h"

#include "foundation/KesDescription.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionCoding.h"
#include "model/KesSceneDiff.h"
#include "platform/core/KesFormat.h"

namespace {
// The keys tie encodeWithCoder to initWithCoder; both sides must use the same one for the same
// text.
const QString kLayerNameKey = QStringLiteral("layerName");
const QString kCommandKey = QStringLiteral("command");
const QString kNotificationKey = QStringLiteral("notification");
} // namespace

using kes::interaction::textOrNull;

// ---- command

KesEffectCommandPtr KesEffectCommand::effectWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &command)
{
    return std::make_shared<const KesEffectCommand>(layerName, command);
}

KesEffectCommandPtr KesEffectCommand::replacingLayerName(const std::optional<QString> &layerName) const
{
    // Returning the receiver keeps events that hold this one object on the same object after an
    // edit that changes nothing.
    if (layerName == m_layerName) return std::static_pointer_cast<const KesEffectCommand>(self());
    return effectWithLayerName(layerName, m_command);
}

KesEffectCommandPtr KesEffectCommand::replacingCommand(const std::optional<QString> &command) const
{
    if (command == m_command) return std::static_pointer_cast<const KesEffectCommand>(self());
    return effectWithLayerName(m_layerName, command);
}

KesEffectCommandPtr KesEffectCommand::clone() const { return effectWithLayerName(m_layerName, m_command); }

KesObjectPtr KesEffectCommand::duplicate() const { return effectWithLayerName(m_layerName, m_command); }

QString KesEffectCommand::inspectorDescription() const { return KesFormat("%@.%@()", textOrNull(m_layerName), textOrNull(m_command)); }

// Compares by value, apart from sharing: two separate effects for "Button" and "tap" are equal
// here, yet isEqualForEffectInstanceSharing tells them apart.
bool KesEffectCommand::isEqualForSimulationTo(const KesObject &other) const
{
    // Must precede the static_cast, which is valid only once the other object is known to be of
    // this class.
    if (typeid(other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesEffectCommand &>(other);
    // An absent command differs from an empty one, because the optionals are compared and not just
    // their texts.
    return o.m_layerName == m_layerName && o.m_command == m_command;
}

// Looks up the layer diff for the event, asks it for the layer's present name, then checks what
// that name refers to. With "Button" renamed to "Ok" and still a symbol layer, Button.tap()
// becomes Ok.tap(); the command text is carried over untouched.
KesEffectPtr KesEffectCommand::updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const
{
    // No target layer was picked yet: there is no layer that a diff could take
    // away, so the effect (and with it the event) stays as it is.
    if (!m_layerName) return std::static_pointer_cast<const KesEffect>(self());
    const std::shared_ptr<const KesLayerDiff> layerDiff = diff.layerDiffForEvent(event);
    if (!layerDiff) return nullptr;
    const std::optional<QString> newName = layerDiff->updateLayerNameForEffectWithLayerReference(self());
    if (!newName) return nullptr;
    // Tests the new name, not the old one, and runs after the check above because it dereferences
    // the result. A layer that kept its name but is no symbol layer also ends here with nil.
    if (!kes::interaction::isSymbolLayer(*layerDiff, *newName)) return nullptr;
    // For an unchanged name this gives back the receiver, so a diff that leaves the layer's name
    // alone makes no new effect.
    return replacingLayerName(newName);
}

void KesEffectCommand::validateUsingValidator(KesValidator &validator) const
{
    // An effect without a target layer refers to nothing; a reference to an
    // empty name would make every document holding one invalid.
    if (m_layerName) kes::interaction::validateLayerReference(m_layerName, validator);
}

void KesEffectCommand::encodeWithCoder(KesCoder &coder) const
{
    kes::interaction::encodeString(m_layerName, kLayerNameKey, coder);
    kes::interaction::encodeString(m_command, kCommandKey, coder);
}

KesObjectPtr KesEffectCommand::initWithCoder(KesDecoder &decoder)
{
    const QString name = QStringLiteral("KesEffectCommand");
    std::optional<QString> layerName = kes::interaction::decodeString(kLayerNameKey, decoder, name);
    std::optional<QString> command = kes::interaction::decodeString(kCommandKey, decoder, name);
    // Checked once after both reads, so a failure in either one gives nil and not an effect with
    // half of its texts.
    if (decoder.failed()) return nullptr;
    return effectWithLayerName(layerName, command);
}

QString KesEffectCommand::description() const
{
    return KesDescription::descriptionOfObject(this, {kes::interaction::descriptionComponent(m_layerName, "<layerName?>"),
                                                      kes::interaction::descriptionComponent(m_command, "<command?>")});
}

// ---- notification

KesEffectNotificationPtr KesEffectNotification::effectWithNotification(const std::optional<QString> &notification)
{
    return std::make_shared<const KesEffectNotification>(notification);
}

KesEffectNotificationPtr KesEffectNotification::replacingNotification(const std::optional<QString> &notification) const
{
    // Two absent notifications count as the same, so clearing one that is already absent also
    // returns the receiver.
    if (notification == m_notification) return std::static_pointer_cast<const KesEffectNotification>(self());
    return effectWithNotification(notification);
}

KesEffectNotificationPtr KesEffectNotification::clone() const { return effectWithNotification(m_notification); }

KesObjectPtr KesEffectNotification::duplicate() const { return effectWithNotification(m_notification); }

QString KesEffectNotification::inspectorDescription() const { return KesFormat("%@()", textOrNull(m_notification)); }

// The class is compared first, so a command never equals a notification, even if both carry the
// text "tap".
bool KesEffectNotification::isEqualForSimulationTo(const KesObject &other) const
{
    if (typeid(other) != typeid(*this)) return false;
    return static_cast<const KesEffectNotification &>(other).m_notification == m_notification;
}

void KesEffectNotification::encodeWithCoder(KesCoder &coder) const { kes::interaction::encodeString(m_notification, kNotificationKey, coder); }

KesObjectPtr KesEffectNotification::initWithCoder(KesDecoder &decoder)
{
    std::optional<QString> notification = kes::interaction::decodeString(kNotificationKey, decoder, QStringLiteral("KesEffectNotification"));
    // Tells a failed read apart from an absent text: just the failure gives nil, and an absent
    // notification still makes an effect.
    if (decoder.failed()) return nullptr;
    return effectWithNotification(notification);
}

QString KesEffectNotification::description() const
{
    return KesDescription::descriptionOfObject(this, {kes::interaction::descriptionComponent(m_notification, "<notification?>")});
}
