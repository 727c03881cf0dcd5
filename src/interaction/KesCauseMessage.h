#pragma once
// Causes that are messages between a symbol and the scene it shows: a
// notification that the scene shown by a symbol layer sends to this scene,
// and a command that the enclosing symbol sends to this scene. The simulator
// matches what arrives against them by value. Both names are required.

#include "foundation/KesValidator.h"
#include "interaction/KesCause.h"

class KesCauseNotification;
class KesCauseCommand;
using KesCauseNotificationPtr = std::shared_ptr<const KesCauseNotification>;
using KesCauseCommandPtr = std::shared_ptr<const KesCauseCommand>;

class KesCauseNotification final : public KesCause, public KesValidable, public KesCauseWithLayerReference, public KesCauseWithSimulatorEquality {
public:
    // Both names are given (asserted).
    KesCauseNotification(std::optional<QString> layerName, std::optional<QString> notification);
    static KesCauseNotificationPtr causeWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &notification);

    QString className() const override { return QStringLiteral("KesCauseNotification"); }
    // The symbol layer the notification comes from.
    std::optional<QString> layerName() const override { return m_layerName; }
    const std::optional<QString> &notification() const { return m_notification; }
    // The receiver for the same text; the notification must be given (asserted).
    KesCauseNotificationPtr replacingLayerName(const std::optional<QString> &layerName) const;
    KesCauseNotificationPtr replacingNotification(const std::optional<QString> &notification) const;
    KesCauseNotificationPtr clone() const { return causeWithLayerName(m_layerName, m_notification); }
    KesObjectPtr duplicate() const override { return clone(); }

    // The notification's name, and the sentence naming it.
    QString title() const override { return m_notification.value_or(QString()); }
    QString explanation() const override;
    bool isCompatibleWithScene(const KesScene &scene) const override;
    bool dependsOnObjectWithName(const std::optional<QString> &name) const override { return name == m_layerName; }
    // Follows the symbol layer; nil when it is gone or shows no symbol any more.
    KesCausePtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const override;
    void validateUsingValidator(KesValidator &validator) const override;
    // The same class, layer name and notification (absent equals only absent).
    bool isEqualForSimulationTo(const KesCause &other) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // A stored cause without either name is refused.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_layerName, m_notification;
};

class KesCauseCommand final : public KesCause, public KesNoValidation, public KesCauseWithSimulatorEquality {
public:
    // The command is given (asserted).
    explicit KesCauseCommand(std::optional<QString> command);
    static KesCauseCommandPtr causeWithCommand(const std::optional<QString> &command);

    QString className() const override { return QStringLiteral("KesCauseCommand"); }
    const std::optional<QString> &command() const { return m_command; }
    // The receiver for the same text; the command must be given (asserted).
    KesCauseCommandPtr replacingCommand(const std::optional<QString> &command) const;
    KesCauseCommandPtr clone() const { return causeWithCommand(m_command); }
    KesObjectPtr duplicate() const override { return clone(); }

    // The command's name, and the sentence naming it.
    QString title() const override { return m_command.value_or(QString()); }
    QString explanation() const override;
    std::optional<QString> layerName() const override { return KesSceneBackgroundLayerName; }
    bool isCompatibleWithScene(const KesScene &) const override { return true; }
    // The same class and command (absent equals only absent).
    bool isEqualForSimulationTo(const KesCause &other) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    // A stored cause without its command is refused.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_command;
};
