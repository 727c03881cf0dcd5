/*
 * Runs a QTextEdit as a plain-text editor whose callers think in model points while Qt lays out in
 * pixels. The attributes and container width are stored unscaled, and the pixel versions are
 * derived from them again when the program sets the string, the attributes or the scale. Measuring
 * divides the scale back out. A counter raised around program changes decides whether a document
 * change is passed on as a user edit. A key press is first offered as a named command and, if that
 * is refused, goes on to QTextEdit's own handling.
 */
#include "platform/ui/KesPlatformTextView.h"

#include <QtCore/QMimeData>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Model points become pixels at scale 1; Qt sizes fonts in points of its logical resolution.
double pointSizeForPixels(double pixels, double dpi) { return pixels * 72.0 / (dpi > 0 ? dpi : 72.0); }

} // namespace

KesPlatformTextView::KesPlatformTextView(QWidget *parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    // The wrap width comes from the scaled container width and not from the widget's size, so
    // resizing the widget does not rewrap the text.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Nothing behind the text: the canvas shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    // The insertion point takes the text colour of the palette; the text has its own.
    p.setColor(QPalette::Text, Qt::gray);
    setPalette(p);
    viewport()->setCursor(Qt::ArrowCursor);
    setReadOnly(false);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    viewport()->setCursor(Qt::ArrowCursor);
    hide();
    QObject::connect(document(), &QTextDocument::contentsChanged, this, [this] { contentsDidChange(); });
    // The margin above is a frame format change the document records; the
    // user has nothing to undo yet.
    document()->clearUndoRedoStacks();
}

KesPlatformTextView::~KesPlatformTextView() = default;

// Runs inside the document's change signal, so the counter must still be raised while a program
// change is being made. It is a count and not a flag because setString calls applyAttributes: it
// goes 1, 2, 1, 0, and a flag would be cleared by the inner call.
void KesPlatformTextView::contentsDidChange()
{
    if (m_programChanges == 0) textDidChange();
}

void KesPlatformTextView::setString(const QString &string)
{
    ++m_programChanges;
    setPlainText(string);
    applyAttributes();
    // The model's text and attributes are not an edit the field may undo
    // (setPlainText already dropped everything before them).
    document()->clearUndoRedoStacks();
    // Replacing the text leaves no meaningful old selection, so the caret goes after the last
    // character.
    moveCursor(QTextCursor::End);
    --m_programChanges;
}

void KesPlatformTextView::setTextAttributes(const QTextCharFormat &characters, const QTextBlockFormat &paragraph)
{
    m_characters = characters;
    m_paragraph = paragraph;
    applyAttributes();
}

// Starts from the unscaled m_characters each time, so calling it again at the same scale changes
// nothing and rounding does not build up.
void KesPlatformTextView::applyAttributes()
{
    ++m_programChanges;
    const double dpi = logicalDpiY();
    QTextCharFormat scaled = m_characters;
    QFont font = m_characters.font();
    // For example, 12 model points at scale 2 are 24 pixels, which at 96 dpi is 24 * 72 / 96 = 18
    // points. The small floor keeps the size positive, since Qt rejects a point size of zero or
    // less.
    if (m_characters.hasProperty(QTextFormat::FontPointSize) || font.pointSizeF() > 0)
        font.setPointSizeF(std::max(pointSizeForPixels(font.pointSizeF() * m_unitScale, dpi), 1e-3));
    if (m_characters.hasProperty(QTextFormat::FontLetterSpacing))
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_characters.fontLetterSpacing() * m_unitScale);
    // Hinting would make the layout differ from the model's at each scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    // Writes all font properties, so the scaled size and spacing replace the model values copied
    // from m_characters.
    scaled.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (scaled.foreground().style() == Qt::TexturePattern) {
        QBrush brush = scaled.foreground();
        // The scale is applied after the brush's own transform, so its offsets grow too: a shift
        // of 10 at scale 2 becomes 20.
        brush.setTransform(brush.transform() * QTransform::fromScale(m_unitScale, m_unitScale));
        scaled.setForeground(brush);
    }
    document()->setDefaultFont(font);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    // Sets the format outright instead of merging it, so a property missing from the new
    // attributes does not linger in the text.
    all.setCharFormat(scaled);
    all.setBlockFormat(m_paragraph);
    // What is typed next.
    QTextCursor caret = textCursor();
    caret.setCharFormat(scaled);
    setCurrentCharFormat(scaled);
    // The width must follow the scale as the fonts do, or lines would break elsewhere. A container
    // width of 0 gives a 1 pixel wrap width.
    setLineWrapColumnOrWidth(std::max(1, static_cast<int>(std::lround(m_containerWidth * m_unitScale))));
    --m_programChanges;
}

void KesPlatformTextView::scaleUnitSquare(double factor)
{
    m_unitScale *= factor;
    applyAttributes();
}

