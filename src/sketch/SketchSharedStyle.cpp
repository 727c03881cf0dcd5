/*
 * Reads one shared style record. The reads are not tested one by one; a failure among them makes
 * the result null at the end, and finish() runs on success only.
 */
#include "sketch/SketchSharedStyle.h"

#include "sketch/SketchRecordReader.h"
#include "sketch/SketchStyle.h"

SketchSharedStylePtr SketchSharedStyle::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchSharedStyle"), importer, error);
    auto style = std::make_shared<SketchSharedStyle>();
    r.readClass(QStringLiteral("sharedStyle"));
    r.readString(QStringLiteral("do_objectID"), &style->do_objectID);
    r.readString(QStringLiteral("name"), &style->name);
    r.readRecord(QStringLiteral("value"), &style->value);
    if (!r.ok()) return nullptr;
    r.finish();
    return style;
}
