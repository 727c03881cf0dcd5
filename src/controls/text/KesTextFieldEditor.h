#pragma once
// The field editor of a numeric field: a text view over the field while it
// edits, with its own undo. Every typed change goes through the formatter's
// keystroke check, whose correction replaces the edit; Return commits, the
// arrows step the value, losing the focus commits and ends the edit.

#include "platform/ui/KesPlatformTextView.h"

class KesNumberFormatter;
class KesTextField;

// What the editor asks of the field it stands over.
class KesFieldEditorClient {
public:
    virtual ~KesFieldEditorClient();
    // The formatter whose keystroke check corrects typing; none checks nothing.
    virtual KesNumberFormatter *numberFormatter() const { return nullptr; }
    // The editor's commands first; true when the field handled it.
    virtual bool controlTextViewDoCommandBySelector(const char *selector) = 0;
    // Return: the typed text becomes the field's value.
    virtual void commitEditing() = 0;
    // Hides the editor.
    virtual void endEditing() = 0;
};

class KesTextFieldEditor : public KesPlatformTextView {
public:
    explicit KesTextFieldEditor(KesTextField *field);
    // An editor over another field: `parent` is the field's widget.
    KesTextFieldEditor(QWidget *parent, KesFieldEditorClient *client);
    ~KesTextFieldEditor() override;

    static constexpr double fixedLineTop = 4;
    static constexpr double fixedLineHeight = 13;
    // Where the one line stands, whatever the font's metrics (the numeric
    // field's line until set).
    void setFixedLine(double top, double height);
    double lineTop() const { return m_lineTop; }
    double lineHeight() const { return m_lineHeight; }
    // The white caret this editor paints: one point wide over the fixed line.
    QRectF caretRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyDown(QKeyEvent *event) override;
    bool doCommandBySelector(const char *selector) override;
    void textDidChange() override;
    void resignFirstResponder() override;

private:
    KesFieldEditorClient *m_field;
    double m_lineTop = fixedLineTop;
    double m_lineHeight = fixedLineHeight;
    QString m_lastText;
    bool m_validating = false;
};
