/*
 * Turns the JSON record of a paragraph style into a SketchParagraphStyle through one
 * SketchRecordReader. The reads run without checks in between, since the reader ignores them after
 * a first failure, and a single ok() test then decides between the style and nullptr.
 */
#include "sketch/SketchParagraphStyle.h"

#include "sketch/SketchRecordReader.h"

SketchParagraphStylePtr SketchParagraphStyle::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchParagraphStyle"), importer, error);
    auto style = std::make_shared<SketchParagraphStyle>();
    r.readClass(QStringLiteral("paragraphStyle"));
    r.readOptionalInteger(QStringLiteral("alignment"), &style->alignment);
    r.readOptionalBool(QStringLiteral("allowsDefaultTighteningForTruncation"), &style->allowsDefaultTighteningForTruncation);
    r.readOptionalDouble(QStringLiteral("minimumLineHeight"), &style->minimumLineHeight);
    r.readOptionalDouble(QStringLiteral("maximumLineHeight"), &style->maximumLineHeight);
    r.readOptionalDouble(QStringLiteral("paragraphSpacing"), &style->paragraphSpacing);
    // Consumed without being stored, so that finish() does not warn about it.
    r.readOptionalIgnored(QStringLiteral("tabStops"));
    if (!r.ok()) return nullptr;
    r.finish();
    return style;
}
