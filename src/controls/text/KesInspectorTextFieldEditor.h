#pragma once
// A ready-made field editor in the inspector's colours: accent text, a
// white caret, no background, selected text black, and the white I-beam
// over the whole view (set again on every move and press, so a cursor that
// another view set does not stay).

#include "platform/ui/KesCursor.h"
#include "platform/ui/KesPlatformTextView.h"

class KesInspectorTextFieldEditor : public KesPlatformTextView {
public:
    explicit KesInspectorTextFieldEditor(QWidget *parent = nullptr);
    ~KesInspectorTextFieldEditor() override;

    // The cursor the editor set last (nullptr before any).
    const KesCursorPtr &cursor() const { return m_cursor; }

    void resetCursorRects();
    void cursorUpdate();
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void setIBeamUnlessShown();

    KesCursorPtr m_cursor;
};
