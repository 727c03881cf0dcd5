#pragma once
// The field editor of the numeric and attribute fields: a text view over the
// field while it edits, with its own undo and a white caret painted by hand.
// Every typed change goes through the formatter's keystroke check, whose
// correction replaces the edit; Return commits, Tab and Shift-Tab commit and
// move to the next or previous control, Escape changes nothing, the arrows
// go to the field first, losing the focus commits and ends the edit. The cell
// that owns it sets the font, the line and the colours.

#include "platform/graphics/CGContext.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesPlatformTextView.h"

#include <optional>

class KesNumberFormatter;

// What a field editor asks of the control it edits for.
class KesTextFieldEditorDelegate {
public:
    virtual ~KesTextFieldEditorDelegate();
    // The formatter whose keystroke check corrects what is typed (none: no check).
    virtual const KesNumberFormatter *editorFormatter() const = 0;
    // Whether what is typed is checked keystroke by keystroke, and the check:
    // false with the corrected text and selection in the in-out arguments. By
    // default the editor formatter's; a control with a formatter of another
    // kind checks with its own.
    virtual bool validatesPartialStrings() const;
    virtual bool isPartialStringValid(QString &text, int &location, int &length, const QString &original) const;
    // The editing commands of the key table; true when the control handled it.
    virtual bool controlTextViewDoCommandBySelector(const char *selector) = 0;
    // Reads the editor's text as the value and sends it; the editor stays.
    virtual void commitEditing() = 0;
    // Hides the editor.
    virtual void endEditing() = 0;
};

class KesTextFieldEditor : public KesPlatformTextView {
public:
    KesTextFieldEditor(QWidget *control, KesTextFieldEditorDelegate *delegate);
    ~KesTextFieldEditor() override;

    // Always: it edits one control's single line.
    bool isFieldEditor() const { return true; }

    // ---- set up by the cell
    void setEditorFont(const ct::FontRef &font, const cg::RGBA &textColor);
    const ct::FontRef &editorFont() const { return m_font; }
    // The one line at a fixed place whatever the font's metrics: its top and
    // height, and where wanted its baseline, from the editor's top edge.
    void setFixedLine(double top, double height, std::optional<double> baseline = std::nullopt);
    double fixedLineTop() const { return m_lineTop; }
    double fixedLineHeight() const { return m_lineHeight; }
    // Where the laid-out line's baseline lies below the editor's top edge.
    double baselineOffset() const;
    void setInsertionPointColor(const QColor &color);
    const QColor &insertionPointColor() const { return m_caretColor; }
    // Selected text: the foreground, and the background where one is given.
    void setSelectedTextColors(const QColor &foreground, const QColor &background);

    // The caret this editor paints: one point wide over the fixed line.
    QRectF caretRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool doCommandBySelector(const char *selector) override;
    void textDidChange() override;
    void resignFirstResponder() override;

private:
    void applyLine();
    // Gives the focus to the next (or previous) control of the window's key-view loop.
    void selectKeyViewFollowingControl(bool forward);

    KesTextFieldEditorDelegate *m_delegate;
    ct::FontRef m_font;
    QTextCharFormat m_characters;
    double m_lineTop = 4, m_lineHeight = 13;
    std::optional<double> m_baseline;
    QColor m_caretColor = Qt::white;
    QString m_lastText;
    bool m_validating = false;
};
