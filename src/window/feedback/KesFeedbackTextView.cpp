#include "window/feedback/KesFeedbackTextView.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtWidgets/QApplication>

namespace {
// The prompt stands in from the left and right edges by about the text's own
// padding (5 points at each side, none above), so it sits where the first
// typed letter will.
constexpr qreal kFeedbackPlaceholderInset = 4;
constexpr qreal kFeedbackTextPadding = 5;
} // namespace

KesFeedbackTextView::KesFeedbackTextView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Tab and Shift-Tab go to the form's next and previous controls rather than into the text.
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    keepTextPadding();
    // Setting the text from the program rebuilds the root frame without the padding.
    connect(document(), &QTextDocument::contentsChanged, this, &KesFeedbackTextView::keepTextPadding);
}

KesFeedbackTextView::~KesFeedbackTextView() = default;

QString KesFeedbackTextView::placeholderString() { return QStringLiteral("Please, tell us what we can do better."); }

QFont KesFeedbackTextView::placeholderFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

// The platform's light grey: two thirds white.
QColor KesFeedbackTextView::placeholderColor() { return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f); }

QRectF KesFeedbackTextView::placeholderRect() const
{
    const QRectF bounds = viewport()->rect();
    // Qt's y runs down as in a flipped view: one point up is −1.
    return bounds.adjusted(kFeedbackPlaceholderInset, 0, -kFeedbackPlaceholderInset, 0).translated(1, -1);
}

void KesFeedbackTextView::keepTextPadding()
{
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    if (frame.leftMargin() == kFeedbackTextPadding && frame.rightMargin() == kFeedbackTextPadding && frame.topMargin() == 0) return;
    frame.setMargin(0);
    frame.setLeftMargin(kFeedbackTextPadding);
    frame.setRightMargin(kFeedbackTextPadding);
    document()->rootFrame()->setFrameFormat(frame);
}

bool KesFeedbackTextView::drawsPlaceholder() const { return document()->isEmpty(); }

void KesFeedbackTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (!drawsPlaceholder()) return;
    QPainter painter(viewport());
    painter.setFont(placeholderFont());
    painter.setPen(placeholderColor());
    painter.drawText(placeholderRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholderString());
}

void KesFeedbackTextView::keyPressEvent(QKeyEvent *event)
{
    QTextEdit::keyPressEvent(event);
    // Redrawn at once, so the prompt goes with the first letter and comes back with the last deletion.
    viewport()->update();
}
