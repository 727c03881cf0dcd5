/*
 * Converts a text layer into one model text and the box around it. KesLayersWithOffset settles the
 * characters, takes font, alignment and case from the text style, measures, and only then builds
 * the geometry and text for the shape layer's common conversion. The case change has to come
 * before measuring because it can alter the width. fallbackFillForOverrides picks its text style
 * through the same helper, so colour and font come from the same style. Attributes the model lacks
 * add a warning to the importer and do not stop the conversion.
 */
#include "sketch/SketchText.h"

#include "sketch/SketchAttributedString.h"
#include "sketch/SketchColor.h"
#include "sketch/SketchEncodedAttributes.h"
#include "sketch/SketchFontDescriptor.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchParagraphStyle.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"
#include "sketch/SketchTextMeasurer.h"
#include "sketch/SketchTextStyle.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "platform/core/NSScalars.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <cmath>

namespace {

// NaN fails the comparisons and so counts as not measurable, like 0 and negative sizes; exactly
// largestSize still passes.
bool measurable(double fontSize) { return fontSize > 0 && fontSize <= SketchTextMeasurer::largestSize; }

long horizontalModeForAlignment(std::int64_t alignment)
{
    // Alignment numbers without a case here, 0 among them, fall back to left.
    switch (alignment) {
    case 1: return KesTextHorizontalAlignmentMode_Right;
    case 2: return KesTextHorizontalAlignmentMode_Center;
    case 3: return KesTextHorizontalAlignmentMode_Justified;
    default: return KesTextHorizontalAlignmentMode_Left;
    }
}

} // namespace

bool SketchText::initWithJSON(SketchRecordReader &r)
{
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    r.readRect(QStringLiteral("glyphBounds"), &glyphBounds);
    r.readOptionalBool(QStringLiteral("dontSynchroniseWithSymbol"), &dontSynchroniseWithSymbol);
    r.readInteger(QStringLiteral("lineSpacingBehaviour"), &lineSpacingBehaviour);
    r.readInteger(QStringLiteral("textBehaviour"), &textBehaviour);
    r.readRecord(QStringLiteral("attributedString"), &attributedString);
    r.readBool(QStringLiteral("automaticallyDrawOnUnderlyingPath"), &automaticallyDrawOnUnderlyingPath);
    return r.ok();
}

double SketchText::horizontalCompensationScaleForAlignment(long mode)
{
    // The caller multiplies this by the width gained. Growing from 80 to 100 moves right-aligned
    // text left by 20, centred or justified text by 10 and left-aligned text by 0, which in an
    // unrotated frame keeps the right edge, the centre or the left edge in place.
    switch (mode) {
    case KesTextHorizontalAlignmentMode_Right: return 1.0;
    case KesTextHorizontalAlignmentMode_Center:
    case KesTextHorizontalAlignmentMode_Justified: return 0.5;
    default: return 0;
    }
}

SketchTextStylePtr SketchText::textStyleForOverrides(const SketchOverrides &overrides, const SketchImporter &importer) const
{
    SketchStylePtr source = effectiveStyleForOverrides(overrides, importer);
    const auto found = overrides.constFind(textStyleOverrideName());
    // An identifier the importer does not know, or a value that is not a string, leaves the
    // layer's effective style in force. Once a shared style is found it replaces that style
    // entirely: if it has no text style, the result is null and the layer's own is not tried.
    if (found != overrides.constEnd())
        if (const auto *styleID = dynamic_cast<const ns::String *>(found->get()))
            if (SketchStylePtr shared = importer.textStyleForID(styleID->text())) source = shared;
    return source ? source->textStyle : nullptr;
}

KesFillPtr SketchText::fallbackFillForOverrides(const SketchOverrides &overrides, SketchImporter &importer) const
{
    const SketchTextStylePtr textStyle = textStyleForOverrides(overrides, importer);
    // Null says there is no text style at all, which differs from a text style without a colour:
    // that one gets the default text fill.
    if (!textStyle) return nullptr;
    if (const SketchColorPtr &color = textStyle->encodedAttributes->MSAttributedStringColorAttribute)
        return KesFill::fillWithPaint(color->KesPaintColorWithAttributePrefix(QStringLiteral("fill_")), true, QStringLiteral("fill_"));
    return KesFill::defaultTextFill();
}

