/*
 * Keeps a row of segments with a selected flag each, plus one index of the current segment, and
 * turns a mouse press into a choice and an action. The setters check the index, change the segment
 * and ask for a redraw. Selection goes through setSelected, which keeps flags and index in step by
 * the tracking mode, except that momentary mode and clearing with -1 bypass or reset the flags. A
 * press is tracked until its last event, whose place decides the segment through the overridable
 * segmentAtPoint.
 */
#include "platform/ui/KesPlatformSegmentedControl.h"

#include "platform/ui/NSEvent+KestorAdditions.h"

KesPlatformSegmentedControl::KesPlatformSegmentedControl(QWidget *parent) : KesPlatformControl(parent) {}

KesPlatformSegmentedControl::~KesPlatformSegmentedControl() = default;

void KesPlatformSegmentedControl::setSegmentCount(long count)
{
    // Segments below the new count keep their contents; a negative count leaves none.
    m_segments.resize(std::size_t(std::max(0L, count)));
    if (m_selectedSegment >= segmentCount()) m_selectedSegment = -1;
    setNeedsDisplay();
}

double KesPlatformSegmentedControl::widthForSegment(long segment) const { return isSegment(segment) ? m_segments[std::size_t(segment)].width : 0; }

void KesPlatformSegmentedControl::setWidth(double width, long segment)
{
    if (!isSegment(segment)) return;
    m_segments[std::size_t(segment)].width = width;
    setNeedsDisplay();
}

QString KesPlatformSegmentedControl::labelForSegment(long segment) const
{
    return isSegment(segment) ? m_segments[std::size_t(segment)].label : QString();
}

void KesPlatformSegmentedControl::setLabel(const QString &label, long segment)
{
    if (!isSegment(segment)) return;
    m_segments[std::size_t(segment)].label = label;
    setNeedsDisplay();
}

ns::ImagePtr KesPlatformSegmentedControl::imageForSegment(long segment) const
{
    return isSegment(segment) ? m_segments[std::size_t(segment)].image : nullptr;
}

void KesPlatformSegmentedControl::setImage(ns::ImagePtr image, long segment)
{
    if (!isSegment(segment)) return;
    m_segments[std::size_t(segment)].image = std::move(image);
    setNeedsDisplay();
}

KesImageScaling KesPlatformSegmentedControl::imageScalingForSegment(long segment) const
{
    return isSegment(segment) ? m_segments[std::size_t(segment)].scaling : KesImageScaling::ProportionallyDown;
}

void KesPlatformSegmentedControl::setImageScaling(KesImageScaling scaling, long segment)
{
    if (!isSegment(segment)) return;
    m_segments[std::size_t(segment)].scaling = scaling;
    setNeedsDisplay();
}

bool KesPlatformSegmentedControl::isSelectedForSegment(long segment) const
{
    return isSegment(segment) && m_segments[std::size_t(segment)].selected;
}

void KesPlatformSegmentedControl::setSelected(bool selected, long segment)
{
    if (!isSegment(segment)) return;
    // Momentary mode leaves the flags alone: selecting records the index and deselecting changes
    // nothing.
    if (m_tracking == KesSegmentSwitchTracking::Momentary) {
        if (selected) m_selectedSegment = segment;
        return setNeedsDisplay();
    }
    if (selected && m_tracking == KesSegmentSwitchTracking::SelectOne)
        for (Segment &other : m_segments) other.selected = false;
    m_segments[std::size_t(segment)].selected = selected;
    if (selected) m_selectedSegment = segment;
    else if (m_selectedSegment == segment) {
        // The last selected one that is still selected, if any.
        m_selectedSegment = -1;
        // Last by position, not by time: with 0, 1 and 2 on and 1 the current one, switching 1 off
        // makes 2 current.
        for (long i = segmentCount() - 1; i >= 0; --i)
            if (m_segments[std::size_t(i)].selected) {
                m_selectedSegment = i;
                break;
            }
    }
    setNeedsDisplay();
}

void KesPlatformSegmentedControl::setSelectedSegment(long segment)
{
    if (isSegment(segment)) return setSelected(true, segment);
    // Only -1 clears the selection, in any mode; other indexes outside the segments are ignored.
    if (segment != -1) return;
    for (Segment &each : m_segments) each.selected = false;
    m_selectedSegment = -1;
    setNeedsDisplay();
}

long KesPlatformSegmentedControl::segmentAtPoint(cg::Point point) const
{
    if (point.y < 0 || point.y >= bounds().height()) return -1;
    double x = 0;
    for (long i = 0; i < segmentCount(); ++i) {
        const double w = m_segments[std::size_t(i)].width;
        // Each segment includes its left edge but not its right: with widths 30 and 40, x 30 is
        // segment 1 and x 70 is none. A segment of width 0 is never hit.
        if (point.x >= x && point.x < x + w) return i;
        x += w;
    }
    return -1;
}

void KesPlatformSegmentedControl::mouseDown(const KesPlatformEvent &event)
{
    if (!isEnabled()) return;
    setHighlighted(KesEventIsMouseInView(event, this));
    // The highlight follows the pointer in and out of the control; the event returned at the end
    // is the one the choice is made from.
    const KesPlatformEvent last = KesEventTrackMouseDragging([this](const KesPlatformEvent &tracked) {
        setHighlighted(KesEventIsMouseInView(tracked, this));
        return true;
    });
    setHighlighted(false);
    // Where the press began does not matter: pressed on segment 0 and let go on segment 2, the
    // control chooses 2.
    const long chosen = segmentAtPoint(KesEventMouseLocationInView(last, this));
    if (chosen < 0) return;
    switch (m_tracking) {
    // Clicking the segment already selected keeps it selected and still sends the action.
    case KesSegmentSwitchTracking::SelectOne: setSelectedSegment(chosen); break;
    case KesSegmentSwitchTracking::SelectAny: setSelected(!isSelectedForSegment(chosen), chosen); break;
    case KesSegmentSwitchTracking::Momentary: m_selectedSegment = chosen; break;
    }
    setNeedsDisplay();
    // Sent last, so the target reads the new selection and finds the highlight gone.
    sendActionTo(action(), target());
}
