#include "controls/buttons/KesFontSearchField.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheet.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>

namespace {

QColor kesSearchFieldColor(const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

} // namespace

KesFontSearchField::KesFontSearchField(QWidget *parent) : QLineEdit(parent)
{
    // The box is drawn here; Qt's frame and focus ring stay off.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    // The box's ground is painted light here whatever the desktop's palette,
    // so the typed text and the prompt are dark whatever it is too.
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    setPalette(palette);
    // One point of inset for the box, then the text's own 5 points.
    setTextMargins(1 + 5, 1, 1, 1);
}

bool KesFontSearchField::hasFocus(const QWidget *view)
{
    if (!view || !view->window()) return false;
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != view->window()) return false;
    return focused == view || focused->focusProxy() == view || view->focusProxy() == focused;
}

cg::Rect KesFontSearchField::titleRectForBounds(const cg::Rect &bounds)
{
    return cg::Rect(5, bounds.origin.y, bounds.size.width - 5, bounds.size.height);
}

QColor KesFontSearchField::borderColor() const
{
    return hasFocus(this) ? kesSearchFieldColor(KesArtSheet::selectionColor()) : kesSearchFieldColor(KesArtColor::grayColor());
}

void KesFontSearchField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        painter.fillPath(box, QColor::fromRgbF(0.95f, 0.95f, 0.95f, 1));
        painter.setPen(QPen(borderColor(), 2));
        painter.drawPath(box);
    }
    QLineEdit::paintEvent(event);
}

void KesFontSearchField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // The first time the field is in a window it takes the focus.
    if (!m_tookFocus && window() && window()->isVisible()) {
        m_tookFocus = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void KesFontSearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void KesFontSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}
