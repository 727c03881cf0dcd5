/*
 * Reads the blend mode and the opacity as required keys and the identifier as an optional one, so
 * a record lacking either of the first two is refused.
 */
#include "sketch/SketchGraphicsContextSettings.h"

#include "sketch/SketchRecordReader.h"

SketchGraphicsContextSettingsPtr SketchGraphicsContextSettings::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchGraphicsContextSettings"), importer, error);
    auto settings = std::make_shared<SketchGraphicsContextSettings>();
    r.readClass(QStringLiteral("graphicsContextSettings"));
    r.readOptionalString(QStringLiteral("do_objectID"), &settings->do_objectID);
    r.readInteger(QStringLiteral("blendMode"), &settings->blendMode);
    r.readDouble(QStringLiteral("opacity"), &settings->opacity);
    // One test covers the reads above, since the reader keeps its failure state.
    if (!r.ok()) return nullptr;
    r.finish();
    return settings;
}
