#pragma once
// The card of an event caused by a notification received from outside: its cause
// area holds the notification's name in a name field beside the notification icon; the
// edited name leaves as one command that changes the cause.

#include "inspector/events/KesInspectorBox_EventNamedCause.h"

class KesCauseNotification;

class KesInspectorBox_EventNotification : public KesInspectorBox_EventNamedCause {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventNotification)

    // The event's cause; another class is an internal error.
    const KesCauseNotification &cause() const;
    KesNameTextField *notificationTextField() const { return nameTextField(); }

protected:
    std::optional<QString> causeName() const override;
    std::shared_ptr<const KesArtImage> causeIcon() const override;
    void sendCauseName(const QString &name) override;
};
