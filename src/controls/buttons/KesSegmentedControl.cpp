/*
 * Paints the segmented strip and finds the segment under a point, both from the same geometry.
 * widthOfBoundingBoxForSegment gives a box's width and frameForSegment places it after the boxes
 * before it, so a change to either moves the drawing and the hit test together. drawRect lays the
 * background and goes through the segments; drawSegment fills each dark shape and any pressed
 * tint, then hands the widened shape to drawInteriorForSegment for the image and title.
 */
#include "controls/buttons/KesSegmentedControl.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "foundation/KesGeometry2D.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSImage+Bitmaps.h"
#include "platform/text/CTAttributedString.h"

#include <cmath>

namespace {

// The strip's height, whatever the frame's.
constexpr double kesSegmentedHeight = 20;

void kesSegmentedFill(cg::Context &context, const cg::Path &path, const KesArtColor &color)
{
    context.beginPath();
    context.addPath(path);
    context.setFillColor(KesLayerColor(color));
    context.fillPath();
}

// The image at a new size, drawn into it whole (a template stays a template).
ns::ImagePtr kesSegmentedResized(const ns::ImagePtr &image, cg::Size size)
{
    // The closure holds its own copy of the image pointer, since the drawing may run after this
    // function has returned.
    auto resized = ns::Image::imageWithSize(size, false, [image](cg::Context &context, const cg::Rect &rect) {
        image->drawInRect(context, rect, cg::Rect::zero(), ns::CompositingOperation::SourceOver, 1);
        return true;
    });
    return resized->imageWithTemplate(image->isTemplate());
}

} // namespace

KesSegmentedControl::KesSegmentedControl(QWidget *parent) : KesPlatformSegmentedControl(parent) {}

KesSegmentedControl::~KesSegmentedControl() = default;

cg::Rect KesSegmentedControl::bounds() const
{
    cg::Rect b = KesPlatformSegmentedControl::bounds();
    b.size.height = kesSegmentedHeight;
    return b;
}

double KesSegmentedControl::widthOfBoundingBoxForSegment(long segment) const { return widthForSegment(segment) + 2; }

cg::Rect KesSegmentedControl::frameForSegment(long segment, const cg::Rect &frame) const
{
    // With widths 40, 50 and 60 the boxes are 42, 52 and 62 wide, so segment 2 starts 42 + 52 = 94
    // points after the frame's origin.
    double x = frame.origin.x;
    for (long i = 0; i < segment; ++i) x += widthOfBoundingBoxForSegment(i);
    return cg::Rect(x, frame.origin.y, widthOfBoundingBoxForSegment(segment), frame.size.height);
}

void KesSegmentedControl::setImageForSegmentsWithImages(const std::vector<ns::ImagePtr> &images)
{
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (long(i) >= segmentCount() || !images[i]) continue;
        setImage(images[i]->imageWithTemplate(true), long(i));
        setImageScaling(KesImageScaling::None, long(i));
    }
}

long KesSegmentedControl::segmentAtPoint(cg::Point point) const
{
    // These are the 20-point bounds: in a view 28 points high, a point at y 25 lies in no segment
    // and gives -1.
    const cg::Rect b = bounds();
    for (long i = 0; i < segmentCount(); ++i)
        if (frameForSegment(i, b).contains(point)) return i;
    return -1;
}

void KesSegmentedControl::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    // The background is as wide as the boxes together, not as the view, so it ends with the last
    // segment.
    double total = 0;
    for (long i = 0; i < segmentCount(); ++i) total += widthOfBoundingBoxForSegment(i);
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    kesSegmentedFill(context, *KesArtRoundedRect(cg::Rect(b.origin.x, b.origin.y, total, b.size.height), 4),
                     *KesInspectorArtSheet::primaryColor()->withAlpha(0.5));
    for (long i = 0; i < segmentCount(); ++i) drawSegment(context, i, frameForSegment(i, b));
    context.restoreGState();
}

