/*
 * Reads a fill record and converts it to a model fill whose paint is a colour, a gradient or an
 * image, chosen by fillType. As with borders, parsing gives a complete object or null, and
 * conversion reports unsupported settings as importer warnings while carrying on. Noise settings
 * and the tile scale are read but have no part in the conversion.
 */
#include "sketch/SketchFill.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchFileReference.h"
#include "sketch/SketchGradient.h"
#include "sketch/SketchGraphicsContextSettings.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

#include "foundation/KesMath.h"
#include "platform/core/KesFormat.h"
#include "styles/KesPaintImage.h"
#include "values/KesPaintFitMode.h"

SketchFillPtr SketchFill::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchFill"), importer, error);
    auto fill = std::make_shared<SketchFill>();
    r.readClass(QStringLiteral("fill"));
    r.readRecord(QStringLiteral("color"), &fill->color);
    r.readInteger(QStringLiteral("fillType"), &fill->fillType);
    r.readOptionalRecord(QStringLiteral("gradient"), &fill->gradient);
    r.readBool(QStringLiteral("isEnabled"), &fill->isEnabled);
    r.readInteger(QStringLiteral("noiseIndex"), &fill->noiseIndex);
    r.readDouble(QStringLiteral("noiseIntensity"), &fill->noiseIntensity);
    r.readInteger(QStringLiteral("patternFillType"), &fill->patternFillType);
    r.readDouble(QStringLiteral("patternTileScale"), &fill->patternTileScale);
    r.readOptionalRecord(QStringLiteral("image"), &fill->image);
    r.readOptionalRecord(QStringLiteral("contextSettings"), &fill->contextSettings);
    r.readOptionalString(QStringLiteral("do_objectID"), &fill->do_objectID);
    if (!r.ok()) return nullptr;
    r.finish();
    return fill;
}

// Maps the record's pattern fill number to the model's fit mode. Tiles (0) share the aspect fit of
// 3, and an unknown number such as 9 is centred.
long SketchFill::fitModeForPatternFillType(std::int64_t patternFillType)
{
    switch (patternFillType) {
    case 0: return KesPaintFitMode_AspectFit; // tiles are not supported
    case 1: return KesPaintFitMode_AspectFill;
    case 2: return KesPaintFitMode_Stretch;
    case 3: return KesPaintFitMode_AspectFit;
    default: return KesPaintFitMode_Center;
    }
}

KesFillPtr SketchFill::KesFillWithImporter(SketchImporter &importer) const
{
    if (contextSettings) {
        if (contextSettings->blendMode != 0) importer.addWarning(QStringLiteral("Blend modes are not supported for fills"));
        if (!KesEqual(contextSettings->opacity, 1)) importer.addWarning(QStringLiteral("Additional opacity is not supported for fills"));
    }
    KesPaintPtr paint;
    switch (fillType) {
    // The colour is needed here and in the default branch, so it must be non-null; newWithJSON
    // reads it as required.
    case 0: paint = color->KesPaintColorWithAttributePrefix(KesAttributeFillPrefix); break;
    case 1:
        if (gradient) paint = gradient->KesPaintWithAttributePrefix(KesAttributeFillPrefix, importer);
        // Covers both a missing gradient record and a gradient that yields no paint.
        if (!paint) paint = SketchGradient::defaultKesPaintWithAttributePrefix(KesAttributeFillPrefix);
        break;
    case 4: {
        // The tile warning is raised here, since the mapping function has no importer; the picture
        // is still painted, fitted once instead of repeated.
        if (patternFillType == 0) importer.addWarning(QStringLiteral("Tiled image filles are not supported."));
        // A pattern fill without an image keeps its image paint, with an image that holds no
        // resources, rather than turning into a colour.
        const KesImagePtr picture = image ? image->KesImageWithImporter(importer) : KesImage::imageWithResources({});
        paint = KesPaintImage::paintImageWithImage(picture, fitModeForPatternFillType(patternFillType), KesAttributeFillPrefix);
        break;
    }
    default:
        // Type 2, for instance, is reported as "Fill type 2 is not supported" and painted in the
        // fill's colour.
        importer.addWarning(KesFormat("Fill type %ld is not supported", long(fillType)));
        paint = color->KesPaintColorWithAttributePrefix(KesAttributeFillPrefix);
        break;
    }
    // A disabled fill is converted like any other, warnings included, and carries its state along
    // instead of being dropped.
    return KesFill::fillWithPaint(paint, isEnabled, KesAttributeFillPrefix);
}
