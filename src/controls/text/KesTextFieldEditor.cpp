#include "controls/text/KesTextFieldEditor.h"

#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesTextField.h"

#include "platform/ui/NSCursor+KestorAdditions.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>

KesTextFieldEditorDelegate::~KesTextFieldEditorDelegate() = default;

KesTextFieldEditor::KesTextFieldEditor(QWidget *control, KesTextFieldEditorDelegate *delegate)
    : KesPlatformTextView(control), m_delegate(delegate)
{
    setUndoRedoEnabled(true);
    setLineWrapMode(QTextEdit::NoWrap);
    // Qt draws the caret in the text colour: it is painted in its own colour instead.
    setCursorWidth(0);
    viewport()->setCursor(KesCursorAdditions::kestorCursorIBeamWhite()->qtCursor());
    applyLine();
}

KesTextFieldEditor::~KesTextFieldEditor() = default;

void KesTextFieldEditor::setEditorFont(const ct::FontRef &font, const cg::RGBA &textColor)
{
    m_font = font;
    const QColor colour = QColor::fromRgbF(float(textColor.r), float(textColor.g), float(textColor.b), float(textColor.a));
    m_characters = QTextCharFormat();
    if (font) {
        m_characters.setFontFamilies({font->familyName()});
        m_characters.setFontPointSize(font->size());
    }
    m_characters.setForeground(colour);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
    applyLine();
}

void KesTextFieldEditor::setFixedLine(double top, double height, std::optional<double> baseline)
{
    m_lineTop = top;
    m_lineHeight = height;
    m_baseline = baseline;
    applyLine();
}

void KesTextFieldEditor::applyLine()
{
    QTextBlockFormat line;
    line.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
    setTextAttributes(m_characters, line);
    // The text's top edge: the document's own margins do not survive a new
    // text. A fixed baseline puts the line where its ascent reaches it.
    double top = m_lineTop;
    if (m_baseline) {
        const QTextLayout *layout = document()->firstBlock().layout();
        const double ascent = layout && layout->lineCount() > 0 ? layout->lineAt(0).ascent() : QFontMetricsF(document()->defaultFont()).ascent();
        top = *m_baseline - ascent;
    }
    setViewportMargins(0, int(std::lround(top)), 0, 0);
}

double KesTextFieldEditor::baselineOffset() const
{
    const QTextLayout *layout = document()->firstBlock().layout();
    if (!layout || layout->lineCount() == 0) return viewport()->geometry().top() + QFontMetricsF(document()->defaultFont()).ascent();
    return viewport()->geometry().top() + layout->position().y() + layout->lineAt(0).ascent();
}

void KesTextFieldEditor::setInsertionPointColor(const QColor &color)
{
    m_caretColor = color;
    viewport()->update();
}

void KesTextFieldEditor::setSelectedTextColors(const QColor &foreground, const QColor &background)
{
    QPalette colours = palette();
    colours.setColor(QPalette::HighlightedText, foreground);
    if (background.isValid()) colours.setColor(QPalette::Highlight, background);
    setPalette(colours);
}

void KesTextFieldEditor::paintEvent(QPaintEvent *event)
{
    KesPlatformTextView::paintEvent(event);
    // A read-only editor only selects: it shows no caret.
    if (!hasFocus() || textCursor().hasSelection() || isReadOnly()) return;
    QPainter painter(viewport());
    painter.fillRect(caretRect().translated(-viewport()->geometry().topLeft()), m_caretColor);
}

QRectF KesTextFieldEditor::caretRect() const
{
    const QTextBlock block = textCursor().block();
    const QPoint origin = viewport()->geometry().topLeft();
    return QRectF(origin.x() + cursorRect().left(), origin.y() + block.layout()->position().y(), 1, m_lineHeight);
}

bool KesTextFieldEditor::doCommandBySelector(const char *selector)
{
    if (m_delegate->controlTextViewDoCommandBySelector(selector)) return true;
    if (qstrcmp(selector, "insertNewline:") == 0) {
        m_delegate->commitEditing();
        selectAll();
        return true;
    }
    const bool tab = qstrcmp(selector, "insertTab:") == 0;
    if (tab || qstrcmp(selector, "insertBacktab:") == 0) {
        // A single-line editor never types a tab: the edit ends and the focus moves on.
        m_delegate->commitEditing();
        m_delegate->endEditing();
        selectKeyViewFollowingControl(tab);
        return true;
    }
    // Escape offers completions; these fields have none, so it changes nothing.
    return qstrcmp(selector, "cancelOperation:") == 0;
}

void KesTextFieldEditor::selectKeyViewFollowingControl(bool forward)
{
    QWidget *control = parentWidget();
    if (!control) return;
    // A field with a key-view loop of its own goes where the loop says.
    if (auto *field = dynamic_cast<KesTextField *>(control))
        if (QWidget *loop = forward ? field->nextKeyView() : field->previousKeyView()) {
            if (loop->isVisible() && loop->isEnabled()) loop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    for (QWidget *next = forward ? control->nextInFocusChain() : control->previousInFocusChain(); next && next != control;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (next == this || control->isAncestorOf(next) || !next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        // Hiding this editor may have passed the focus on already (to that control's own editor).
        QWidget *focused = QApplication::focusWidget();
        if (focused != next && !next->isAncestorOf(focused)) next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool KesTextFieldEditorDelegate::validatesPartialStrings() const
{
    const KesNumberFormatter *formatter = editorFormatter();
    return formatter && formatter->isPartialStringValidationEnabled();
}

bool KesTextFieldEditorDelegate::isPartialStringValid(QString &text, int &location, int &length, const QString &original) const
{
    return editorFormatter()->isPartialStringValid(text, location, length, original, location, length);
}

void KesTextFieldEditor::textDidChange()
{
    // The formatter's correction replaces the typed text in the same undo step.
    if (m_validating || !m_delegate->validatesPartialStrings()) return;
    QString text = string();
    const Range range = selectedRange();
    int location = int(range.location), length = int(range.length);
    if (m_delegate->isPartialStringValid(text, location, length, m_lastText)) {
        m_lastText = text;
        return;
    }
    m_validating = true;
    QTextCursor cursor = textCursor();
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    setSelectedRange({location, length});
    m_lastText = text;
    m_validating = false;
}

void KesTextFieldEditor::resignFirstResponder()
{
    // Hiding the editor at the end of an edit takes the focus too: committed
    // already. The focus going to the edited control itself hands it back.
    if (isHidden() || QApplication::focusWidget() == parentWidget()) return;
    m_delegate->commitEditing();
    m_delegate->endEditing();
}
