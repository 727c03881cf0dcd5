#pragma once
// The pictures with which text is filled by a paint that is not one colour:
// the gradient or the image rendered at the size of the text's bounds, to
// be tiled as a pattern colour anchored at the bounds' origin. Bitmaps are
// KesCeil(width) × KesCeil(height) pixels, premultiplied RGBA in sRGB;
// gradients extend past both ends. The paints evaluate their fields and ask these.

#include "foundation/KesGeometry2D.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>

class KesGradient;

// The bitmap size for the bounds: the ceiling, except just above a whole number.
cg::Size KesTextFillPictureSize(cg::Rect bounds);
// Relative start and end points (relative to the bounds).
cg::ImagePtr KesTextFillPictureOfAxialGradient(const KesGradient &gradient, KesRelativePoint start, KesRelativePoint end, cg::Rect bounds);
// Relative centre; radius relative to the larger side.
cg::ImagePtr KesTextFillPictureOfRadialGradient(const KesGradient &gradient, KesRelativePoint center, double radius, cg::Rect bounds);
// Swept once around the relative centre over the whole bitmap.
cg::ImagePtr KesTextFillPictureOfAngularGradient(const KesGradient &gradient, KesRelativePoint center, cg::Rect bounds);
// The picture placed by the fit mode (Center stays Center); a transparent
// picture when there is none.
cg::ImagePtr KesTextFillPictureOfImage(const cg::ImagePtr &picture, long fitMode, cg::Rect bounds);
