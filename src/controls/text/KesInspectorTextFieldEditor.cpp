/*
 * Sets up a text view as a field editor with its own colours and keeps the white I-beam over it.
 * The constructor applies the colours and the first cursor; afterwards the pointer events let the
 * base class act and then pass through one check that sets the cursor again only when it has
 * changed.
 */
#include "controls/text/KesInspectorTextFieldEditor.h"

#include "artwork/KesInspectorArtSheet.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include <QtGui/QMouseEvent>

KesInspectorTextFieldEditor::KesInspectorTextFieldEditor(QWidget *parent) : KesPlatformTextView(parent)
{
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    const QColor accentColour = QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), float(accent.a));
    // Starting from the present format keeps the character attributes other than the foreground.
    QTextCharFormat characters = textCharacterAttributes();
    characters.setForeground(accentColour);
    setTextAttributes(characters, textParagraphAttributes());
    // The caret takes the palette's text colour, the text its own; the
    // platform text view draws no background already.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::white);
    colours.setColor(QPalette::HighlightedText, QColor::fromRgbF(0, 0, 0));
    setPalette(colours);
    // Without tracking, Qt sends moves only while a button is held, and the cursor would not be
    // checked as the pointer passes over.
    viewport()->setMouseTracking(true);
    resetCursorRects();
}

KesInspectorTextFieldEditor::~KesInspectorTextFieldEditor() = default;

void KesInspectorTextFieldEditor::resetCursorRects()
{
    m_cursor = KesCursorAdditions::kestorCursorIBeamWhite();
    viewport()->setCursor(m_cursor->qtCursor());
}

// Skips the work when the last cursor set equals the I-beam and the viewport still shows its
// shape. m_cursor alone cannot tell, as it records only what this editor set.
void KesInspectorTextFieldEditor::setIBeamUnlessShown()
{
    const KesCursorPtr ibeam = KesCursorAdditions::kestorCursorIBeamWhite();
    // Another view may have set the viewport's cursor since.
    if (m_cursor && m_cursor->isEqual(ibeam.get()) && viewport()->cursor().shape() == ibeam->qtCursor().shape()) return;
    m_cursor = ibeam;
    viewport()->setCursor(ibeam->qtCursor());
}

void KesInspectorTextFieldEditor::cursorUpdate() { setIBeamUnlessShown(); }

void KesInspectorTextFieldEditor::mouseMoved() { setIBeamUnlessShown(); }

void KesInspectorTextFieldEditor::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first, so that a cursor it sets during the press is replaced by the
    // check after it.
    KesPlatformTextView::mousePressEvent(event);
    setIBeamUnlessShown();
}

void KesInspectorTextFieldEditor::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformTextView::mouseMoveEvent(event);
    mouseMoved();
}

void KesInspectorTextFieldEditor::enterEvent(QEnterEvent *event)
{
    KesPlatformTextView::enterEvent(event);
    cursorUpdate();
}
