#pragma once
// Doing nothing, and the two markers the simulator derives from it: input a
// nested symbol's interactor already handled, and input handled as a drag.

#include "foundation/KesValidator.h"
#include "interaction/KesEffect.h"

class KesEffectNull : public KesEffect, public KesNoValidation {
public:
    static KesEffectPtr effect();
    QString className() const override { return QStringLiteral("KesEffectNull"); }
    KES_EFFECT_WITHOUT_SHARING
    // A new effect of the receiver's own class.
    KesObjectPtr duplicate() const override;
    QString inspectorTitle() const override { return QStringLiteral("Nothing"); }
    QString inspectorDescription() const override { return QStringLiteral("Nothing"); }
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }
    // Does nothing.
    virtual void perform() const {}
    // Stores nothing.
    void encodeWithCoder(KesCoder &) const override {}
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;
};

class KesEffectPerformedByChildInteractor final : public KesEffectNull {
public:
    static KesEffectPtr effect();
    QString className() const override { return QStringLiteral("KesEffectPerformedByChildInteractor"); }
    KesObjectPtr duplicate() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
};

class KesEffectHandledAsDrag final : public KesEffectNull {
public:
    static KesEffectPtr effect();
    QString className() const override { return QStringLiteral("KesEffectHandledAsDrag"); }
    KesObjectPtr duplicate() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
};
