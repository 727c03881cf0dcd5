#include "controls/text/KesTextFieldEditor.h"

#include "controls/text/KesTextField.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/text/CTFont.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>

KesFieldEditorClient::~KesFieldEditorClient() = default;

KesTextFieldEditor::KesTextFieldEditor(KesTextField *field) : KesTextFieldEditor(field, field) {}

KesTextFieldEditor::KesTextFieldEditor(QWidget *parent, KesFieldEditorClient *client) : KesPlatformTextView(parent), m_field(client)
{
    setUndoRedoEnabled(true);
    setLineWrapMode(QTextEdit::NoWrap);
    // The field's font and accent colour; selected text black on the accent colour.
    const ct::FontRef font = KesArtSheet::inspectorFont();
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), float(accent.a));
    QTextCharFormat characters;
    if (font) {
        characters.setFontFamilies({font->familyName()});
        characters.setFontPointSize(font->size());
    }
    characters.setForeground(accentColour);
    // One line at a fixed place whatever the font's metrics: from y 4, 13 high.
    QTextBlockFormat line;
    line.setLineHeight(fixedLineHeight, QTextBlockFormat::FixedHeight);
    setTextAttributes(characters, line);
    // The text's top edge: the document's own margins do not survive a new text.
    setViewportMargins(0, int(fixedLineTop), 0, 0);
    // Qt draws the caret in the text colour: it is painted white instead.
    setCursorWidth(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, accentColour);
    colours.setColor(QPalette::Highlight, accentColour);
    colours.setColor(QPalette::HighlightedText, QColor::fromRgbF(0, 0, 0));
    setPalette(colours);
}

KesTextFieldEditor::~KesTextFieldEditor() = default;

void KesTextFieldEditor::paintEvent(QPaintEvent *event)
{
    KesPlatformTextView::paintEvent(event);
    if (!hasFocus() || textCursor().hasSelection()) return;
    QPainter painter(viewport());
    painter.fillRect(caretRect().translated(-viewport()->geometry().topLeft()), Qt::white);
}

void KesTextFieldEditor::setFixedLine(double top, double height)
{
    m_lineTop = top;
    m_lineHeight = height;
    QTextBlockFormat line = textParagraphAttributes();
    line.setLineHeight(height, QTextBlockFormat::FixedHeight);
    setTextAttributes(textCharacterAttributes(), line);
    setViewportMargins(0, int(top), 0, 0);
}

QRectF KesTextFieldEditor::caretRect() const
{
    const QTextBlock block = textCursor().block();
    const QPoint origin = viewport()->geometry().topLeft();
    return QRectF(origin.x() + cursorRect().left(), origin.y() + block.layout()->position().y(), 1, m_lineHeight);
}

void KesTextFieldEditor::keyDown(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const char *selector = nullptr;
    if (event->key() == Qt::Key_Up) selector = alt && shift ? "moveParagraphBackwardAndModifySelection:" : shift ? "moveUpAndModifySelection:" : "moveUp:";
    if (event->key() == Qt::Key_Down)
        selector = alt && shift ? "moveParagraphForwardAndModifySelection:" : shift ? "moveDownAndModifySelection:" : "moveDown:";
    // Control-B and Control-F of the platform arrive here with Meta.
    if (event->modifiers() == Qt::MetaModifier && event->key() == Qt::Key_B) selector = "moveBackward:";
    if (event->modifiers() == Qt::MetaModifier && event->key() == Qt::Key_F) selector = "moveForward:";
    if (selector && m_field->controlTextViewDoCommandBySelector(selector)) return;
    KesPlatformTextView::keyDown(event);
}

bool KesTextFieldEditor::doCommandBySelector(const char *selector)
{
    if (m_field->controlTextViewDoCommandBySelector(selector)) return true;
    if (qstrcmp(selector, "insertNewline:") == 0) {
        m_field->commitEditing();
        selectAll();
        return true;
    }
    return false;
}

void KesTextFieldEditor::textDidChange()
{
    // The formatter's correction replaces the typed text in the same undo step.
    const KesNumberFormatter *formatter = m_field->numberFormatter();
    if (m_validating || !formatter || !formatter->isPartialStringValidationEnabled()) return;
    QString text = string();
    const Range range = selectedRange();
    int location = int(range.location), length = int(range.length);
    if (formatter->isPartialStringValid(text, location, length, m_lastText, location, length)) {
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
    // Hiding the editor at the end of an edit takes the focus too: committed already.
    if (isHidden()) return;
    m_field->commitEditing();
    m_field->endEditing();
}
