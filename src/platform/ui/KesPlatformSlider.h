#pragma once
// The platform's slider: a value kept between a minimum and a maximum (0 and
// 1 unless set), tick marks spread evenly over the range, and the press the
// platform tracks: the knob follows the pointer along the track, through the
// drag loop, the value set as it goes and the action sent at every change of
// a continuous slider and at the release.

#include "platform/ui/KesPlatformControl.h"

class KesPlatformSlider : public KesPlatformControl {
public:
    explicit KesPlatformSlider(QWidget *parent = nullptr);
    ~KesPlatformSlider() override;

    double doubleValue() const { return m_value; }
    float floatValue() const { return float(m_value); }
    // Clamped to the range; marks the slider for display.
    virtual void setDoubleValue(double value);
    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);

    int numberOfTickMarks() const { return m_tickMarks; }
    void setNumberOfTickMarks(int count) { m_tickMarks = count < 0 ? 0 : count; }
    // The tick mark's value: the minimum, the maximum and the evenly spaced ones between.
    double tickMarkValueAtIndex(int index) const;

    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    // The platform's track: the knob's width is left at either end, so the
    // knob's middle is at the value.
    virtual double knobThickness() const { return 21; }
    // The value under a point of the view by that track, clamped to the range.
    double trackedValueForPoint(cg::Point point) const;

    // The platform's handling of a press (see the file comment).
    void mouseDown(const KesPlatformEvent &event) override;

private:
    double m_value = 0;
    double m_minValue = 0;
    double m_maxValue = 1;
    int m_tickMarks = 0;
    bool m_continuous = true;
};
