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
    // Where the prompt is drawn in the viewport: its bounds inset by 4 points
    // at the left and right, then moved 1 point right and 1 point up.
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
