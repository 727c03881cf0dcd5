#pragma once
// The message field of the feedback form: plain text in which Tab and
// Shift-Tab move the focus to the form's next and previous controls, with a
// light grey prompt painted while it is empty.

#include <QtCore/QRectF>
#include <QtWidgets/QTextEdit>

class KesFeedbackTextView : public QTextEdit {
public:
    explicit KesFeedbackTextView(QWidget *parent = nullptr);
    ~KesFeedbackTextView() override;

    // The prompt shown while the text is empty.
    static QString placeholderString();
    // The prompt's font: the system font at 12 pixels.
    static QFont placeholderFont();
    // The prompt's colour: light grey.
    static QColor placeholderColor();
    // The prompt's box in the viewport: a 4-point margin at each side, the
    // whole shifted a point right and a point up, so the prompt's letters
    // sit over those of a typed first line.
    QRectF placeholderRect() const;
    // Whether painting now draws the prompt (the text is empty).
    bool drawsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The text stands 5 points in from the sides and touches the top, as the prompt does.
    void keepTextPadding();
};
