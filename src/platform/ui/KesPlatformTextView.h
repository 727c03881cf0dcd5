#pragma once
// The platform's text view over QTextEdit, set up as the on-canvas editors
// need it: no padding, inset, frame, scroll bars or background; plain text
// only; an arrow cursor over the whole view; hidden until shown.
//
// Its own coordinates stay in model points while its geometry is in the
// parent's points: `scaleUnitSquare` scales the text's rendering (font
// sizes, spacing, the container width) instead of a coordinate system, so
// hit tests, carets and selection stay Qt's own. The attributes and the
// container width are therefore given in model points.
//
// Only typing reports a change (`textDidChange`); setting the string or the
// attributes from the program reports none, because such a change comes
// from the model and must not go back to it as an edit.

#include "platform/geometry/CGGeometry.h"

#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QTextEdit>

class KesPlatformTextView : public QTextEdit {
public:
    explicit KesPlatformTextView(QWidget *parent = nullptr);
    ~KesPlatformTextView() override;

    // ---- the text, from the program (no change reported)
    QString string() const { return toPlainText(); }
    void setString(const QString &string);
    // Applied over the whole text and to what is typed next; sizes and
    // spacing in model points.
    void setTextAttributes(const QTextCharFormat &characters, const QTextBlockFormat &paragraph);
    const QTextCharFormat &textCharacterAttributes() const { return m_characters; }
    const QTextBlockFormat &textParagraphAttributes() const { return m_paragraph; }

    // ---- scale and layout
    // Multiplies the rendering scale by the factor on both axes.
    void scaleUnitSquare(double factor);
    double unitScale() const { return m_unitScale; }
    // Lines break at the width (model points); the height is unbounded.
    void setTextContainerWidth(double width);
    double textContainerWidth() const { return m_containerWidth; }
    // The size the laid-out text uses, in model points.
    cg::Size usedTextSize() const;

    // ---- selection, in UTF-16 units
    struct Range {
        long location = 0;
        long length = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };
    Range selectedRange() const;
    void setSelectedRange(Range range);
    // The character index nearest a point of the screen (global coordinates).
    long characterIndexForScreenPoint(cg::Point screenPoint) const;
    // The word around a character index (the index itself where there is none).
    Range wordRangeAtIndex(long index) const;

    // The editing command of a key, as the platform's key bindings name it
    // ("insertNewline:", "moveUp:" …), or nullptr for a key that only types
    // or moves the caret.
    static const char *commandForKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    // A key the text view would handle; the default handles it as usual.
    virtual void keyDown(QKeyEvent *event);
    // Editing commands named as the platform's selectors, offered before the
    // key goes to keyDown: Return and Enter, Tab and Shift-Tab, Escape, Up and
    // Down (with Shift, or Option and Shift), Control-B and Control-F (see
    // commandForKey). Answering true means handled, so the view does nothing
    // more; false lets the key through as usual.
    virtual bool doCommandBySelector(const char *selector);
    // The user changed the text.
    virtual void textDidChange() {}
    // Keyboard focus went elsewhere.
    virtual void resignFirstResponder() {}

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    void applyAttributes();
    void contentsDidChange();

    QTextCharFormat m_characters;
    QTextBlockFormat m_paragraph;
    double m_unitScale = 1;
    double m_containerWidth = 0;
    int m_programChanges = 0;
};
