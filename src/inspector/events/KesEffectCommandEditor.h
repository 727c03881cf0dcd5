#pragma once
// The editor an event card embeds for a Send Command effect: the symbol
// layer that receives the command (a "TARGET SYMBOL" pop-up) and the
// command's name, typed into a name field or chosen from the commands the
// target receives (the icon and the label open that menu). Every change
// goes to the delegate, the card, which turns it into a command; the editor
// never changes the event. It holds the event weakly, as the card holds it.

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "interaction/KesEvent.h"
#include "model/KesLayer.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>

class KesEffectCommand;
class KesEffectCommandEditor;
class QMenu;

class KesEffectCommandEditorDelegate {
public:
    virtual ~KesEffectCommandEditorDelegate();
    // The layers of the event's scene that can receive commands, in order.
    virtual KesLayerArray symbolLayersForCommandEditor(KesEffectCommandEditor *editor) = 0;
    // nullptr: no target.
    virtual void commandEditorDidChangeTargetLayer(KesEffectCommandEditor *editor, const KesLayerPtr &layer) = 0;
    virtual void commandEditorDidChangeCommand(KesEffectCommandEditor *editor, const QString &command) = 0;
    // The commands the target receives.
    virtual QStringList commandsForCommandEditor(KesEffectCommandEditor *editor) = 0;
};

class KesEffectCommandEditor final : public KesPlatformView {
public:
    static constexpr double height = 91;

    KesEffectCommandEditor(const KesEventPtr &event, KesEffectCommandEditorDelegate *delegate, const cg::Rect &frame, QWidget *parent = nullptr);
    ~KesEffectCommandEditor() override;
    bool isFlipped() const override { return true; }

    void setEvent(const KesEventPtr &event);
    // The widget's own event handler stays reachable beside the edited event.
    using KesPlatformView::event;
    KesEventPtr event() const { return m_event.lock(); }
    // The event's effect; nullptr without an event.
    const KesEffectCommand *effect() const;

    KesAttributePopUpButton *popupButton() const { return m_popupButton; }
    KesNameTextField *commandTextView() const { return m_commandTextView; }
    KesInspectorAttributeLabel *label() const { return m_label; }
    KesClickableImageView *iconView() const { return m_iconView; }

    // The target menu, built anew at each opening; nullptr without an event.
    QMenu *targetMenu();
    // The commands the target receives, popped up over the field.
    void showCommandMenu();

private:
    class Parts;

    std::weak_ptr<const KesEvent> m_event;
    KesEffectCommandEditorDelegate *m_delegate = nullptr;
    QPointer<KesAttributePopUpButton> m_popupButton;
    QPointer<KesNameTextField> m_commandTextView;
    QPointer<KesInspectorAttributeLabel> m_label;
    QPointer<KesClickableImageView> m_iconView;
    QPointer<QMenu> m_targetMenu;
    QPointer<QMenu> m_commandMenu;
    std::shared_ptr<Parts> m_parts;
};
