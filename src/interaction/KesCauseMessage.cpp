/*
 * Implements the two message causes, whose names are optional strings that must be present and are
 * matched by value in the simulation. The constructors assert presence, so initWithCoder tests the
 * decoded names first and reports damage through the decoder instead. The replacing methods return
 * the receiver when nothing changes and otherwise use the factory, so the assertions run for each
 * new cause. When scenes change, a notification cause follows its layer, whereas a command cause
 * keeps the base class's behaviour and stays as it is.
 */
#include "interaction/KesCauseMessage.h"

#include "foundation/KesDescription.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionCoding.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesSceneDiff.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

namespace {
// Names under which the values are stored. Changing one would make causes already saved fail to
// decode, because a missing value is refused.
const QString kLayerNameKey = QStringLiteral("layerName");
const QString kNotificationKey = QStringLiteral("notification");
const QString kCommandKey = QStringLiteral("command");
} // namespace

using kes::interaction::textOrNull;

// ---- notification

KesCauseNotification::KesCauseNotification(std::optional<QString> layerName, std::optional<QString> notification)
    : m_layerName(std::move(layerName)), m_notification(std::move(notification))
{
    KES_ASSERT_TEXT(m_layerName.has_value(), "layerName != nil");
    KES_ASSERT_TEXT(m_notification.has_value(), "notification != nil");
}

KesCauseNotificationPtr KesCauseNotification::causeWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &notification)
{
    return std::make_shared<const KesCauseNotification>(layerName, notification);
}

KesCauseNotificationPtr KesCauseNotification::replacingLayerName(const std::optional<QString> &layerName) const
{
    // A nil name needs no check of its own here: it differs from the held name, goes on to the
    // factory and meets the constructor's assertion.
    if (layerName == m_layerName) return std::static_pointer_cast<const KesCauseNotification>(self());
    return causeWithLayerName(layerName, m_notification);
}

KesCauseNotificationPtr KesCauseNotification::replacingNotification(const std::optional<QString> &notification) const
{
    // Asserted before the comparison, so that the message names the argument and not the
    // constructor's field.
    KES_ASSERT_TEXT(notification.has_value(), "newNotification != nil");
    if (notification == m_notification) return std::static_pointer_cast<const KesCauseNotification>(self());
    return causeWithLayerName(m_layerName, notification);
}

QString KesCauseNotification::explanation() const
{
    return KesFormat("Event is triggered after this symbol receives notification '%@' from scene that is currently being displayed by the symbol.",
                     textOrNull(m_notification));
}

// A layer of that name is enough; whether it is a symbol layer is not tested here, unlike in
// updatingForSceneDiff.
bool KesCauseNotification::isCompatibleWithScene(const KesScene &scene) const { return m_layerName && scene.layerWithName(*m_layerName) != nullptr; }

// Nil comes back in three cases: the diff has nothing for the event, the watched layer yields no
// new name, or the layer found under that name is not a symbol layer. If the watched layer "Menu"
// is renamed "Sidebar", the answer is a new cause with "Sidebar" and the same notification; if the
// name stays "Menu", it is the receiver itself.
KesCausePtr KesCauseNotification::updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const
{
    const std::shared_ptr<const KesLayerDiff> layerDiff = diff.layerDiffForEvent(event);
    if (!layerDiff) return nullptr;
    const std::optional<QString> newName = layerDiff->updateLayerNameForCauseWithLayerReference(self());
    if (!newName) return nullptr;
    if (!kes::interaction::isSymbolLayer(*layerDiff, *newName)) return nullptr;
    return replacingLayerName(newName);
}

void KesCauseNotification::validateUsingValidator(KesValidator &validator) const
{
    // Only the layer reference is validated; the notification's text is not passed on.
    kes::interaction::validateLayerReference(m_layerName, validator);
}

bool KesCauseNotification::isEqualForSimulationTo(const KesCause &other) const
{
    // The exact classes are compared first, which is what makes the static_cast below valid.
    if (typeid(other) != typeid(*this)) return false;
    const auto &o = static_cast<const KesCauseNotification &>(other);
    return o.m_layerName == m_layerName && o.m_notification == m_notification;
}

void KesCauseNotification::encodeWithCoder(KesCoder &coder) const
{
    kes::interaction::encodeString(m_layerName, kLayerNameKey, coder);
    kes::interaction::encodeString(m_notification, kNotificationKey, coder);
}

KesObjectPtr KesCauseNotification::initWithCoder(KesDecoder &decoder)
{
    const QString name = QStringLiteral("KesCauseNotification");
    std::optional<QString> layerName = kes::interaction::decodeString(kLayerNameKey, decoder, name);
    std::optional<QString> notification = kes::interaction::decodeString(kNotificationKey, decoder, name);
    // A decoder that has already failed keeps its own error; the malformed error below is for
    // reads that succeeded but found a name missing.
    if (decoder.failed()) return nullptr;
    // Making one without either name is an internal error; from a file it is damage.
    if (!layerName || !notification) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A notification cause must name its layer and its notification"));
        return nullptr;
    }
    return causeWithLayerName(layerName, notification);
}

QString KesCauseNotification::description() const
{
    return KesDescription::descriptionOfObject(this, {kes::interaction::descriptionComponent(m_layerName, "nil"),
                                                      kes::interaction::descriptionComponent(m_notification, "<notification?>")});
}

// ---- command

KesCauseCommand::KesCauseCommand(std::optional<QString> command) : m_command(std::move(command))
{
    KES_ASSERT_TEXT(m_command.has_value(), "command != nil");
}

KesCauseCommandPtr KesCauseCommand::causeWithCommand(const std::optional<QString> &command) { return std::make_shared<const KesCauseCommand>(command); }

KesCauseCommandPtr KesCauseCommand::replacingCommand(const std::optional<QString> &command) const
{
    KES_ASSERT_TEXT(command.has_value(), "newCommand != nil");
    if (command == m_command) return std::static_pointer_cast<const KesCauseCommand>(self());
    return causeWithCommand(command);
}

QString KesCauseCommand::explanation() const
{
    return KesFormat("Event is triggered after symbol that displays this scene receives command '%@'.", textOrNull(m_command));
}

// Works like the notification's comparison but with no layer to match: "open" matches "open",
// while "Open" does not, as the strings are compared case-sensitively.
bool KesCauseCommand::isEqualForSimulationTo(const KesCause &other) const
{
    if (typeid(other) != typeid(*this)) return false;
    return static_cast<const KesCauseCommand &>(other).m_command == m_command;
}

void KesCauseCommand::encodeWithCoder(KesCoder &coder) const { kes::interaction::encodeString(m_command, kCommandKey, coder); }

KesObjectPtr KesCauseCommand::initWithCoder(KesDecoder &decoder)
{
    std::optional<QString> command = kes::interaction::decodeString(kCommandKey, decoder, QStringLiteral("KesCauseCommand"));
    if (decoder.failed()) return nullptr;
    // Tests presence only, so a command decoded as an empty string is accepted.
    if (!command) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A command cause must name its command"));
        return nullptr;
    }
    return causeWithCommand(command);
}

QString KesCauseCommand::description() const
{
    // Puts the root layer where a notification cause prints its own, so both descriptions give the
    // layer first and the message second.
    return KesDescription::descriptionOfObject(this, {ns::String::string(KesSceneBackgroundLayerName),
                                                      kes::interaction::descriptionComponent(m_command, "<command?>")});
}
