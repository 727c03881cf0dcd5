/*
 * Turns a pointer position into a value: a press or drag goes through trackedValueForPoint into
 * setDoubleValue, which clamps and marks for display. The range setters send the current value
 * through the same clamp, so it stays inside the new range.
 */
#include "platform/ui/KesPlatformSlider.h"

#include "platform/ui/NSEvent+KestorAdditions.h"

#include <algorithm>

KesPlatformSlider::KesPlatformSlider(QWidget *parent) : KesPlatformControl(parent) {}

KesPlatformSlider::~KesPlatformSlider() = default;

void KesPlatformSlider::setDoubleValue(double value)
{
    // Ordering the bounds keeps std::clamp's rule that the low one not exceed the high one, even
    // while the minimum is set above the maximum.
    m_value = std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
    setNeedsDisplay();
}

void KesPlatformSlider::setMinValue(double value)
{
    m_minValue = value;
    setDoubleValue(m_value);
}

void KesPlatformSlider::setMaxValue(double value)
{
    m_maxValue = value;
    setDoubleValue(m_value);
}

double KesPlatformSlider::tickMarkValueAtIndex(int index) const
{
    if (m_tickMarks < 2) return m_minValue;
    return m_minValue + index * (m_maxValue - m_minValue) / (m_tickMarks - 1);
}

double KesPlatformSlider::trackedValueForPoint(cg::Point point) const
{
    const double travel = width() - knobThickness();
    // With a width of 121 and a knob of 21, travel is 100, so x = 60.5 gives t = 0.5.
    const double t = travel > 0 ? std::clamp((point.x - knobThickness() / 2) / travel, 0.0, 1.0) : 0;
    return m_minValue + t * (m_maxValue - m_minValue);
}

void KesPlatformSlider::mouseDown(const KesPlatformEvent &event)
{
    if (!isEnabled()) return;
    setHighlighted(true);
    const auto follow = [this](const KesPlatformEvent &tracked) {
        const double before = m_value;
        setDoubleValue(trackedValueForPoint(KesEventMouseLocationInView(tracked, this)));
        if (m_continuous && m_value != before) sendActionTo(action(), target());
    };
    follow(event);
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        follow(tracked);
        return true;
    });
    setHighlighted(false);
    sendActionTo(action(), target());
}
