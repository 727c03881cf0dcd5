#pragma once
// The debugging effects: the system alert beep and a line in the system log.
// The logged line quotes the message with its line breaks marked, so a
// document's text cannot forge lines of the log.

#include "foundation/KesValidator.h"
#include "interaction/KesEffect.h"

class KesEffectDebug : public KesEffect, public KesNoValidation {
public:
    static KesEffectPtr effect();
    QString className() const override { return QStringLiteral("KesEffectDebug"); }
    KES_EFFECT_WITHOUT_SHARING
    // A new effect of the receiver's own class.
    KesObjectPtr duplicate() const override;
    QString inspectorTitle() const override { return QStringLiteral("Debugging"); }
    QString inspectorDescription() const override { return QStringLiteral("Debugging"); }
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }
    // What the simulator runs for the effect; the base does nothing.
    virtual void perform() const {}
    // The base stores nothing.
    void encodeWithCoder(KesCoder &) const override {}
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
};

class KesEffectDebugBeep final : public KesEffectDebug {
public:
    static KesEffectPtr effect();
    QString className() const override { return QStringLiteral("KesEffectDebugBeep"); }
    KesObjectPtr duplicate() const override;
    QString inspectorTitle() const override { return QStringLiteral("Beep"); }
    // Sounds the system alert beep.
    void perform() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
};

class KesEffectDebugLog final : public KesEffectDebug {
public:
    explicit KesEffectDebugLog(std::optional<QString> message) : m_message(std::move(message)) {}
    static KesEffectPtr effectWithMessage(const std::optional<QString> &message);
    QString className() const override { return QStringLiteral("KesEffectDebugLog"); }
    const std::optional<QString> &message() const { return m_message; }
    KesObjectPtr duplicate() const override;
    QString inspectorTitle() const override { return QStringLiteral("Log"); }
    // Writes the effect's description (class, address and quoted message) as one line of the system log.
    void perform() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_message;
};
