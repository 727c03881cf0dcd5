#pragma once
// The card of an event caused by a name received from outside (a command or
// a notification): its cause area holds the name in a name field beside the
// cause's icon; the edited name leaves as one command that changes the cause.
// Subclasses say which name, icon and command.

#include "controls/text/KesNameTextField.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "platform/ui/KesPlatformImageView.h"

#include <memory>
#include <optional>

class KesArtImage;

class KesInspectorBox_EventNamedCause : public KesInspectorBox_Event, public KesControlTextEditingDelegate {
public:
    double causeHeight() const override { return 57; }
    void updateBox() override;
    void controlTextDidEndEditing(KesNameTextField *field) override;
    KesPlatformImageView *iconView() const { return m_iconView; }

protected:
    KesNameTextField *nameTextField() const { return m_textField; }
    // The cause's name as the event holds it.
    virtual std::optional<QString> causeName() const = 0;
    virtual std::shared_ptr<const KesArtImage> causeIcon() const = 0;
    // Sends the command that gives the cause the edited name.
    virtual void sendCauseName(const QString &name) = 0;

    KesInspectorBoxView *buildView() override;
    void layOutCause(const cg::Rect &causeArea) override;

private:
    QPointer<KesNameTextField> m_textField;
    QPointer<KesPlatformImageView> m_iconView;
};
