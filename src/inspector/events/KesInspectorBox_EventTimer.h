#pragma once
// The card of a timer event: its cause area holds the delay in seconds, in a
// field that fits its text and keeps its right edge; a typed delay leaves as
// one command that replaces the timer cause.

#include "inspector/events/KesInspectorBox_Event.h"
#include "inspector/events/KesTextFieldInEvent.h"

class KesCauseTimer;

class KesInspectorBox_EventTimer : public KesInspectorBox_Event {
public:
    KesInspectorBox_EventTimer();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventTimer)

    double causeHeight() const override { return 22; }
    const KesCauseTimer &cause() const;
    void updateBox() override;
    // The field's action: sends the typed delay as it is.
    void delayChanged();
    // The width of the field's text, rounded, plus 10, keeping the right edge, the y and the height.
    void updateDelayFieldWidth();
    KesTextFieldInEvent *delayField() const { return m_delayField; }

protected:
    KesInspectorBoxView *buildView() override;
    void layOutCause(const cg::Rect &causeArea) override;

private:
    QPointer<KesTextFieldInEvent> m_delayField;
};
