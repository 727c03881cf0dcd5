#pragma once
// The inspector's thin-track slider: a 1-point bar (its part left of the
// value in the accent colour when asked) and a 13-point knob. A change
// leaves through the value binding when there is one, else as the action to
// the target; a press tells the binding's delegate where a continuous edit
// begins and ends. A disabled slider draws at half opacity and takes no
// press: it changes nothing bound to it.

#include "platform/ui/KesPlatformSlider.h"

#include "platform/bindings/KesKeyValueBinding.h"

class KesSlider : public KesPlatformSlider, public KesBindable {
public:
    explicit KesSlider(QWidget *parent = nullptr);
    ~KesSlider() override;

    // The inspector slider's sizes; the colour sliders override them and the rectangles.
    virtual double trackHeight() const { return 1; }
    virtual double knobSize() const { return 13; }

    bool enableTwoColorBar() const { return m_enableTwoColorBar; }
    void setEnableTwoColorBar(bool on);
    bool isTracking() const { return m_isTracking; }

    virtual cg::Rect barRect() const;
    virtual cg::Rect trackRect() const { return barRect(); }
    virtual cg::Rect knobRect() const;
    // The value under a point of the view, clamped to the range.
    double valueForMouseTrackPosition(cg::Point point) const;
    // Makes the value the slider's own and reports it (binding, else action).
    virtual void propagateValue(double value);
    void notifyTarget();

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    virtual void drawBarInside(cg::Context &context, const cg::Rect &rect);
    virtual void drawKnobInRect(cg::Context &context, const cg::Rect &rect);

private:
    bool m_enableTwoColorBar = false;
    bool m_isTracking = false;
};
