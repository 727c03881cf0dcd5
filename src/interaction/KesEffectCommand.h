#pragma once
// Sending a command to a symbol layer of the event's scene, and sending a
// notification to the enclosing symbol. The simulator queues both and
// compares them by value; a command follows its symbol layer through
// renames, and its event goes with that layer.

#include "interaction/KesEffect.h"
#include "foundation/KesValidator.h"
#include "model/KesLayerDiff.h"

class KesEffectCommand;
class KesEffectNotification;
using KesEffectCommandPtr = std::shared_ptr<const KesEffectCommand>;
using KesEffectNotificationPtr = std::shared_ptr<const KesEffectNotification>;

// Effects addressing a layer of the event's scene, which a layer diff follows.
class KesEffectWithLayerReference : public KesLayerNameReferring {
};

class KesEffectCommand final : public KesEffect, public KesValidable, public KesEffectWithLayerReference {
public:
    KesEffectCommand(std::optional<QString> layerName, std::optional<QString> command)
        : m_layerName(std::move(layerName)), m_command(std::move(command))
    {
    }
    static KesEffectCommandPtr effectWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &command);

    QString className() const override { return QStringLiteral("KesEffectCommand"); }
    // The symbol layer that receives the command, and the command's name.
    std::optional<QString> layerName() const override { return m_layerName; }
    const std::optional<QString> &command() const { return m_command; }

    // The receiver when the text is the same.
    KesEffectCommandPtr replacingLayerName(const std::optional<QString> &layerName) const;
    KesEffectCommandPtr replacingCommand(const std::optional<QString> &command) const;
    KesEffectCommandPtr clone() const;
    KesObjectPtr duplicate() const override;

    KES_EFFECT_WITHOUT_SHARING
    static QString classInspectorTitle() { return QStringLiteral("Send Command"); }
    QString inspectorTitle() const override { return classInspectorTitle(); }
    // "Button.tap()".
    QString inspectorDescription() const override;
    // Same class, layer name and command (an absent text equals only an absent one).
    bool isEqualForSimulationTo(const KesObject &other) const;
    // The effect with the new name of its layer; nil when the layer is gone
    // or the name now belongs to a layer that shows no symbol.
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const override;
    void validateUsingValidator(KesValidator &validator) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_layerName, m_command;
};

class KesEffectNotification final : public KesEffect, public KesNoValidation {
public:
    explicit KesEffectNotification(std::optional<QString> notification) : m_notification(std::move(notification)) {}
    static KesEffectNotificationPtr effectWithNotification(const std::optional<QString> &notification);

    QString className() const override { return QStringLiteral("KesEffectNotification"); }
    const std::optional<QString> &notification() const { return m_notification; }

    // The receiver when the text is the same.
    KesEffectNotificationPtr replacingNotification(const std::optional<QString> &notification) const;
    KesEffectNotificationPtr clone() const;
    KesObjectPtr duplicate() const override;

    KES_EFFECT_WITHOUT_SHARING
    static QString classInspectorTitle() { return QStringLiteral("Send Notification To Enclosing Symbol"); }
    QString inspectorTitle() const override { return classInspectorTitle(); }
    // "tap()".
    QString inspectorDescription() const override;
    // Same class and notification (an absent text equals only an absent one).
    bool isEqualForSimulationTo(const KesObject &other) const;
    // The enclosing symbol is no layer of the scene: the receiver.
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_notification;
};
