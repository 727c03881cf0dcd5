/*
 * Runs a multi-line text entry whose background follows the focus and the pointer. Every end of an
 * edit goes through resignFirstResponderStatus, which guards against re-entry, tells the delegate
 * and repaints. Return uses the same path and then takes the focus back, with a counter showing
 * whether losing the focus already told the delegate. Painting fills the background before the
 * base class draws the text.
 */
#include "controls/text/KesInspectorTextView.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/text/CTFont.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

namespace {
QColor kesInspectorTextQColor(const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}
} // namespace

KesInspectorMouseOverLabel::~KesInspectorMouseOverLabel() = default;
KesInspectorTextViewChangeDelegate::~KesInspectorTextViewChangeDelegate() = default;

KesInspectorTextView::KesInspectorTextView(QWidget *parent) : KesPlatformTextView(parent) { initialize(); }

KesInspectorTextView::~KesInspectorTextView() = default;

// Running the set-up a second time resets the colours, the font and the mouse-over state, but
// leaves the label, the delegate and the text alone.
void KesInspectorTextView::awakeFromNib() { initialize(); }

void KesInspectorTextView::initialize()
{
    // Lines break at the view's width: a multi-line entry, not an on-canvas editor.
    setLineWrapMode(QTextEdit::WidgetWidth);
    m_backgroundColor = KesInspectorArtSheet::textFieldBackgroundColor();
    const QColor accent = kesInspectorTextQColor(KesInspectorArtSheet::accentColor());
    QTextCharFormat characters = textCharacterAttributes();
    // Without a font the view keeps the family and size it has.
    if (const ct::FontRef font = KesArtSheet::inspectorFont()) {
        characters.setFontFamilies({font->familyName()});
        characters.setFontPointSize(font->size());
    }
    characters.setForeground(accent);
    setTextAttributes(characters, textParagraphAttributes());
    // The caret in the text colour; selected text black on the accent colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, accent);
    colours.setColor(QPalette::Highlight, accent);
    colours.setColor(QPalette::HighlightedText, QColor::fromRgbF(0, 0, 0));
    setPalette(colours);
    viewport()->setMouseTracking(true);
    m_isMouseOver = false;
    viewport()->update();
}

// The window's focus widget stays set while the window is inactive, unlike hasFocus(), so the view
// keeps its lit look then. During a resignation the view already counts as unfocused.
bool KesInspectorTextView::isFocused() const { return window()->focusWidget() == this && !m_isResigningFirstResponder; }

void KesInspectorTextView::updateBackground()
{
    m_backgroundColor = isFocused() || m_isMouseOver ? KesInspectorArtSheet::textFieldFocus() : KesInspectorArtSheet::textFieldBackgroundColor();
    viewport()->update();
}

void KesInspectorTextView::focusInEvent(QFocusEvent *event)
{
    KesPlatformTextView::focusInEvent(event);
    updateBackground();
}

bool KesInspectorTextView::resignFirstResponderStatus()
{
    if (m_isResigningFirstResponder) return true;
    // Set before the focus is cleared, because that and the delegate's work can both call back
    // into this method.
    m_isResigningFirstResponder = true;
    // The platform's part: the focus leaves (a focus-out that comes back here answers at once).
    if (hasFocus()) clearFocus();
    ++m_endedEdits;
    // The delegate is held weakly: one that is gone is skipped, and the local pointer keeps a live
    // one alive through the call.
    if (const auto delegate = valueChangeDelegate()) delegate->didChangeValueOfInspectorTextView(this);
    // Runs while the flag is still set, so only the pointer can keep the background lit here.
    updateBackground();
    m_isResigningFirstResponder = false;
    return true;
}

void KesInspectorTextView::resignFirstResponder() { resignFirstResponderStatus(); }

bool KesInspectorTextView::doCommandBySelector(const char *selector)
{
    // Any other command is answered with false, as not handled here.
    if (qstrcmp(selector, "insertNewline:") != 0) return false;
    // Losing the focus ends the edit; taking it back keeps the view ready for more.
    const int before = m_endedEdits;
    clearFocus();
    // If clearing the focus ended the edit, the count has moved, say from 4 to 5, and nothing more
    // is sent. If the view had no focus to lose it is still 4, and the edit is ended directly.
    if (m_endedEdits == before) resignFirstResponderStatus();
    setFocus(Qt::OtherFocusReason);
    updateBackground();
    return true;
}

void KesInspectorTextView::keyPressEvent(QKeyEvent *event)
{
    // The line-break commands of the platform (Option-Return, and Shift-Return here) type a new line.
    const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                         (event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier));
    if (newLine) {
        // insertText replaces a selection, if there is one, and starts a new block at the line
        // feed.
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    KesPlatformTextView::keyPressEvent(event);
}

void KesInspectorTextView::mouseEntered()
{
    m_isMouseOver = true;
    if (m_label) m_label->setIsMouseOver(true);
    updateBackground();
}

void KesInspectorTextView::mouseExited()
{
    m_isMouseOver = false;
    if (m_label) m_label->setIsMouseOver(false);
    updateBackground();
}

void KesInspectorTextView::enterEvent(QEnterEvent *event)
{
    KesPlatformTextView::enterEvent(event);
    mouseEntered();
}

void KesInspectorTextView::leaveEvent(QEvent *event)
{
    KesPlatformTextView::leaveEvent(event);
    mouseExited();
}

void KesInspectorTextView::paintEvent(QPaintEvent *event)
{
    {
        // The painter must be gone before the base class opens its own on the viewport, since Qt
        // allows one active painter per device; hence the inner block.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), kesInspectorTextQColor(m_backgroundColor));
    }
    KesPlatformTextView::paintEvent(event);
}
