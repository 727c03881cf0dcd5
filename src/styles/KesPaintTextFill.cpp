// Paint colours for filling text: the colour paint answers its colour, the
// other paints a picture of themselves at the size of the text's bounds
// (values/KesTextFill.h), tiled from the bounds' origin.

#include "styles/KesPaint.h"

#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesTextFillColor.h"

#include "platform/core/KesAssert.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesTextFill.h"
#include "values/KesVideoTiming.h"

namespace {

KesTextFillColor pattern(const cg::ImagePtr &picture, const cg::Rect &bounds)
{
    KesTextFillColor result;
    result.pattern = picture ? picture : KesTextFillPictureOfImage(nullptr, KesPaintFitMode_AspectFit, bounds);
    result.tile = bounds;
    return result;
}

KesRelativePoint relative(const KesValueProviderPtr &x, const KesValueProviderPtr &y, const KesEvaluationContext *context)
{
    return KesRelativePointMake(KesPaintGradient::evaluate(x, context), KesPaintGradient::evaluate(y, context));
}

// The picture a movie shows before it plays: the decoded first frame when
// the resource holds one, else the frame read from the movie's bytes.
cg::ImagePtr firstFrame(const KesImage *movie)
{
    if (!movie || movie->resources().empty()) return nullptr;
    const KesImageResourcePtr &resource = movie->resources().front();
    if (resource->CGImage()) return resource->CGImage();
    return KesVideoFirstFrameForTextFill(resource->data());
}

} // namespace

KesTextFillColor KesPaint::colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    if (const auto *paint = dynamic_cast<const KesPaintColor *>(this)) {
        KesTextFillColor result;
        const KesColorPtr color = kes_styles::valueOf<KesColor>(paint->color(), context);
        result.color = (color ? color : KesColor::black())->CGColor();
        return result;
    }
    if (const auto *paint = dynamic_cast<const KesPaintGradient *>(this)) {
        const KesGradientPtr gradient = kes_styles::valueOf<KesGradient>(paint->gradient(), context);
        if (!gradient) return pattern(nullptr, bounds);
        if (const auto *axial = dynamic_cast<const KesPaintGradientAxial *>(paint))
            return pattern(KesTextFillPictureOfAxialGradient(*gradient, relative(axial->startPointX(), axial->startPointY(), context),
                                                             relative(axial->endPointX(), axial->endPointY(), context), bounds),
                           bounds);
        if (const auto *radial = dynamic_cast<const KesPaintGradientRadial *>(paint))
            return pattern(KesTextFillPictureOfRadialGradient(*gradient, relative(radial->centerPointX(), radial->centerPointY(), context),
                                                              KesPaintGradient::evaluate(radial->radius(), context), bounds),
                           bounds);
        if (const auto *angular = dynamic_cast<const KesPaintGradientAngular *>(paint))
            return pattern(
                KesTextFillPictureOfAngularGradient(*gradient, relative(angular->centerPointX(), angular->centerPointY(), context), bounds), bounds);
    }
    if (const auto *paint = dynamic_cast<const KesPaintImage *>(this)) {
        const KesImagePtr image = kes_styles::valueOf<KesImage>(paint->image(), context);
        const cg::ImagePtr picture = image && !image->resources().empty() ? image->resources().front()->CGImage() : nullptr;
        return pattern(KesTextFillPictureOfImage(picture, paint->mode(), bounds), bounds);
    }
    if (const auto *paint = dynamic_cast<const KesPaintVideo *>(this)) {
        // A movie has no single colour; the text shows its first frame, placed like the movie.
        const KesImagePtr movie = kes_styles::valueOf<KesImage>(paint->video(), context);
        return pattern(KesTextFillPictureOfImage(firstFrame(movie.get()), paint->mode(), bounds), bounds);
    }
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("colorForFillingTextWithBounds:context:"), className(), QString());
    return {};
}
