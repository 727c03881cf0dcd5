/*
 * Lays a string out in a QTextDocument and paints that document, with a height that depends on the
 * width. A change of text, colour, alignment or font rebuilds the whole document in layOutText,
 * while a resize only sets a new wrapping width. The wider line spacing applies from awakeFromNib
 * on.
 */
#include "window/welcome/KesWelcomeMultilineTextfield.h"

#include <QtCore/QEvent>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>

#include <algorithm>
#include <cmath>

KesWelcomeMultilineTextfield::KesWelcomeMultilineTextfield(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Qt's default margin would push the text in from the edges and add to the measured height.
    m_document.setDocumentMargin(0);
    layOutText();
}

void KesWelcomeMultilineTextfield::setText(const QString &text)
{
    m_text = text;
    layOutText();
}

void KesWelcomeMultilineTextfield::setTextColor(const QColor &color)
{
    m_color = color;
    layOutText();
}

void KesWelcomeMultilineTextfield::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    layOutText();
}

void KesWelcomeMultilineTextfield::awakeFromNib()
{
    m_styled = true;
    layOutText();
}

double KesWelcomeMultilineTextfield::lineAdvanceForNaturalHeight(double naturalLineHeight)
{
    // A natural height of 16 gives 16 + 3 = 19, while 26 is capped and gives 20 + 3 = 23.
    return std::min(naturalLineHeight, kMaximumLineHeight) + kLineSpacing;
}

void KesWelcomeMultilineTextfield::layOutText()
{
    m_document.setDefaultFont(font());
    // Replaces the whole content, so colour and paragraph format have to be merged in after it
    // each time.
    m_document.setPlainText(m_text);
    QTextCursor cursor(&m_document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat characters;
    characters.setForeground(m_color);
    cursor.mergeCharFormat(characters);
    QTextBlockFormat paragraph;
    paragraph.setAlignment(m_alignment);
    if (m_styled) {
        // The line's height capped, then the spacing below it.
        const double advance = lineAdvanceForNaturalHeight(QFontMetricsF(font()).height());
        paragraph.setLineHeight(advance, QTextBlockFormat::FixedHeight);
    }
    cursor.mergeBlockFormat(paragraph);
    // A text width of -1 means no wrapping, used while the label has no width.
    m_document.setTextWidth(width() > 0 ? width() : -1);
    updateGeometry();
    update();
}

int KesWelcomeMultilineTextfield::heightForWidth(int width) const
{
    // Measured on a copy, because setting the width on m_document would disturb the layout used
    // for painting. Rounding up, 57.2 to 58 for instance, keeps the last line whole.
    QTextDocument *measure = m_document.clone();
    measure->setTextWidth(width);
    const int height = int(std::ceil(measure->size().height()));
    delete measure;
    return height;
}

QSize KesWelcomeMultilineTextfield::sizeHint() const
{
    const int w = width() > 0 ? width() : 200;
    return QSize(w, heightForWidth(w));
}

void KesWelcomeMultilineTextfield::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_document.drawContents(&painter, QRectF(rect()));
}

void KesWelcomeMultilineTextfield::resizeEvent(QResizeEvent *event)
{
    m_document.setTextWidth(width());
    QWidget::resizeEvent(event);
}

void KesWelcomeMultilineTextfield::changeEvent(QEvent *event)
{
    // The document keeps its own default font, so a new widget font, inherited ones included,
    // shows only after a new layout.
    if (event->type() == QEvent::FontChange) layOutText();
    QWidget::changeEvent(event);
}
