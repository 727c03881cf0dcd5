/*
 * Reads one override permission of a symbol master through a record reader and gives it out as a
 * read-only record, or null if a read failed.
 */
#include "sketch/SketchOverrideProperty.h"

#include "sketch/SketchRecordReader.h"

std::shared_ptr<const SketchOverrideProperty> SketchOverrideProperty::newWithJSON(const KesObjectPtr &json, SketchImporter &importer,
                                                                                  SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchOverrideProperty"), importer, error);
    auto record = std::make_shared<SketchOverrideProperty>();
    r.readClass(QStringLiteral("MSImmutableOverrideProperty"));
    r.readBool(QStringLiteral("canOverride"), &record->canOverride);
    r.readString(QStringLiteral("overrideName"), &record->overrideName);
    // The reads above are not tested singly, so this check keeps a partly filled record from
    // getting out; finish() is called only for a good one.
    if (!r.ok()) return nullptr;
    r.finish();
    return record;
}
