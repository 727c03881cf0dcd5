#pragma once
// The field editor of a numeric field: a text view over the field while it
// edits, with its own undo. Every typed change goes through the formatter's
// keystroke check, whose correction replaces the edit; Return commits, the
// arrows step the value, losing the focus commits and ends the edit.

#include "platform/ui/KesPlatformTextView.h"

class KesTextField;

class KesTextFieldEditor : public KesPlatformTextView {
public:
    explicit KesTextFieldEditor(KesTextField *field);
    ~KesTextFieldEditor() override;

    static constexpr double fixedLineTop = 4;
    static constexpr double fixedLineHeight = 13;
    // The white caret this editor paints: one point wide over the fixed line.
    QRectF caretRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyDown(QKeyEvent *event) override;
    bool doCommandBySelector(const char *selector) override;
    void textDidChange() override;
    void resignFirstResponder() override;

private:
    KesTextField *m_field;
    QString m_lastText;
    bool m_validating = false;
};
