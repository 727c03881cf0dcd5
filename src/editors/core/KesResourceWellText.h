#pragma once
// The texts and the geometry of the image well and the movie preview,
// without a widget: the well's tool tip ("PNG Image\n", "100×50", " (@2x)"
// when the scale is not 1, a line break and the byte size), the movie's
// format label ("MP4 (1.2 MB)") and duration label ("< 0s" under a second,
// else whole minutes and the seconds rounded half up as "%02ld:%02ld",
// minutes unlimited), where a shown image fits (aspect kept, enlarged or
// reduced into the bounds less 10 points on every side), where the prompt
// goes (the bounds inset 10 across and 20 up and down, moved 20 down), and
// the seek line's place (bounds (0, 0, 1, h − 6) at (x, 3), x the pointer's
// clamped to 4 … w − 5 and cut toward zero).

#include "values/KesImageResource.h"

#include "platform/geometry/CGGeometry.h"

class KesResourceWellText {
public:
    static QString tooltipForResource(const KesImageResourcePtr &resource);
    static QString noImageTooltip() { return QStringLiteral("No Image. Open or drop image file here."); }
    static QString imagePrompt() { return QStringLiteral("Drop Image File Here\n(or Double-Click to Open)"); }
    static QString moviePrompt() { return QStringLiteral("Drop Movie File Here\n(or Double-Click to Open)"); }

    static QString formatLabel(const KesImageResourcePtr &resource);
    static QString durationLabel(double duration);

    // In the view's own coordinates (any orientation: both insets are symmetric but the prompt's move).
    static cg::Rect scaledImageRect(const cg::Rect &bounds, cg::Size imageSize);
    // With y down: moved 20 points toward the bottom.
    static cg::Rect promptRect(const cg::Rect &bounds);
    static cg::Rect seekLineBounds(const cg::Rect &bounds) { return {{0, 0}, {1, bounds.size.height - 6}}; }
    static double seekLineX(double pointerX, const cg::Rect &videoFrame);
    // The scrub time for a pointer x: duration × the clamped fraction across the frame.
    static double scrubTime(double pointerX, const cg::Rect &videoFrame, double duration);
};
