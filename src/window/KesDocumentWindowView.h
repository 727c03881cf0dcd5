#pragma once
// The dark background of the window's sidebar, with a separator line along
// its top: 1 point high, inset 1 point at each side, its top 2 points below
// the view's top. The line follows the view's width.

#include "artwork/KesArtColor.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

// An artwork colour as Qt paints it.
QColor kesWindowQColor(const KesArtColorPtr &color);

class KesDocumentWindowView : public QWidget {
public:
    explicit KesDocumentWindowView(QWidget *parent = nullptr);
    // The separator in the view's coordinates (y down).
    QRect separatorRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
