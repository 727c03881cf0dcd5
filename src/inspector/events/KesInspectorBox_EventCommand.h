#pragma once
// The card of an event caused by a command received from outside: its cause
// area holds the command's name in a name field beside the command icon; the
// edited name leaves as one command that changes the cause.

#include "inspector/events/KesInspectorBox_EventNamedCause.h"

class KesCauseCommand;

class KesInspectorBox_EventCommand : public KesInspectorBox_EventNamedCause {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventCommand)

    // The event's cause; another class is an internal error.
    const KesCauseCommand &cause() const;
    KesNameTextField *commandTextField() const { return nameTextField(); }

protected:
    std::optional<QString> causeName() const override;
    std::shared_ptr<const KesArtImage> causeIcon() const override;
    void sendCauseName(const QString &name) override;
};
