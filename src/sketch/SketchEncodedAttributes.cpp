/*
 * Parses the attributes of a piece of text into one object, leaving the nested colour, font and
 * paragraph style to their own parsers. Only the font is read as required, so code using the
 * result must expect a null colour or paragraph style.
 */
#include "sketch/SketchEncodedAttributes.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchFontDescriptor.h"
#include "sketch/SketchParagraphStyle.h"
#include "sketch/SketchRecordReader.h"

SketchEncodedAttributesPtr SketchEncodedAttributes::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    // This reader is given the InColon wording, and no class check follows, because the record
    // carries no class key to compare with.
    SketchRecordReader r(json, QStringLiteral("SketchEncodedAttributes"), importer, error, SketchRecordReader::Wording::InColon);
    auto attributes = std::make_shared<SketchEncodedAttributes>();
    r.readOptionalRecord(QStringLiteral("MSAttributedStringColorAttribute"), &attributes->MSAttributedStringColorAttribute);
    r.readRecord(QStringLiteral("MSAttributedStringFontAttribute"), &attributes->MSAttributedStringFontAttribute);
    r.readOptionalInteger(QStringLiteral("MSAttributedStringTextTransformAttribute"), &attributes->MSAttributedStringTextTransformAttribute);
    r.readOptionalDouble(QStringLiteral("kerning"), &attributes->kerning);
    r.readOptionalRecord(QStringLiteral("paragraphStyle"), &attributes->paragraphStyle);
    r.readOptionalBool(QStringLiteral("strikethroughStyle"), &attributes->strikethroughStyle);
    r.readOptionalBool(QStringLiteral("underlineStyle"), &attributes->underlineStyle);
    r.readOptionalInteger(QStringLiteral("textStyleVerticalAlignmentKey"), &attributes->textStyleVerticalAlignmentKey);
    if (!r.ok()) return nullptr;
    r.finish();
    return attributes;
}
