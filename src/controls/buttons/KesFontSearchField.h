#pragma once
// The search box of the font menus: a line edit without a frame of its own,
// drawn as a rounded box (the bounds inset by 1, corner radius 10) filled
// with white 0.95 and outlined 2 points wide, in the artwork's selection
// colour while it has the focus and in grey otherwise. Its text starts 5
// points in. Placed in a window it takes the focus at once.

#include "platform/geometry/CGGeometry.h"

#include <QtWidgets/QLineEdit>

class KesFontSearchField : public QLineEdit {
public:
    explicit KesFontSearchField(QWidget *parent = nullptr);

    using QLineEdit::hasFocus;
    // Whether the field (or an editor working for it) holds the window's focus.
    static bool hasFocus(const QWidget *view);
    // The text's rectangle in the bounds: x 5, the width 5 less.
    static cg::Rect titleRectForBounds(const cg::Rect &bounds);
    // The outline's colour now.
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_tookFocus = false;
};
