#pragma once
// The card of a key event (Key Down or Key Up): its cause area holds the
// keystroke recorder, which shows the cause's key and modifiers; a new
// keystroke leaves as one command that changes the keyboard cause.

#include "inspector/events/KesInspectorBox_Event.h"
#include "inspector/events/KesKeystrokeEditor.h"

class KesCauseKeyboard;

class KesInspectorBox_EventKey : public KesInspectorBox_Event, public KesKeystrokeEditorDelegate {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventKey)

    double causeHeight() const override { return 22; }
    // The event's cause; another class than the keyboard's is an internal error.
    const KesCauseKeyboard &cause() const;
    void updateBox() override;
    void keystrokeHasChanged(KesKeystrokeEditor *editor) override;
    KesKeystrokeEditor *keystrokeEditor() const { return m_keystrokeEditor; }

protected:
    KesInspectorBoxView *buildView() override;
    void layOutCause(const cg::Rect &causeArea) override;

private:
    QPointer<KesKeystrokeEditor> m_keystrokeEditor;
};
