/*
 * Reads a blur record and maps its type and radius to one of two model blur kinds: ordinary,
 * motion and zoom give kind 0, background gives kind 1. The importer is used just to collect
 * warnings.
 */
#include "sketch/SketchBlur.h"

#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

SketchBlurPtr SketchBlur::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchBlur"), importer, error);
    auto blur = std::make_shared<SketchBlur>();
    r.readClass(QStringLiteral("blur"));
    r.readOptionalString(QStringLiteral("do_objectID"), &blur->do_objectID);
    r.readPoint(QStringLiteral("center"), &blur->center);
    r.readBool(QStringLiteral("isEnabled"), &blur->isEnabled);
    r.readDouble(QStringLiteral("motionAngle"), &blur->motionAngle);
    r.readDouble(QStringLiteral("radius"), &blur->radius);
    r.readOptionalDouble(QStringLiteral("saturation"), &blur->saturation);
    r.readInteger(QStringLiteral("type"), &blur->type);
    if (!r.ok()) return nullptr;
    r.finish();
    return blur;
}

KesBlurPtr SketchBlur::KesBlurWithImporter(SketchImporter &importer) const
{
    // Tested before the type, so a disabled motion or zoom blur adds no warning.
    if (!isEnabled) return nullptr;
    switch (type) {
    case 0: return KesBlur::blurWithKind(0, radius);
    case 1:
        importer.addWarning(QStringLiteral("Motion blur is not supported."));
        // The radius is kept as it is and motionAngle is dropped.
        return KesBlur::blurWithKind(0, radius);
    case 2:
        importer.addWarning(QStringLiteral("Zoom blur is not supported."));
        // Scaled to the model's measure: a radius of 37 becomes 10.
        return KesBlur::blurWithKind(0, radius / 3.7);
    case 3: return KesBlur::blurWithKind(1, radius / 3.7);
    // An unknown type gives no blur and, unlike motion and zoom, no warning.
    default: return nullptr;
    }
}
