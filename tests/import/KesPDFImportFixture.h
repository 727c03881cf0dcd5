/*
 * Builders and readers for the two ends of a PDF conversion: paints, paths, groups and text go in
 * as VVPDF layers, and plain numbers come out of the geometry that the importer builds. The
 * builders nest, a paint going into a path layer and path layers into a group, and they share no
 * state between calls. The readers cast the geometry or its axis layouts to the class they need,
 * then evaluate the value providers with no context. A reader that meets another class answers
 * NAN, which matches no expected number.
 */
#pragma once
// PDF layer trees built by hand for the importer's suites, and readers of
// what the model layers hold: positions and sizes of leading layouts, the
// rotation, fills, strokes and custom attributes.

#include "import/KesPDFImporter.h"

#include "KesTestShapePaths.h"
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryTransformable.h"
#include "platform/color/CGColorSpace.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"
#include "platform/core/NSScalars.h"
#include "platform/text/NSAttributedString.h"
#include "platform/text/CTFont.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

// A missing provider reads as NAN instead of being dereferenced. NAN is unequal to every number,
// so an EXPECT_EQ or EXPECT_NEAR on it fails.
inline double pdfValue(const KesValueProviderPtr &provider) { return provider ? provider->doubleValueInContext(nullptr) : NAN; }

inline KesAxisSizableLayout_AnchoredLeadingPtr pdfLayout(const KesGeometryPtr &geometry, KesAxis axis)
{
    // The cast gives null for a layout of another class, such as a point layout, so callers test
    // the result before reading it.
    return std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(geometry->axisLayoutForAxis(axis));
}

// The leading position (the anchor point's place) along both axes, of a sizable or a point layout.
inline cg::Point pdfPositionOf(const KesGeometryPtr &geometry)
{
    const auto axis = [&](KesAxis a) {
        const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(a);
        if (auto l = std::dynamic_pointer_cast<const KesAxisSizableLayout_AnchoredLeading>(layout)) return pdfValue(l->leadingPosition());
        if (auto l = std::dynamic_pointer_cast<const KesAxisPointLayout_AnchoredLeading>(layout)) return pdfValue(l->leadingPosition());
        // ADD_FAILURE records the failure and goes on; FAIL() would not compile here, because it
        // returns without a value and the lambda must return a double.
        ADD_FAILURE() << "not a leading layout";
        return double(NAN);
    };
    return {axis(KesAxis_X), axis(KesAxis_Y)};
}

inline cg::Point pdfAnchorOf(const KesGeometryPtr &geometry)
{
    const auto x = pdfLayout(geometry, KesAxis_X), y = pdfLayout(geometry, KesAxis_Y);
    return x && y ? cg::Point(pdfValue(x->anchor()), pdfValue(y->anchor())) : cg::Point(NAN, NAN);
}

inline cg::Size pdfSizeOf(const KesGeometryPtr &geometry)
{
    const auto x = pdfLayout(geometry, KesAxis_X), y = pdfLayout(geometry, KesAxis_Y);
    // Both axes must be sizable: a point layout on either one makes the whole size NAN.
    return x && y ? cg::Size(pdfValue(x->dimension()), pdfValue(y->dimension())) : cg::Size(NAN, NAN);
}

inline double pdfRotationZOf(const KesGeometryPtr &geometry)
{
    const auto transformable = std::dynamic_pointer_cast<const KesGeometryTransformable>(geometry);
    return transformable ? pdfValue(transformable->rotationZ()) : NAN;
}

inline double pdfScaleOf(const KesGeometryPtr &geometry)
{
    const auto transformable = std::dynamic_pointer_cast<const KesGeometryTransformable>(geometry);
    return transformable ? pdfValue(transformable->scale()) : NAN;
}

inline cg::Color pdfRGB(double r, double g, double b)
{
    return *cg::ColorSpaceColorWithComponents(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::SRGB), {r, g, b});
}

inline VVPDFPaintPtr pdfSolidPaint(double r, double g, double b)
{
    VVPDFPaintPtr paint = VVPDFPaint::paint();
    paint->setColorSpace(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::SRGB));
    paint->setSolidColor(pdfRGB(r, g, b));
    return paint;
}

// A two-stop gradient, axial between the points, or radial from the start circle to the end circle.
inline VVPDFPaintPtr pdfGradientPaint(cg::Point start, cg::Point end, double startRadius = NAN, double endRadius = NAN)
{
    VVPDFPaintPtr paint = VVPDFPaint::paint();
    paint->setColorSpace(cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::SRGB));
    paint->setGradient(cg::GradientFromColorToColor(pdfRGB(1, 0, 0), pdfRGB(0, 0, 1)));
    paint->gradientStart()->setPoint(start);
    // With the default arguments both radii stay NAN, which is the axial case.
    paint->gradientStart()->setRadius(startRadius);
    paint->gradientEnd()->setPoint(end);
    paint->gradientEnd()->setRadius(endRadius);
    return paint;
}

inline VVPDFBezierLayerPtr pdfPathLayer(const ns::BezierPathPtr &path, VVPDFPaintPtr fill = pdfSolidPaint(1, 0, 0))
{
    VVPDFBezierLayerPtr layer = VVPDFBezierLayer::layer();
    layer->setPath(path);
    layer->setFill(std::move(fill));
    return layer;
}

inline VVPDFBezierLayerPtr pdfRectLayer(const cg::Rect &r, VVPDFPaintPtr fill = pdfSolidPaint(1, 0, 0))
{
    // The corner helper takes a centre and a size, so the rectangle is handed over by its middle:
    // origin (10, 20) and size 100 × 50 become centre (60, 45).
    return pdfPathLayer(kes_test::polygonPath(kes_test::rectangleCorners({r.midX(), r.midY()}, r.size.width, r.size.height)), std::move(fill));
}

inline VVPDFGroupLayerPtr pdfGroup(std::vector<VVPDFLayerPtr> sublayers, VVPDFLayerPtr clip = nullptr)
{
    VVPDFGroupLayerPtr group = VVPDFGroupLayer::layer();
    group->setSublayers(std::move(sublayers));
    if (clip) group->setClip(std::move(clip));
    return group;
}

// Page coordinates grow upwards and model coordinates downwards, so the suites expect a page y to
// come back as 792 - y; changing this height changes those expected positions.
inline const cg::Rect kPDFLetterPage(0, 0, 612, 792);

// A short line of text at (72, 72) in Inter.
inline VVPDFTextLayerPtr kesPDFTextLayerFixture()
{
    VVPDFTextLayerPtr layer = VVPDFTextLayer::layer();
    layer->setText(std::make_shared<const ns::AttributedString>(QStringLiteral("Label"),
                                                               ns::TextAttributes{.font = ct::Font::create(QStringLiteral("Inter-Regular"), 12)}));
    layer->setTransform(cg::AffineTransform::makeTranslation(72, 72));
    return layer;
}
