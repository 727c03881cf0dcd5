/*
 * Turns one phrase of a read-only text into a link and shows the matching cursor. awakeFromNib
 * needs the text, the phrase and the address to be set already; it writes the link and cursor
 * attributes into the document and then measures the phrase. Pointer moves are tested against that
 * measured rectangle, while clicks ask the document for the anchor under them. The two index
 * queries read the attributes back from the text.
 */
#include "controls/text/KesLinkTextView.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

namespace {
// Where a character's cursor is kept in its format (Qt's text has no cursor attribute).
constexpr int kesLinkCursorProperty = QTextFormat::UserProperty + 0x4c1;

// Formats store a cursor by name, and this turns the name back into a cursor. A name other than
// these two, such as the empty one of a character without the property, gives nullptr.
KesCursorPtr kesLinkCursorNamed(const QString &name)
{
    if (name == KesCursor::pointingHandCursor()->name()) return KesCursor::pointingHandCursor();
    if (name == KesCursor::arrowCursor()->name()) return KesCursor::arrowCursor();
    return nullptr;
}
} // namespace

KesLinkTextView::KesLinkTextView(QWidget *parent) : KesPlatformTextView(parent)
{
    setLineWrapMode(QTextEdit::WidgetWidth);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    viewport()->setMouseTracking(true);
}

KesLinkTextView::~KesLinkTextView() = default;

void KesLinkTextView::awakeFromNib()
{
    const QString text = string();
    // An empty phrase is ruled out first, because indexOf would find it at 0. The offset found is
    // used below as a document position, so both must count characters alike.
    const int location = m_linkName.isEmpty() ? -1 : int(text.indexOf(m_linkName));
    // Cleared before the early return, so a phrase that is not found leaves no rectangle from an
    // earlier call.
    m_linkRect = cg::Rect::zero();
    if (location < 0) return;
    const int length = int(m_linkName.size());

    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The arrow from the first character up to the last one, not including it.
    if (text.size() > 1) {
        cursor.setPosition(0);
        // A text of 10 characters is selected from position 0 to 9, which covers characters 0 to
        // 8.
        cursor.setPosition(int(text.size()) - 1, QTextCursor::KeepAnchor);
        QTextCharFormat arrow;
        arrow.setProperty(kesLinkCursorProperty, KesCursor::arrowCursor()->name());
        cursor.mergeCharFormat(arrow);
    }
    // The link comes after the arrow, so that its pointing hand replaces the arrow over the
    // phrase.
    cursor.setPosition(location);
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    // Drawn as links are: underlined in the palette's link colour.
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(m_url);
    link.setFontUnderline(true);
    link.setForeground(palette().color(QPalette::Link));
    link.setProperty(kesLinkCursorProperty, KesCursor::pointingHandCursor()->name());
    // Merging changes only the properties set in the format, so the phrase keeps its font.
    cursor.mergeCharFormat(link);
    cursor.endEditBlock();

    // The phrase's glyphs: the carets at each of its characters and after the last.
    QRect bounding;
    // The end is included on purpose: a phrase at 4 with length 3 visits carets 4 to 7, and the
    // caret at 7 marks the right edge of its last character.
    for (int i = location; i <= location + length; ++i) {
        QTextCursor at(document());
        at.setPosition(i);
        bounding = bounding.isNull() ? cursorRect(at) : bounding.united(cursorRect(at));
    }
    // cursorRect answers in the viewport's coordinates; adding the viewport's origin gives the
    // view's.
    const QPoint origin = viewport()->geometry().topLeft();
    m_linkRect = cg::Rect(bounding.x() + origin.x(), bounding.y() + origin.y(), bounding.width(), bounding.height());
}

// Walks the fragments of the block that holds the index. Fragment positions count from the start
// of the document, so a fragment at 4 with length 3 answers for 4 to 6. An index outside the text
// finds an invalid block without fragments and gives an empty string.
QString KesLinkTextView::linkAtIndex(long index) const
{
    const QTextBlock block = document()->findBlock(int(index));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (index >= fragment.position() && index < fragment.position() + fragment.length())
            return fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref() : QString();
    }
    return QString();
}

// The same walk as linkAtIndex, reading the cursor property; it does not depend on the cursor
// shown now.
KesCursorPtr KesLinkTextView::cursorAtIndex(long index) const
{
    const QTextBlock block = document()->findBlock(int(index));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (index >= fragment.position() && index < fragment.position() + fragment.length())
            return kesLinkCursorNamed(fragment.charFormat().property(kesLinkCursorProperty).toString());
    }
    return nullptr;
}

void KesLinkTextView::mouseMovedTo(cg::Point point)
{
    m_cursor = m_linkRect.contains(point) ? KesCursor::pointingHandCursor() : KesCursor::arrowCursor();
    viewport()->setCursor(m_cursor->qtCursor());
}

void KesLinkTextView::openLink(const QString &url) { QDesktopServices::openUrl(QUrl(url)); }

void KesLinkTextView::mouseMoveEvent(QMouseEvent *event)
{
    KesPlatformTextView::mouseMoveEvent(event);
    // Mouse events arrive in the viewport's coordinates, while the link's rectangle is in the
    // view's.
    const QPointF p = viewport()->mapTo(this, event->position());
    mouseMovedTo(cg::Point(p.x(), p.y()));
}

void KesLinkTextView::mouseReleaseEvent(QMouseEvent *event)
{
    KesPlatformTextView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // anchorAt expects viewport coordinates, so this position needs no mapping. Away from a link
    // it returns an empty string.
    const QString href = anchorAt(event->position().toPoint());
    if (!href.isEmpty()) openLink(href);
}

void KesLinkTextView::enterEvent(QEnterEvent *event)
{
    KesPlatformTextView::enterEvent(event);
    const QPointF p = event->position();
    mouseMovedTo(cg::Point(p.x(), p.y()));
}

void KesLinkTextView::leaveEvent(QEvent *event)
{
    KesPlatformTextView::leaveEvent(event);
    // Leaving resets the cursor, so the hand does not stay recorded after the pointer has gone.
    m_cursor = KesCursor::arrowCursor();
    viewport()->setCursor(m_cursor->qtCursor());
}
