/*
 * Reads one pair of colour and position; SketchGradient dereferences the colour without a test, so
 * a stop is returned only when its reads succeeded.
 */
#include "sketch/SketchGradientStop.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchRecordReader.h"

SketchGradientStopPtr SketchGradientStop::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchGradientStop"), importer, error);
    auto stop = std::make_shared<SketchGradientStop>();
    r.readClass(QStringLiteral("gradientStop"));
    r.readRecord(QStringLiteral("color"), &stop->color);
    r.readDouble(QStringLiteral("position"), &stop->position);
    if (!r.ok()) return nullptr;
    r.finish();
    return stop;
}