void KesPlatformTextView::setTextContainerWidth(double width)
{
    m_containerWidth = width;
    setLineWrapColumnOrWidth(std::max(1, static_cast<int>(std::lround(width * m_unitScale))));
}

// The width is that of the laid-out lines, not the wrap width, so short text measures narrower
// than its container. A height of 150 pixels at scale 1.5 is returned as 100.
cg::Size KesPlatformTextView::usedTextSize() const
{
    QTextDocument *doc = document();
    const QSizeF size = doc->documentLayout()->documentSize();
    const double scale = m_unitScale > 0 ? m_unitScale : 1;
    return cg::Size(doc->idealWidth() / scale, size.height() / scale);
}

KesPlatformTextView::Range KesPlatformTextView::selectedRange() const
{
    const QTextCursor c = textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

// Out-of-range input is cut to the text: with 5 characters, {3, 10} selects 3 to 5 and {9, 2} puts
// the caret at 5. A negative length gives a caret at the start. The anchor is at the start and the
// caret at the end.
void KesPlatformTextView::setSelectedRange(Range range)
{
    const long end = static_cast<long>(toPlainText().size());
    const long from = std::clamp(range.location, 0L, end);
    const long to = std::clamp(range.location + range.length, from, end);
    QTextCursor c = textCursor();
    c.setPosition(static_cast<int>(from));
    c.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

long KesPlatformTextView::characterIndexForScreenPoint(cg::Point screenPoint) const
{
    const QPointF local = viewport()->mapFromGlobal(QPointF(screenPoint.x, screenPoint.y));
    return cursorForPosition(local.toPoint()).position();
}

// Works on a separate cursor, so the user's selection stays as it is. In "ab cd", index 4 gives
// {3, 2}.
KesPlatformTextView::Range KesPlatformTextView::wordRangeAtIndex(long index) const
{
    QTextCursor c(document());
    c.setPosition(static_cast<int>(std::clamp(index, 0L, static_cast<long>(toPlainText().size()))));
    c.select(QTextCursor::WordUnderCursor);
    if (!c.hasSelection()) return {c.position(), 0};
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

// The qualified call goes straight to QTextEdit; calling keyPressEvent on this object would come
// back here without end.
void KesPlatformTextView::keyDown(QKeyEvent *event) { QTextEdit::keyPressEvent(event); }

bool KesPlatformTextView::doCommandBySelector(const char *) { return false; }

const char *KesPlatformTextView::commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Drops other modifier bits such as the keypad's, which would make the exact comparisons below
    // fail for keypad arrows.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = held & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return "insertNewline:";
    // Shift-Tab arrives as its own key.
    case Qt::Key_Tab: return shift ? "insertBacktab:" : "insertTab:";
    case Qt::Key_Backtab: return "insertBacktab:";
    case Qt::Key_Escape: return "cancelOperation:";
    case Qt::Key_Up:
        if (held == (Qt::AltModifier | Qt::ShiftModifier)) return "moveParagraphBackwardAndModifySelection:";
        if (held == Qt::ShiftModifier) return "moveUpAndModifySelection:";
        return held == Qt::NoModifier ? "moveUp:" : nullptr;
    case Qt::Key_Down:
        if (held == (Qt::AltModifier | Qt::ShiftModifier)) return "moveParagraphForwardAndModifySelection:";
        if (held == Qt::ShiftModifier) return "moveDownAndModifySelection:";
        return held == Qt::NoModifier ? "moveDown:" : nullptr;
    // The platform's Control arrives as Meta through the key table.
    case Qt::Key_B: return held == Qt::MetaModifier ? "moveBackward:" : nullptr;
    case Qt::Key_F: return held == Qt::MetaModifier ? "moveForward:" : nullptr;
    default: return nullptr;
    }
}

void KesPlatformTextView::keyPressEvent(QKeyEvent *event)
{
    const char *command = commandForKey(event->key(), event->modifiers());
    if (command && doCommandBySelector(command)) {
        event->accept();
        return;
    }
    keyDown(event);
}

void KesPlatformTextView::focusOutEvent(QFocusEvent *event)
{
    // The base class finishes its own focus handling before a subclass's hook runs. The reason for
    // the loss is not checked, so switching windows triggers the hook too.
    QTextEdit::focusOutEvent(event);
    resignFirstResponder();
}

bool KesPlatformTextView::canInsertFromMimeData(const QMimeData *source) const { return source->hasText(); }

// Replaces the selection, if there is one. The program counter is not raised, so a paste or drop
// reports textDidChange just as typing does.
void KesPlatformTextView::insertFromMimeData(const QMimeData *source)
{
    // Plain text only: pictures and markup are never imported.
    if (source->hasText()) textCursor().insertText(source->text());
}
