/*
 * Reads a gradient's stops and end points and turns them into one of three model paints, chosen by
 * the gradient type. The linear and radial cases use the stops as they are; the angular case goes
 * through getRotatedColors, which moves them a quarter turn and adds the two closing entries. Null
 * passes upward when there are no stops, so the caller has to supply the default paint.
 */
#include "sketch/SketchGradient.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchGradientStop.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

#include "foundation/KesGeometry2D.h"
#include "foundation/KesMath.h"
#include "styles/KesPaintGradient.h"
#include "values/KesNumber.h"

#include <cmath>

SketchGradientPtr SketchGradient::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchGradient"), importer, error);
    auto gradient = std::make_shared<SketchGradient>();
    r.readClass(QStringLiteral("gradient"));
    r.readDouble(QStringLiteral("elipseLength"), &gradient->elipseLength);
    r.readPoint(QStringLiteral("from"), &gradient->from);
    r.readInteger(QStringLiteral("gradientType"), &gradient->gradientType);
    r.readRecords(QStringLiteral("stops"), &gradient->stops);
    r.readPoint(QStringLiteral("to"), &gradient->to);
    if (!r.ok()) return nullptr;
    r.finish();
    return gradient;
}

KesGradientPtr SketchGradient::KesGradient() const
{
    if (stops.empty()) return nullptr;
    KesColorArray colors;
    KesNumberArray locations;
    for (const auto &stop : stops) {
        colors.push_back(stop->color->KesColor());
        locations.push_back(KesNumber::numberWithValue(stop->position));
    }
    // The leading :: picks the model's class, because inside this class the bare name means the
    // member function.
    return ::KesGradient::gradientWithColors(colors, locations);
}

void SketchGradient::getRotatedColors(KesColorArray *colors, KesNumberArray *locations) const
{
    // Walks the stops backwards and adds a quarter turn modulo 1: stops at 0.1 and 0.9 become 0.15
    // (from 1.15) and 0.35, in that order.
    for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
        colors->push_back((*it)->color->KesColor());
        // In single precision, as the shifted positions always were.
        const float location = std::fmod(float((*it)->position) + 0.25f, 1.0f);
        locations->push_back(KesNumber::numberWithValue(location));
    }
    if (colors->empty()) return;
    const double first = locations->front()->doubleValue();
    const double last = locations->back()->doubleValue();
    // Length of the arc that runs from the last location through 1 to the first. With 0.15 and
    // 0.35 it is 1 - 0.35 + 0.15 = 0.8, and the phase is 0.15 / 0.8 = 0.1875.
    const double span = 1 - last + first;
    const double phase = first / span;
    if (!KesIsReal(phase)) return;
    // The colour at the seam, mixed from the front colour towards the back one by the phase;
    // having it at both 0 and 1 closes the circle without a jump.
    const auto wrap = std::static_pointer_cast<const ::KesColor>(colors->front()->interpolateToValue(colors->back(), phase));
    colors->insert(colors->begin(), wrap);
    locations->insert(locations->begin(), KesNumber::numberWithValue(0));
    colors->push_back(std::static_pointer_cast<const ::KesColor>(wrap->duplicate()));
    locations->push_back(KesNumber::numberWithValue(1));
}

KesGradientPtr SketchGradient::KesGradientRotatedBy90Degrees() const
{
    if (stops.empty()) return nullptr;
    KesColorArray colors;
    KesNumberArray locations;
    getRotatedColors(&colors, &locations);
    return ::KesGradient::gradientWithColors(colors, locations);
}

KesPaintPtr SketchGradient::KesPaintWithAttributePrefix(const QString &prefix, SketchImporter &importer) const
{
    const auto number = [](double v) { return KesNumber::numberWithValue(v); };
    switch (gradientType) {
    case 0: {
        const KesGradientPtr plain = KesGradient();
        if (!plain) return nullptr;
        return KesPaintGradientAxial::paintGradientAxialWithGradient(plain, number(from.x), number(from.y), number(to.x), number(to.y), prefix);
    }
    case 1: {
        // Warns only; the paint below is still made, as a circle.
        if (!KesEqual(elipseLength, 0)) importer.addWarning(QStringLiteral("Elliptic gradients are not supported"));
        const KesGradientPtr plain = KesGradient();
        if (!plain) return nullptr;
        // From (0.5, 0.5) to (0.5, 1) gives a radius of 0.5.
        const double radius = KesPoint2DDistance(KesPoint2D{from.x, from.y}, KesPoint2D{to.x, to.y});
        return KesPaintGradientRadial::paintGradientRadialWithGradient(plain, number(from.x), number(from.y), number(radius), prefix);
    }
    case 2: {
        const KesGradientPtr rotated = KesGradientRotatedBy90Degrees();
        if (!rotated) return nullptr;
        // The centre is fixed at the middle of the bounds; from and to play no part.
        return KesPaintGradientAngular::paintGradientAngularWithGradient(rotated, number(0.5), number(0.5), prefix);
    }
    default: return nullptr;
    }
}

KesPaintPtr SketchGradient::defaultKesPaintWithAttributePrefix(const QString &prefix)
{
    const KesGradientPtr gradient = ::KesGradient::gradientWithColors({::KesColor::colorWithRed(1, 1, 1, 1), ::KesColor::colorWithRed(0, 0, 0, 1)},
                                                                      std::vector<double>{0, 1});
    const auto number = [](double v) { return KesNumber::numberWithValue(v); };
    return KesPaintGradientAxial::paintGradientAxialWithGradient(gradient, number(0.5), number(0), number(0.5), number(1), prefix);
}
