#pragma once
// The inspector's segmented control: a 20-point strip of dark segments on a
// translucent rounded background, each showing its centred image or title,
// the selected one in the accent colour, with 1-point separators between the
// segments when there are three or more. Every segment box is its width + 2;
// the control draws everything itself, and the platform keeps the widths,
// labels, images, selection and tracking (a press lands on the box drawn
// under it). Flipped: y runs down from the top.

#include "platform/ui/KesPlatformSegmentedControl.h"

#include <vector>

class KesSegmentedControl : public KesPlatformSegmentedControl {
public:
    explicit KesSegmentedControl(QWidget *parent = nullptr);
    ~KesSegmentedControl() override;

    bool isFlipped() const override { return true; }
    // The view's bounds with the height 20, whatever the frame's.
    cg::Rect bounds() const;

    // The platform's width + 2.
    double widthOfBoundingBoxForSegment(long segment) const;
    // The segment's box in the frame: after the boxes before it, the frame's height.
    cg::Rect frameForSegment(long segment, const cg::Rect &frame) const;
    // Each entry at an index below the segment count that holds an image
    // becomes that segment's image, as a template, drawn at its own size
    // (scaling none); empty entries (what is no image) and entries past the
    // segments are skipped.
    void setImageForSegmentsWithImages(const std::vector<ns::ImagePtr> &images);

    // The drawing steps (see the file comment); a title answers whether the segment had a label.
    void drawSegment(cg::Context &context, long segment, const cg::Rect &frame);
    void drawInteriorForSegment(cg::Context &context, long segment, const cg::Rect &frame);
    bool drawTitleForSegment(cg::Context &context, long segment, const cg::Rect &frame);

    long segmentAtPoint(cg::Point point) const override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
