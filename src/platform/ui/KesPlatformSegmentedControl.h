#pragma once
// The platform's segmented control: a row of segments, each with a width, a
// label, an image and the image's scaling, and the selection in one of three
// tracking modes. Select-one keeps one selected segment, select-any lets a
// click switch each segment on and off, momentary selects nothing for good:
// `selectedSegment` is the segment clicked last. A press highlights the
// control while the pointer is inside it, through the drag loop; the segment
// under the release is chosen and the action goes to the target. A release
// outside every segment changes and sends nothing. The segments lie side by
// side from x 0 by their widths, unless a subclass lays them out itself
// (`segmentAtPoint`).

#include "platform/graphics/NSImage.h"
#include "platform/ui/KesPlatformControl.h"

#include <vector>

// The platform's tracking modes, by its numbers.
enum class KesSegmentSwitchTracking : int { SelectOne = 0, SelectAny = 1, Momentary = 2 };

// The platform's image scalings, by its numbers.
enum class KesImageScaling : int { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

class KesPlatformSegmentedControl : public KesPlatformControl {
public:
    explicit KesPlatformSegmentedControl(QWidget *parent = nullptr);
    ~KesPlatformSegmentedControl() override;

    long segmentCount() const { return long(m_segments.size()); }
    // New segments have width 0, no label or image, proportionally-down
    // scaling and no selection; removed ones take their selection with them.
    void setSegmentCount(long count);

    // An index outside the segments reads 0, nil or "no" and sets nothing.
    double widthForSegment(long segment) const;
    void setWidth(double width, long segment);
    QString labelForSegment(long segment) const;
    void setLabel(const QString &label, long segment);
    ns::ImagePtr imageForSegment(long segment) const;
    void setImage(ns::ImagePtr image, long segment);
    KesImageScaling imageScalingForSegment(long segment) const;
    void setImageScaling(KesImageScaling scaling, long segment);

    bool isSelectedForSegment(long segment) const;
    // In select-one mode selecting a segment deselects the others.
    void setSelected(bool selected, long segment);
    // The selected segment (select-one), the one last selected (select-any)
    // or the one clicked last (momentary); −1 for none.
    long selectedSegment() const { return m_selectedSegment; }
    // Selects the segment (select-one and select-any; −1 deselects all), or
    // only records it (momentary).
    void setSelectedSegment(long segment);

    KesSegmentSwitchTracking trackingMode() const { return m_tracking; }
    void setTrackingMode(KesSegmentSwitchTracking mode) { m_tracking = mode; }

    // The segment under the point of the view, −1 for none.
    virtual long segmentAtPoint(cg::Point point) const;

    // The platform's tracking of a press (see the file comment).
    void mouseDown(const KesPlatformEvent &event) override;

private:
    struct Segment {
        double width = 0;
        QString label;
        ns::ImagePtr image;
        KesImageScaling scaling = KesImageScaling::ProportionallyDown;
        bool selected = false;
    };
    bool isSegment(long segment) const { return segment >= 0 && segment < segmentCount(); }
    std::vector<Segment> m_segments;
    long m_selectedSegment = -1;
    KesSegmentSwitchTracking m_tracking = KesSegmentSwitchTracking::SelectOne;
};
