#pragma once
// Small documents for the composer's suites: contexts of models, rectangles
// placed and sized, and image resources made in memory.

#include "KesContextTestModels.h"

#include "editor/KesContext.h"
#include "platform/color/CGColorSpace.h"
#include "platform/imageio/CGImage.h"
#include "values/KesImageResource.h"

namespace orvo_composer_test {

inline KesContextPtr contextOf(const KesModelPtr &model) { return KesContext::emptyContext()->replacingModel(model); }

inline KesLayerPtr box(const char *name, double x, double y, double width, double height, KesLayerArray sublayers = {})
{
    return kes_test_document::layer(KesLayerKind_Rectangle, name, {{"left", x}, {"top", y}, {"width", width}, {"height", height}},
                                    std::move(sublayers));
}

// A resource of the bytes with a point size and a duration; its picture is
// one pixel, since nothing here decodes the bytes.
inline KesImageResourcePtr resource(const QByteArray &data, double width, double height, double duration = 0)
{
    const cg::ImagePtr pixel = cg::ImageCreateWithRGBAData(QByteArray(4, '\xff'), cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB),
                                                           cg::ImageAlphaInfo::PremultipliedLast, 1, 1);
    return std::make_shared<const KesImageResource>(QStringLiteral("public.mpeg-4"), data, 1, KesSize2D{width, height}, pixel, duration);
}

} // namespace orvo_composer_test