KesLayerArray SketchText::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                              SketchImporter &importer, SketchErrorPtr *error) const
{
    QString characters = attributedString ? attributedString->string : QString();
    const auto overridden = overrides.constFind(stringOverrideName());
    // Only a string value replaces the characters; a missing entry or another type keeps the
    // layer's own text.
    if (overridden != overrides.constEnd())
        if (const auto *string = dynamic_cast<const ns::String *>(overridden->get())) characters = string->text();
    const SketchTextStylePtr textStyle = textStyleForOverrides(overrides, importer);

    cg::Rect rect = frameRect();
    // From here on the origin of a rotated text is its centre, not its top left corner.
    if (!KesEqual(rotation, 0)) rect.origin = cg::Point(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);

    // These values stand as they are when no text style applies: Helvetica at 12, no kerning,
    // aligned left and top.
    QString fontName = QStringLiteral("Helvetica");
    double fontSize = 12, kerning = 0;
    long horizontalMode = KesTextHorizontalAlignmentMode_Left, verticalMode = KesTextVerticalAlignmentMode_Top;
    if (textStyle) {
        const SketchEncodedAttributes &attributes = *textStyle->encodedAttributes;
        // Only fixed-size text takes a vertical alignment; the other behaviours stay at the top.
        // The cast needs the model's modes for middle and bottom to have the same numbers, 1 and
        // 2, as Sketch's.
        if (textBehaviour == 2 && (textStyle->verticalAlignment == 1 || textStyle->verticalAlignment == 2)) verticalMode = long(textStyle->verticalAlignment);
        fontName = attributes.MSAttributedStringFontAttribute->name;
        fontSize = attributes.MSAttributedStringFontAttribute->size;
        kerning = attributes.kerning;
        if (const SketchParagraphStylePtr &paragraph = attributes.paragraphStyle) {
            if (!KesEqual(paragraph->paragraphSpacing, 0)) importer.addWarning(QStringLiteral("Custom paragraph spacing is not supported."));
            horizontalMode = horizontalModeForAlignment(paragraph->alignment);
            if (!KesEqual(paragraph->maximumLineHeight, 0) || !KesEqual(paragraph->minimumLineHeight, 0))
                importer.addWarning(QStringLiteral("Custom paragraph line height is not supported."));
        }
        if (attributes.strikethroughStyle) importer.addWarning(QStringLiteral("Strikethrough style is not supported."));
        if (attributes.underlineStyle) importer.addWarning(QStringLiteral("Underline style is not supported."));
        // Unicode's default case mapping, the same in every locale.
        if (attributes.MSAttributedStringTextTransformAttribute == 1) characters = characters.toUpper();
        else if (attributes.MSAttributedStringTextTransformAttribute == 2) characters = characters.toLower();
    }

    // Fixed-size text never changes its box, so the measurer is not even fetched for it.
    if (measurable(fontSize) && (textBehaviour == 0 || textBehaviour == 1)) {
        const auto measurer = importer.textMeasurer();
        if (textBehaviour == 1) {
            const double height = measurer->lineHeight(characters, fontName, fontSize, rect.size.width);
            if (height > rect.size.height) rect.size.height = height;
        } else {
            const double width = KesCeil(measurer->naturalWidth(characters, fontName, fontSize) + 10);
            if (width > rect.size.width) {
                // The origin moves before the width is replaced, because the shift is worked out
                // from the old width.
                rect.origin.x -= (width - rect.size.width) * horizontalCompensationScaleForAlignment(horizontalMode);
                rect.size.width = width;
            }
        }
    }

    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesGeometryPtr geometry =
        KesGeometryFactories::geometryRect(n(rect.origin.x + offset.x), n(rect.origin.y + offset.y), n(rect.size.width), n(rect.size.height));
    // A size of 0 has no spacing relative to it.
    const double characterSpacing = KesEqual(fontSize, 0) ? 0 : kerning / fontSize;
    // Character spacing is a share of the font size, so a kerning of 1.5 at size 12 becomes 0.125.
    // Line spacing is fixed at 0, since custom line heights are only warned about.
    const KesTextPtr text = KesText::textWithString({.string = KesString::stringWithValue(characters),
                                                     .fontName = KesString::stringWithValue(fontName),
                                                     .fontSize = n(fontSize),
                                                     .characterSpacing = n(characterSpacing),
                                                     .lineSpacing = n(0),
                                                     .isWrapped = true,
                                                     .horizontalAlignmentMode = horizontalMode,
                                                     .verticalAlignmentMode = verticalMode,
                                                     .truncationMode = KesTextTruncationMode_End});
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Text, geometry, text, parentSize, overrides, importer, error);
}
