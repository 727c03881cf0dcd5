#pragma once
// One event of the selection as a card: the cause pop-up at the top says
// what triggers it, the effect pop-up what it does, and an editor under them
// holds the effect's details (the target scene of a transition, the target
// symbol and the command of a Send Command, the notification's name). Every
// change leaves as one event command; the card never writes the document.
//
// An effect that no editor edits (a file may bring beeps, logs, scrolls or
// nothing) shows its own title with no editor, and the card logs it once;
// its effect menu still offers every type.

#include "inspector/KesInspectorBox.h"
#include "inspector/core/KesInspectorEffectTypes.h"
#include "inspector/events/KesEffectCommandEditor.h"
#include "inspector/events/KesEffectNotificationEditor.h"
#include "inspector/events/KesEffectTransitionEditor.h"
#include "inspector/events/KesEventCausePopUpButton.h"
#include "inspector/events/KesInspectorEventBackgroundView.h"
#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "interaction/KesEvent.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>

class KesInspectorBox_Event : public KesInspectorBox,
                              public KesMenuActionTarget,
                              public KesButtonMenuProvider,
                              public KesEffectTransitionEditorDelegate,
                              public KesEffectCommandEditorDelegate,
                              public KesEffectNotificationEditorDelegate {
public:
    KesInspectorBox_Event() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Event)
    // A plain card made from its own nib. Made here, beside the class's
    // virtual table: GCC 12 built in a unit that also makes the cause
    // cards, which derive from this one, drops the code after the make.
    static std::shared_ptr<KesInspectorBox_Event> eventBox(const QString &sectionName, KesInspectorController *controller);

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isCompatibleWithMultiselection() const override { return false; }
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    void beginUpdateWithContext(const KesContextPtr &context) override;

    // The bit of the open sections the box's section stands for.
    std::uint64_t disclosedSectionType() const;

    const KesEventPtr &event() const { return m_event; }
    void setEvent(const KesEventPtr &event);
    virtual double causeHeight() const { return 22; }
    // The titles, the effect editor and the height from the event.
    virtual void updateBox();
    void updateEventMenu();

    static QString titleForCause(const KesCause &cause);
    // Whether a cause item stands for the event's cause.
    static bool isForInspectorCauseTypeSelectionCause(const KesCause &a, const KesCause &b);

    // KesButtonMenuProvider: the effect menu, built at each opening.
    QMenu *menuForButton(KesButton &button) override;
    void performMenuAction(const QString &action, QAction &item) override;
    void applyEffectType(long type, const KesObjectPtr &representedObject);
    void causeChosen(const KesCausePtr &cause);
    void cancelButtonClicked();

    // KesEffectTransitionEditorDelegate
    QStringList sceneNames() const override;
    void newTargetSceneWasSet(const QString &sceneName) override;
    // KesEffectCommandEditorDelegate
    KesLayerArray symbolLayersForCommandEditor(KesEffectCommandEditor *editor) override;
    void commandEditorDidChangeTargetLayer(KesEffectCommandEditor *editor, const KesLayerPtr &layer) override;
    void commandEditorDidChangeCommand(KesEffectCommandEditor *editor, const QString &command) override;
    // The commands the target's symbol scene and its transition group receive
    // from outside; none while the target layer is missing or not a symbol.
    QStringList commandsForCommandEditor(KesEffectCommandEditor *editor) override;
    // KesEffectNotificationEditorDelegate
    void notificationEditorDidChangeNotification(KesEffectNotificationEditor *editor, const QString &notification) override;
    QStringList notificationsForNotificationEditor(KesEffectNotificationEditor *editor) override;

    KesLayerArray allLayersCapableOfReceivingCommandInEventScene() const;

    KesPopUpButton *eventButton() const { return m_eventButton; }
    KesAttributePopUpButton *effectTypePopUpButton() const { return m_effectTypePopUpButton; }
    KesDeleteButton *deleteButton() const { return m_deleteButton; }
    KesInspectorEventBackgroundView *backgroundView() const { return m_background; }
    QWidget *effectEditor() const { return m_effectEditor; }
    double height() const { return m_height; }

protected:
    KesInspectorBoxView *buildView() override;
    void send(long command, const KesObjectPtr &data);
    // Where a cause card puts its own control: the cause area (the box
    // view's coordinates, y up) under the 22-point cause pop-up.
    virtual void layOutCause(const cg::Rect &causeArea) {}
    static constexpr double causePopUpHeight = 22;

private:
    void embedEditor(KesEffectEditorKind kind);
    void layOut();

    KesEventPtr m_event;
    KesModelPtr m_menuModel;
    // The cause menu's items as last built: each title with its kind.
    QStringList m_eventMenuLayout;
    QPointer<KesPopUpButton> m_eventButton;
    QPointer<KesAttributePopUpButton> m_effectTypePopUpButton;
    QPointer<KesDeleteButton> m_deleteButton;
    QPointer<KesInspectorEventBackgroundView> m_background;
    QPointer<QWidget> m_effectEditor;
    QPointer<QMenu> m_effectMenu;
    double m_height = 0;
    bool m_loggedUnhandledEffect = false;
};
