#pragma once
// One stop of the gradient ramp: the stop artwork in the stop's colour,
// pressed while selected, always 27 × 40 whatever frame it is given. It
// takes no press itself: the ramp controller asks hitTest, which answers
// the view only inside the 20 × 33 oval 3.5 points in from its edges, so a
// press beside a stop reaches the stops or the ramp behind it. Only the
// selected stop takes the keyboard (its unhandled keys go on to the ramp).
// It ranks itself by index, the selected one 1000 higher so that it is
// stacked and drawn last, and draws its own picture for the drag.

#include "platform/ui/KesPlatformView.h"
#include "values/KesColor.h"

#include <QtGui/QImage>

class KesGradientStopView : public KesPlatformView {
public:
    explicit KesGradientStopView(const cg::Rect &frame, QWidget *parent = nullptr);

    const KesColorPtr &color() const { return m_color; }
    void setColor(const KesColorPtr &color);
    std::size_t index() const { return m_index; }
    void setIndex(std::size_t index) { m_index = index; }
    double location() const { return m_location; }
    void setLocation(double location) { m_location = location; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // A point in the superview's coordinates: this view inside the oval, else none.
    KesGradientStopView *hitTest(cg::Point pointInSuperview);
    bool acceptsFirstResponder() const { return m_selected; }
    // Takes the keyboard when it accepts to; answers whether it did.
    bool becomeFirstResponder();

    double comparingRank() const;
    // -1, 0 or 1 by rank within 1e-4.
    int compare(const KesGradientStopView &other) const;

    // The view's picture at its own size, drawn as it draws itself.
    QImage drawImage() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    KesColorPtr m_color;
    std::size_t m_index = 0;
    double m_location = 0;
    bool m_selected = false;
};