void KesSegmentedControl::drawSegment(cg::Context &context, long segment, const cg::Rect &frame)
{
    const long n = segmentCount();
    // Leaves 1 point of the background showing above and below the dark shape: 18 of the 20 points
    // are filled.
    cg::Rect g = frame.insetBy(0, 1);
    // Taken before g is widened, so the line stays on the box's own left edge.
    const cg::Rect separator(g.origin.x, g.origin.y, 1, g.size.height);
    // Tested before g is widened too; otherwise a press near an edge could tint the neighbouring
    // segment as well.
    const bool pressed = isHighlighted() && g.contains(mouseLocation());
    // The ends are rounded rectangles reaching past the box, so the clip
    // keeps their rounding only on the control's outer sides.
    cg::PathRef shape;
    // A first box from 0 to 42 gets a shape from 1 to 46, whose right corners begin at 43 and are
    // clipped away. A last box from 94 to 156 gets one from 91 to 155, whose left corners end at
    // 94. Each keeps 1 point of background on its outer side.
    if (segment == 0) {
        g.origin.x += 1;
        g.size.width += 3;
        shape = KesArtRoundedRect(g, 3);
    } else if (segment == n - 1) {
        g.origin.x -= 3;
        g.size.width += 2;
        shape = KesArtRoundedRect(g, 3);
    } else {
        shape = cg::Path::makeRect(g);
    }
    context.saveGState();
    context.clipToRect(frame);
    kesSegmentedFill(context, *shape, *KesArtColor::black());
    if (pressed) {
        // Saved and restored so that the 0.7 does not reach the image and title drawn next.
        context.saveGState();
        context.setAlpha(0.7);
        kesSegmentedFill(context, *shape, *KesInspectorArtSheet::primaryColor()->withAlpha(0.5));
        context.restoreGState();
    }
    drawInteriorForSegment(context, segment, g);
    context.restoreGState();
    if (segment > 0 && n >= 3) {
        context.setFillColor(KesLayerColor(*KesInspectorArtSheet::primaryColor()->withAlpha(0.5)));
        context.fillRect(separator);
    }
}

void KesSegmentedControl::drawInteriorForSegment(cg::Context &context, long segment, const cg::Rect &frame)
{
    const long n = segmentCount();
    // Momentary tracking has a single selectedSegment() to compare with; the other modes are asked
    // segment by segment, so several can be lit at once.
    const bool selected =
        trackingMode() == KesSegmentSwitchTracking::Momentary ? selectedSegment() == segment : isSelectedForSegment(segment);
    if (ns::ImagePtr image = imageForSegment(segment)) {
        cg::Size size = image->size();
        // In a shape 18 points high h is 10, so a 32 by 16 image becomes 20 by 10, and a lower
        // image is enlarged to 10. The test for a height above 0 guards the division.
        if (imageScalingForSegment(segment) == KesImageScaling::ProportionallyDown && size.height > 0) {
            const double h = std::round(frame.size.height - 8);
            size = cg::Size(size.width * h / size.height, h);
            image = kesSegmentedResized(image, size);
        }
        if (selected && image->isTemplate())
            image = ns::ImageFilledWithColor(image, KesLayerColor(*KesInspectorArtSheet::accentColor()), size);
        cg::Rect r = KesCGRectCenteredSizeInRect(size, frame);
        // Makes up for the widened shape. The first one, from 1 to 46, has its middle at 23.5;
        // moved by 2 the image centres on 21.5, the middle of the visible part from 1 to 42. The
        // last segment needs the opposite shift.
        if (segment == 0) r.origin.x -= 2;
        else if (segment == n - 1) r.origin.x += 2;
        r = r.integral();
        // The view is flipped: the picture is drawn mirrored about the middle
        // of its rectangle, so it shows upright where the rectangle lies.
        context.saveGState();
        // For a rectangle at y 5 and 10 high this maps y to 20 - y: 5 and 15 change places and the
        // rectangle falls on itself. The translation has to come before the scaling.
        context.translateCTM(0, 2 * r.origin.y + r.size.height);
        context.scaleCTM(1, -1);
        image->drawInRect(context, r, cg::Rect::zero(), ns::CompositingOperation::SourceAtop, 1.0, false);
        context.restoreGState();
    }
    const QString label = labelForSegment(segment);
    if (!label.isEmpty()) drawTitleForSegment(context, segment, frame);
}

bool KesSegmentedControl::drawTitleForSegment(cg::Context &context, long segment, const cg::Rect &frame)
{
    const QString label = labelForSegment(segment);
    // Only a null label answers false; an empty one goes on and answers true.
    // drawInteriorForSegment keeps both away.
    if (label.isNull()) return false;
    const KesArtColorPtr &color = isSelectedForSegment(segment) ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::primaryColor();
    const ct::AttributedString title(label, ct::SystemFontOfSize(ct::SystemFontSize()), color->rgba());
    cg::Rect r = KesCGRectCenteredSizeInRect(ct::AttributedStringBoundingSize(title, frame.size.width), frame);
    // The limit is in the view's coordinates, so it acts at the strip's left end: a title 45 wide
    // centred in a shape from 1 to 46 would start at 1 and is moved to 3.
    r.origin.x = std::max(r.origin.x, 3.0);
    ct::AttributedStringDrawInRect(context, title, r, isFlipped());
    return true;
}
