#pragma once
// The attributes of a Sketch text run or text style: colour, font, case
// transform, kerning, paragraph settings and decorations. The record has no
// "_class" key of its own: one found there is an unread key.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchEncodedAttributes {
public:
    static SketchEncodedAttributesPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchColorPtr MSAttributedStringColorAttribute;
    SketchFontDescriptorPtr MSAttributedStringFontAttribute;
    std::int64_t MSAttributedStringTextTransformAttribute = 0; // 0 none, 1 upper case, 2 lower case
    double kerning = 0;
    SketchParagraphStylePtr paragraphStyle;
    bool strikethroughStyle = false;
    bool underlineStyle = false;
    std::int64_t textStyleVerticalAlignmentKey = 0;
};
