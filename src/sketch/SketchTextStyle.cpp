/*
 * Builds a text style from its record; the identifier is optional, while the alignment and
 * attributes are read as required, and the text conversion dereferences the attributes without a
 * null check. A failed read returns null.
 */
#include "sketch/SketchTextStyle.h"

#include "sketch/SketchEncodedAttributes.h"
#include "sketch/SketchRecordReader.h"

SketchTextStylePtr SketchTextStyle::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchTextStyle"), importer, error);
    auto style = std::make_shared<SketchTextStyle>();
    r.readClass(QStringLiteral("textStyle"));
    r.readOptionalString(QStringLiteral("do_objectID"), &style->do_objectID);
    r.readInteger(QStringLiteral("verticalAlignment"), &style->verticalAlignment);
    r.readRecord(QStringLiteral("encodedAttributes"), &style->encodedAttributes);
    if (!r.ok()) return nullptr;
    r.finish();
    return style;
}
