#pragma once
// The card of a scene-appeared event: its cause area holds the trigger, a
// pop-up whose two items (tagged with the trigger they stand for) say
// whether the event fires when the scene's incoming transition starts or
// ends; a pick leaves as one command that replaces the trigger.

#include "controls/buttons/KesAttributePopUpButton.h"
#include "inspector/events/KesInspectorBox_Event.h"

class KesCauseSceneAppeared;

class KesInspectorBox_EventSceneAppeared : public KesInspectorBox_Event {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventSceneAppeared)

    double causeHeight() const override { return 64; }
    const KesCauseSceneAppeared &cause() const;
    void updateBox() override;
    void performMenuAction(const QString &action, QAction &item) override;
    // Sends the item's tag as the new trigger.
    void triggerPopUpButtonDidPick(const QAction &item);
    KesAttributePopUpButton *triggerPopUpButton() const { return m_triggerPopUpButton; }

protected:
    KesInspectorBoxView *buildView() override;
    void layOutCause(const cg::Rect &causeArea) override;

private:
    QPointer<KesAttributePopUpButton> m_triggerPopUpButton;
};
