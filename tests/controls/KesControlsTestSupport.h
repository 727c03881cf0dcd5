#pragma once
// What several control suites share: a view's own painting on a transparent
// picture (a window's grab would fill the window's background first).

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

inline QImage kesPainted(QWidget &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The first and last columns with any ink in the rows [top, bottom) of a
// painted picture; (-1, -1) when the band is empty.
inline std::pair<int, int> kesInkColumns(const QImage &image, int top, int bottom)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}
