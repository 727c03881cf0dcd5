/*
 * Fills the sidebar's background, then draws the separator over it, in artwork colours converted
 * to Qt's.
 */
#include "window/KesDocumentWindowView.h"

#include "artwork/KesArtSheetEditor.h"

#include <QtGui/QPainter>

QColor kesWindowQColor(const KesArtColorPtr &color)
{
    return QColor::fromRgbF(float(color->red()), float(color->green()), float(color->blue()), float(color->alpha()));
}

// Qt skips clearing an opaque widget, so paintEvent must cover the whole rect.
KesDocumentWindowView::KesDocumentWindowView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Width 200 gives a 198-wide line; below 2 it is empty, not negative.
QRect KesDocumentWindowView::separatorRect() const { return QRect(1, 2, std::max(0, width() - 2), 1); }

void KesDocumentWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kesWindowQColor(KesArtSheetEditor::sidebarBlack()));
    painter.fillRect(separatorRect(), kesWindowQColor(KesArtSheetEditor::sidebarSeparatorColor()));
}
