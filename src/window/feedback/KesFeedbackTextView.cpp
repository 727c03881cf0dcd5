#include "window/feedback/KesFeedbackTextView.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

KesFeedbackTextView::KesFeedbackTextView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
}

KesFeedbackTextView::~KesFeedbackTextView() = default;

QString KesFeedbackTextView::placeholderString() { return QStringLiteral("Please, tell us what we can do better."); }
QFont KesFeedbackTextView::placeholderFont() { return QFont(); }
QColor KesFeedbackTextView::placeholderColor() { return QColor(170, 170, 170); }
QRectF KesFeedbackTextView::placeholderRect() const { return {}; }
bool KesFeedbackTextView::drawsPlaceholder() const { return document()->isEmpty(); }
void KesFeedbackTextView::paintEvent(QPaintEvent *event) { QTextEdit::paintEvent(event); }
void KesFeedbackTextView::keyPressEvent(QKeyEvent *event) { QTextEdit::keyPressEvent(event); }
