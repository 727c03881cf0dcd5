#pragma once
// The issue bubble's body: a rounded, shadowed box with an arrow in the
// middle of its bottom edge, holding one selectable message text. Not
// flipped. The bubble is 290 points wide and as high as the message laid
// out 250 points wide, plus 20.

#include "platform/geometry/CGPath.h"
#include "platform/ui/KesPlatformView.h"

#include <memory>

class QTextEdit;
namespace ct {
class Font;
}

class VVArrowPanelView : public KesPlatformView {
public:
    explicit VVArrowPanelView(QWidget *parent = nullptr);
    ~VVArrowPanelView() override;

    // The centre of the bounds, as of the last draw.
    cg::Point arrowPoint() const;
    // The edge carrying the arrow: always 0, the bottom one.
    long arrowPosition() const;
    void setArrowPosition(long position);
    QTextEdit *textView() const;
    const QString &error() const;
    // Also the text view's text.
    void setError(const QString &message);

    // "AvenirNext-Medium" at 13 points, one for every view.
    static const std::shared_ptr<const ct::Font> &font();
    cg::Size errorSize() const;
    static cg::Size errorSizeForMessage(const QString &message);
    // The outline of the body and its arrow, before the half-point shift.
    cg::PathRef bubblePath() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    // The text view is width- and height-sizable: it keeps its margins.
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    void placeTextView();
};
