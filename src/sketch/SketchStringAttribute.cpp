/*
 * Builds one attribute run from its record, checking the reader once after all the fields instead
 * of after each.
 */
#include "sketch/SketchStringAttribute.h"

#include "sketch/SketchEncodedAttributes.h"
#include "sketch/SketchRecordReader.h"

SketchStringAttributePtr SketchStringAttribute::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchStringAttribute"), importer, error);
    auto attribute = std::make_shared<SketchStringAttribute>();
    r.readClass(QStringLiteral("stringAttribute"));
    r.readRecord(QStringLiteral("attributes"), &attribute->attributes);
    r.readInteger(QStringLiteral("length"), &attribute->length);
    r.readInteger(QStringLiteral("location"), &attribute->location);
    // Returning here drops the partly filled run, so a caller gets either a complete one or null.
    if (!r.ok()) return nullptr;
    r.finish();
    return attribute;
}
