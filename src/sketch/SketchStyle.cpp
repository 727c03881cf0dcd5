/*
 * Parses a style record into typed parts and later converts those parts into the model's fills,
 * strokes, outer shadows and blur. Parsing keeps Sketch's own numbers; they are interpreted only
 * when a conversion or accessor asks, so a winding rule of 1 becomes even-odd there and other
 * values non-zero. A null blur, border options or context settings counts as absent and is
 * replaced by null or a default at the point of use.
 */
#include "sketch/SketchStyle.h"

#include "sketch/SketchBlur.h"
#include "sketch/SketchBorder.h"
#include "sketch/SketchBorderOptions.h"
#include "sketch/SketchFill.h"
#include "sketch/SketchGraphicsContextSettings.h"
#include "sketch/SketchInnerShadow.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchShadow.h"
#include "sketch/SketchTextStyle.h"

SketchStylePtr SketchStyle::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchStyle"), importer, error);
    auto style = std::make_shared<SketchStyle>();
    r.readClass(QStringLiteral("style"));
    r.readOptionalRecord(QStringLiteral("blur"), &style->blur);
    r.readOptionalRecord(QStringLiteral("borderOptions"), &style->borderOptions);
    r.readOptionalRecords(QStringLiteral("borders"), &style->borders);
    // The ignored keys are still named to the reader, but their values reach no field of the
    // style.
    r.readOptionalIgnored(QStringLiteral("colorControls"));
    r.readOptionalRecord(QStringLiteral("contextSettings"), &style->contextSettings);
    r.readOptionalIgnored(QStringLiteral("do_objectID"));
    r.readOptionalInteger(QStringLiteral("endMarkerType"), &style->endMarkerType);
    r.readOptionalIgnored(QStringLiteral("endDecorationType"));
    r.readOptionalRecords(QStringLiteral("fills"), &style->fills);
    r.readOptionalRecords(QStringLiteral("innerShadows"), &style->innerShadows);
    // Apart from the class, this is the one value here that is not read as optional.
    r.readDouble(QStringLiteral("miterLimit"), &style->miterLimit);
    r.readOptionalInteger(QStringLiteral("startMarkerType"), &style->startMarkerType);
    r.readOptionalIgnored(QStringLiteral("startDecorationType"));
    r.readOptionalRecord(QStringLiteral("textStyle"), &style->textStyle);
    r.readOptionalInteger(QStringLiteral("windingRule"), &style->windingRule);
    r.readOptionalRecords(QStringLiteral("shadows"), &style->shadows);
    // One check covers all the reads above; after a failure the half-filled style is released and
    // never returned.
    if (!r.ok()) return nullptr;
    r.finish();
    return style;
}

std::vector<KesFillPtr> SketchStyle::KesFillsWithImporter(SketchImporter &importer) const
{
    std::vector<KesFillPtr> result;
    result.reserve(fills.size());
    // Each fill gives one entry in the same order, and the result of the conversion is not
    // filtered.
    for (const auto &fill : fills) result.push_back(fill->KesFillWithImporter(importer));
    return result;
}

std::vector<KesStrokePtr> SketchStyle::KesStrokesWithImporter(SketchImporter &importer) const
{
    // All borders of a style share one options object: the style's own, or the default one when it
    // has none.
    const SketchBorderOptions &options = borderOptions ? *borderOptions : *SketchBorderOptions::defaultBorderOptions();
    std::vector<KesStrokePtr> result;
    result.reserve(borders.size());
    for (const auto &border : borders) result.push_back(border->KesStrokeWithBorderOptions(options, importer));
    return result;
}

std::vector<KesShadowContainerPtr> SketchStyle::outerKesShadowContainersWithImporter(SketchImporter &importer) const
{
    std::vector<KesShadowContainerPtr> result;
    result.reserve(shadows.size());
    for (const auto &shadow : shadows) result.push_back(shadow->KesShadowContainerWithAttributePrefix(KesAttributeOuterShadowPrefix, importer));
    return result;
}

KesBlurPtr SketchStyle::KesBlurWithImporter(SketchImporter &importer) const { return blur ? blur->KesBlurWithImporter(importer) : nullptr; }

double SketchStyle::opacity() const { return contextSettings ? contextSettings->opacity : 1; }

std::int64_t SketchStyle::blendMode() const { return contextSettings ? contextSettings->blendMode : 0; }

::KesWindingRule SketchStyle::KesWindingRule() const { return windingRule == 1 ? KesWindingRule_EvenOdd : KesWindingRule_NonZero; }
