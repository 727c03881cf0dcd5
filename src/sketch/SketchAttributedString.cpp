/*
 * Reads a text's characters and attribute runs from one JSON record, checking the class first; a
 * failure in any of these reads discards the whole string, and the reader is finished only on
 * success.
 */
#include "sketch/SketchAttributedString.h"

#include "sketch/SketchRecordReader.h"
#include "sketch/SketchStringAttribute.h"

SketchAttributedStringPtr SketchAttributedString::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchAttributedString"), importer, error);
    auto string = std::make_shared<SketchAttributedString>();
    r.readClass(QStringLiteral("attributedString"));
    r.readRecords(QStringLiteral("attributes"), &string->attributes);
    r.readString(QStringLiteral("string"), &string->string);
    if (!r.ok()) return nullptr;
    r.finish();
    return string;
}
