#pragma once
// The card of an event caused by a command received from outside: its cause
// area holds the command's name in a name field beside the command icon; the
// edited name leaves as one command that changes the cause.

#include "controls/text/KesNameTextField.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "platform/ui/KesPlatformImageView.h"

class KesCauseCommand;

class KesInspectorBox_EventCommand : public KesInspectorBox_Event, public KesControlTextEditingDelegate {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventCommand)

    double causeHeight() const override { return 57; }
    // The event's cause; another class is an internal error.
    const KesCauseCommand &cause() const;
    void updateBox() override;
    void controlTextDidEndEditing(KesNameTextField *field) override;
    KesNameTextField *commandTextField() const { return m_textField; }
    KesPlatformImageView *iconView() const { return m_iconView; }

protected:
    KesInspectorBoxView *buildView() override;
    void layOutCause(const cg::Rect &causeArea) override;

private:
    QPointer<KesNameTextField> m_textField;
    QPointer<KesPlatformImageView> m_iconView;
};
