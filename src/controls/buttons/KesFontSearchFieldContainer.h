#pragma once
// Holds the font search box: it accepts the focus and hands it on, on the
// next pass of the main queue, to its first subview, so that focus given to
// the container lands in the field inside it.

#include <QtWidgets/QWidget>

class KesFontSearchFieldContainer : public QWidget {
public:
    explicit KesFontSearchFieldContainer(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};
