#pragma once
// The card of an event caused by a notification received from outside: its cause
// area holds the notification's name in a name field beside the notification icon; the
// edited name leaves as one command that changes the cause.

#include "controls/text/KesNameTextField.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "platform/ui/KesPlatformImageView.h"

class KesCauseNotification;

class KesInspectorBox_EventNotification : public KesInspectorBox_Event, public KesControlTextEditingDelegate {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventNotification)

    double causeHeight() const override { return 57; }
    // The event's cause; another class is an internal error.
    const KesCauseNotification &cause() const;
    void updateBox() override;
    void controlTextDidEndEditing(KesNameTextField *field) override;
    KesNameTextField *notificationTextField() const { return m_textField; }
    KesPlatformImageView *iconView() const { return m_iconView; }

protected:
    KesInspectorBoxView *buildView() override;
    void layOutCause(const cg::Rect &causeArea) override;

private:
    QPointer<KesNameTextField> m_textField;
    QPointer<KesPlatformImageView> m_iconView;
};
