// Paint colours for filling text, each paint kind answering for itself: the
// colour paint answers its colour, the other paints a picture of themselves
// at the size of the text's bounds (values/KesTextFill.h), tiled from the
// bounds' origin.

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

// Wraps a picture as a tiled fill. A null picture is replaced by the one KesTextFillPictureOfImage
// makes for no image, the same route an image paint without resources takes. The tile equals the
// bounds, so one copy covers the text.
KesTextFillColor pattern(const cg::ImagePtr &picture, const cg::Rect &bounds)
{
    KesTextFillColor result;
    result.pattern = picture ? picture : KesTextFillPictureOfImage(nullptr, KesPaintFitMode_AspectFit, bounds);
    result.tile = bounds;
    return result;
}

// Evaluates both coordinates in the same context. The result stays relative; the picture functions
// receive the bounds as well and do the placing.
KesRelativePoint relative(const KesValueProviderPtr &x, const KesValueProviderPtr &y, const KesEvaluationContext *context)
{
    return KesRelativePointMake(KesPaintGradient::evaluate(x, context), KesPaintGradient::evaluate(y, context));
}

// The picture a movie shows before it plays: the decoded first frame when
// the resource holds one, else the frame read from the movie's bytes.
cg::ImagePtr firstFrame(const KesImage *movie)
{
    // The empty test must precede front(), which is undefined on an empty list. The null result is
    // passed on as a missing picture.
    if (!movie || movie->resources().empty()) return nullptr;
    const KesImageResourcePtr &resource = movie->resources().front();
    if (resource->CGImage()) return resource->CGImage();
    return KesVideoFirstFrameForTextFill(resource->data());
}

} // namespace

KesTextFillColor KesPaint::colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    (void)bounds;
    (void)context;
    // Reached only when a paint kind lacks its own override; the empty result below merely
    // completes the function.
    KES_FAIL("Abstract method %@ in class %@. %@", QStringLiteral("colorForFillingTextWithBounds:context:"), className(), QString());
    return {};
}

KesTextFillColor KesPaintColor::colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    (void)bounds;
    KesTextFillColor result;
    // A colour that does not evaluate falls back to black. Only the colour member is set here,
    // while the other paints set pattern and tile.
    const KesColorPtr value = kes_styles::valueOf<KesColor>(color(), context);
    result.color = (value ? value : KesColor::black())->CGColor();
    return result;
}

KesTextFillColor KesPaintGradient::colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    // The gradient is evaluated once here and the concrete kind then draws it in
    // textFillOfGradient. Handling null first lets those overrides take a reference.
    const KesGradientPtr value = kes_styles::valueOf<KesGradient>(gradient(), context);
    if (!value) return pattern(nullptr, bounds);
    return textFillOfGradient(*value, bounds, context);
}

KesTextFillColor KesPaintGradientAxial::textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    return pattern(KesTextFillPictureOfAxialGradient(gradient, relative(startPointX(), startPointY(), context), relative(endPointX(), endPointY(), context),
                                                     bounds),
                   bounds);
}

KesTextFillColor KesPaintGradientRadial::textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    // The radius is passed as a plain evaluated number, unlike the centre, which is a relative
    // point.
    return pattern(KesTextFillPictureOfRadialGradient(gradient, relative(centerPointX(), centerPointY(), context), evaluate(radius(), context), bounds),
                   bounds);
}

KesTextFillColor KesPaintGradientAngular::textFillOfGradient(const KesGradient &gradient, const cg::Rect &bounds,
                                                              const KesEvaluationContext *context) const
{
    return pattern(KesTextFillPictureOfAngularGradient(gradient, relative(centerPointX(), centerPointY(), context), bounds), bounds);
}

KesTextFillColor KesPaintImage::colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    const KesImagePtr value = kes_styles::valueOf<KesImage>(image(), context);
    // Only the first resource supplies the picture. An image that is missing or has no resources
    // gives null, which still goes through the fit-mode function.
    const cg::ImagePtr picture = value && !value->resources().empty() ? value->resources().front()->CGImage() : nullptr;
    return pattern(KesTextFillPictureOfImage(picture, mode(), bounds), bounds);
}

KesTextFillColor KesPaintVideo::colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const
{
    // The local pointer keeps the movie alive while firstFrame works on the raw pointer. Text is
    // thus filled with a still frame, placed by the paint's fit mode.
    const KesImagePtr movie = kes_styles::valueOf<KesImage>(video(), context);
    return pattern(KesTextFillPictureOfImage(firstFrame(movie.get()), mode(), bounds), bounds);
}
