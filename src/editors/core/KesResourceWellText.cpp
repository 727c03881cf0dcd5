/*
 * Builds the texts and rectangles for a well that shows an image or a video, from the arguments
 * alone. seekLineX and scrubTime read the same pointer and video frame but clamp differently: the
 * line stays within margins of 4 points, while the time runs over the frame's full width.
 */
#include "editors/core/KesResourceWellText.h"

#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesByteCountText.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <cmath>

QString KesResourceWellText::tooltipForResource(const KesImageResourcePtr &resource)
{
    if (!resource) return noImageTooltip();
    const KesSize2D size = resource->pointSize();
    QString text = KesFormat("%@ Image\n", kes::UTIFileExtension(resource->UTI()).toUpper());
    text += KesFormat("%g\u00d7%g", size.width, size.height);
    if (resource->scale() != 1) text += KesFormat(" (@%gx)", resource->scale());
    text += QLatin1Char('\n') + KesByteCountText(resource->data().size());
    return text;
}

QString KesResourceWellText::formatLabel(const KesImageResourcePtr &resource)
{
    if (!resource) return QString();
    return KesFormat("%@ (%@)", kes::UTIFileExtension(resource->UTI()).toUpper(), KesByteCountText(resource->data().size()));
}

QString KesResourceWellText::durationLabel(double duration)
{
    if (duration < 1) return QStringLiteral("< 0s");
    // Minutes are not split into hours: 3725.4 seconds give 62:05.
    const long total = long(KesRound(duration));
    return KesFormat("%02ld:%02ld", total / 60, total % 60);
}

cg::Rect KesResourceWellText::scaledImageRect(const cg::Rect &bounds, cg::Size imageSize)
{
    const cg::Size available = {bounds.size.width - 20, bounds.size.height - 20};
    if (imageSize.width <= 0 || imageSize.height <= 0) return {{bounds.origin.x + 10, bounds.origin.y + 10}, {0, 0}};
    // The smaller ratio fits both sides, and small images are enlarged. Bounds of 120 × 120 at the
    // origin and an image of 200 × 100 give scale 0.5 and a 100 × 50 rectangle at (10, 35).
    const double scale = std::min(available.width / imageSize.width, available.height / imageSize.height);
    const cg::Size size = {imageSize.width * scale, imageSize.height * scale};
    return {{bounds.origin.x + (available.width - size.width) / 2 + 10, bounds.origin.y + (available.height - size.height) / 2 + 10}, size};
}

cg::Rect KesResourceWellText::promptRect(const cg::Rect &bounds)
{
    cg::Rect r = bounds.insetBy(10, 20);
    // Moves the whole vertical inset to the low-y side: bounds 100 high from 0 give y 40 and
    // height 60, flush with the far edge.
    r.origin.y += 20;
    return r;
}

double KesResourceWellText::seekLineX(double pointerX, const cg::Rect &videoFrame)
{
    const double minX = videoFrame.origin.x + 4;
    // A frame 100 wide from 0 lets the line run from 4 to 95.
    const double maxX = minX + (videoFrame.size.width - 8) - 1;
    return std::trunc(KesClampTo(pointerX, minX, maxX));
}

double KesResourceWellText::scrubTime(double pointerX, const cg::Rect &videoFrame, double duration)
{
    // A frame without width gives time 0 instead of dividing by zero.
    const double fraction = videoFrame.size.width > 0 ? KesClampTo((pointerX - videoFrame.origin.x) / videoFrame.size.width, 0, 1) : 0;
    return duration * fraction;
}
