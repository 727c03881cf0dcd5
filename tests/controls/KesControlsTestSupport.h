#pragma once
// What several control suites share: a view's own painting on a transparent
// picture (a window's grab would fill the window's background first).

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

inline QImage kesPainted(QWidget &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
