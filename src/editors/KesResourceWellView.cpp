/*
 * Runs drops, pastes and drawing for a well, leaving to the subclass what to accept and how to
 * take it. Drag enter asks acceptsDraggedFiles and keeps the answer for the selected look; a drop
 * or a paste hands the files to takeResourceFromPasteboard and calls didTakeResource only on
 * success. The drawing reads focus, drag and hover state, so the event handlers here that change
 * it ask for a redraw.
 */
#include "editors/KesResourceWellView.h"

#include "editors/core/KesResourceWellText.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesPasteboard.h"
#include "platform/ui/KesPlatformImageView.h"
#include "platform/ui/KesPlatformView.h"

#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>

template <class View>
KesResourceWellView<View>::KesResourceWellView(QWidget *parent) : View(parent)
{
    // Qt sends drag events only to widgets that accept drops. The strong focus policy lets a click
    // or Tab bring the focus that the paste key needs.
    this->setAcceptDrops(true);
    this->setFocusPolicy(Qt::StrongFocus);
}

template <class View>
void KesResourceWellView<View>::paste()
{
    KesPasteboardPtr pasteboard = KesInstalled<KesPasteboard>::current();
    if (!pasteboard) pasteboard = KesPasteboard::generalPasteboard();
    if (pasteboard && takeResourceFromPasteboard(KesDroppedFiles::fromPasteboard(*pasteboard))) didTakeResource();
    // The focus is set whether or not anything was taken.
    this->setFocus(Qt::OtherFocusReason);
}

template <class View>
Qt::DropAction KesResourceWellView<View>::draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows)
{
    // A source that allows only move or link is refused before its data is looked at.
    if (!(sourceAllows & Qt::CopyAction)) return Qt::IgnoreAction;
    m_dragAccepted = acceptsDraggedFiles(KesDroppedFiles::fromMimeData(data));
    this->setNeedsDisplay();
    return m_dragAccepted ? Qt::CopyAction : Qt::IgnoreAction;
}

template <class View>
bool KesResourceWellView<View>::performDragOperation(const QMimeData *data)
{
    // didTakeResource is left to dropEvent, which calls it after accepting the event; a direct
    // caller gets the result but no announcement.
    return takeResourceFromPasteboard(KesDroppedFiles::fromMimeData(data));
}

template <class View>
void KesResourceWellView<View>::dragEnterEvent(QDragEnterEvent *event)
{
    if (draggingEntered(event->mimeData(), event->possibleActions()) != Qt::CopyAction) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

template <class View>
void KesResourceWellView<View>::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragAccepted = false;
    this->setNeedsDisplay();
    event->accept();
}

template <class View>
void KesResourceWellView<View>::dropEvent(QDropEvent *event)
{
    // Cleared before the attempt, so a refused drop also ends the drag's part of the selected
    // look.
    m_dragAccepted = false;
    this->setNeedsDisplay();
    if (!performDragOperation(event->mimeData())) return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    didTakeResource();
}

template <class View>
void KesResourceWellView<View>::keyPressEvent(QKeyEvent *event)
{
    // The standard key covers the platform's own paste shortcuts; other keys go on to the base
    // view.
    if (event->matches(QKeySequence::Paste)) return paste();
    View::keyPressEvent(event);
}

template <class View>
void KesResourceWellView<View>::focusInEvent(QFocusEvent *event)
{
    View::focusInEvent(event);
    // drawsSelected reads the focus, so gaining or losing it changes the picture.
    this->setNeedsDisplay();
}

template <class View>
void KesResourceWellView<View>::focusOutEvent(QFocusEvent *event)
{
    View::focusOutEvent(event);
    this->setNeedsDisplay();
}

template <class View>
void KesResourceWellView<View>::pointerDidLeave()
{
    m_dragAccepted = false;
    m_mouseOver = false;
    this->setNeedsDisplay();
}

template <class View>
ct::AttributedString KesResourceWellView<View>::attributedStringValue() const
{
    KES_ASSERT_TEXT(m_title.has_value(), "self.title != nil", "Self.label must not be nil");
    const KesArtColorPtr &color = m_mouseOver ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::p_two();
    // value_or gives an empty text should execution go on past the assertion.
    ct::AttributedString text(m_title.value_or(QString()), KesArtSheetAdditions::inspectorFont(), color->rgba());
    ct::ParagraphStyle paragraph;
    paragraph.alignment = ct::TextAlignment::Center;
    text.addParagraphStyle(paragraph);
    text.addKern(m_kerning);
    return text;
}

template <class View>
void KesResourceWellView<View>::drawWell(cg::Context &context, bool showsPrompt) const
{
    const cg::Rect frame = this->bounds();
    KesArtContext art(context, this->isFlipped());
    KesInspectorArtSheet::drawDropArea(art, frame, KesArtColor::colorWithRGBA(0.157, 0.157, 0.157, 1), drawsSelected());
    // The title is not read on this path, so it may be unset while no prompt is shown.
    if (!showsPrompt) return;
    // The prompt's rectangle is measured y-down.
    const cg::Rect prompt = KesResourceWellText::promptRect(frame);
    // In a frame 100 high, a prompt at y 30 and 20 high moves to 100 - 30 - 20 = 50.
    const cg::Rect yUp({prompt.origin.x, frame.size.height - prompt.origin.y - prompt.size.height}, prompt.size);
    ct::AttributedStringDrawInRect(context, attributedStringValue(), yUp, false);
}

// The member definitions are in this source, so a well over another view type needs its own
// instantiation here or it will not link.
template class KesResourceWellView<KesPlatformImageView>;
template class KesResourceWellView<KesPlatformView>;
