#pragma once
// Causes of the whole scene that need no input: a timer (once after a delay,
// then every period while the period is above 0) and the scene appearing (at
// the start or the end of the transition that brings it in).

#include "foundation/KesValidator.h"
#include "interaction/KesCause.h"

class KesCauseTimer;
class KesCauseSceneAppeared;
using KesCauseTimerPtr = std::shared_ptr<const KesCauseTimer>;
using KesCauseSceneAppearedPtr = std::shared_ptr<const KesCauseSceneAppeared>;

class KesCauseTimer final : public KesCause, public KesNoValidation {
public:
    KesCauseTimer(double delay, double period) : m_delay(delay), m_period(period) {}
    // Once, after the delay.
    static KesCauseTimerPtr timerWithDelay(double delay) { return timerWithDelay(delay, 0); }
    // First after one period, then every period.
    static KesCauseTimerPtr timerWithPeriod(double period) { return timerWithDelay(period, period); }
    static KesCauseTimerPtr timerWithDelay(double delay, double period);

    QString className() const override { return QStringLiteral("KesCauseTimer"); }
    // Seconds.
    double delay() const { return m_delay; }
    double period() const { return m_period; }
    // A period above 0 (not NaN, not negative).
    bool isRepeating() const { return m_period > 0; }

    QString title() const override { return QStringLiteral("Timer (Automatic)"); }
    QString explanation() const override;
    std::optional<QString> layerName() const override { return KesSceneBackgroundLayerName; }
    bool isCompatibleWithScene(const KesScene &) const override { return true; }
    KesCauseTimerPtr clone() const { return timerWithDelay(m_delay, m_period); }
    KesObjectPtr duplicate() const override { return clone(); }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    double m_delay, m_period;
};

enum KesCauseSceneAppearedTrigger : long {
    KesCauseSceneAppearedTrigger_TransitionStart = 0,
    KesCauseSceneAppearedTrigger_TransitionEnd = 1,
};

class KesCauseSceneAppeared final : public KesCause, public KesNoValidation {
public:
    explicit KesCauseSceneAppeared(long trigger) : m_trigger(trigger) {}
    static KesCauseSceneAppearedPtr causeWithTrigger(long trigger) { return std::make_shared<const KesCauseSceneAppeared>(trigger); }

    QString className() const override { return QStringLiteral("KesCauseSceneAppeared"); }
    // A KesCauseSceneAppearedTrigger, as stored.
    long trigger() const { return m_trigger; }
    // One of the two triggers (asserted); the receiver for the same one.
    KesCauseSceneAppearedPtr replacingTrigger(long trigger) const;

    QString title() const override { return QStringLiteral("Scene Appeared"); }
    QString explanation() const override { return QStringLiteral("Event is triggered when this scene appears."); }
    std::optional<QString> layerName() const override { return KesSceneBackgroundLayerName; }
    bool isCompatibleWithScene(const KesScene &) const override { return true; }
    KesCauseSceneAppearedPtr clone() const { return causeWithTrigger(m_trigger); }
    KesObjectPtr duplicate() const override { return clone(); }

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    // "TransitionStart" for 0, "TransitionEnd" for any other trigger.
    QString description() const override;

private:
    long m_trigger;
};
