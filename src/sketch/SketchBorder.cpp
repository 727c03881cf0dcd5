/*
 * Reads one border record and turns it into a model stroke. The two steps are separate:
 * newWithJSON gives a completely read border or null, and KesStrokeWithBorderOptions later joins
 * that border's paint, position and thickness with the caps, joins and dashes of the options
 * passed in. Settings that the stroke cannot carry become importer warnings and do not stop the
 * conversion.
 */
#include "sketch/SketchBorder.h"

#include "sketch/SketchBorderOptions.h"
#include "sketch/SketchColor.h"
#include "sketch/SketchGradient.h"
#include "sketch/SketchGraphicsContextSettings.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

#include "foundation/KesMath.h"
#include "platform/core/KesFormat.h"
#include "values/KesNumber.h"

SketchBorderPtr SketchBorder::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchBorder"), importer, error);
    auto border = std::make_shared<SketchBorder>();
    r.readClass(QStringLiteral("border"));
    r.readRecord(QStringLiteral("color"), &border->color);
    r.readOptionalString(QStringLiteral("do_objectID"), &border->do_objectID);
    r.readInteger(QStringLiteral("fillType"), &border->fillType);
    r.readOptionalRecord(QStringLiteral("gradient"), &border->gradient);
    r.readBool(QStringLiteral("isEnabled"), &border->isEnabled);
    r.readInteger(QStringLiteral("position"), &border->position);
    r.readDouble(QStringLiteral("thickness"), &border->thickness);
    r.readOptionalRecord(QStringLiteral("contextSettings"), &border->contextSettings);
    // The reads above are not tested one by one; this single test keeps a partly filled border
    // from reaching the caller.
    if (!r.ok()) return nullptr;
    r.finish();
    return border;
}

KesStrokePtr SketchBorder::KesStrokeWithBorderOptions(const SketchBorderOptions &options, SketchImporter &importer) const
{
    if (contextSettings) {
        if (contextSettings->blendMode != 0) importer.addWarning(QStringLiteral("Blend modes are not supported for borders"));
        if (!KesEqual(contextSettings->opacity, 1)) importer.addWarning(QStringLiteral("Additional opacity is not supported for borders"));
    }
    KesPaintPtr paint;
    // A gradient border without a gradient record, or whose gradient yields no paint, falls back
    // to the default gradient paint.
    if (fillType == 1) {
        if (gradient) paint = gradient->KesPaintWithAttributePrefix(KesAttributeStrokePrefix, importer);
        if (!paint) paint = SketchGradient::defaultKesPaintWithAttributePrefix(KesAttributeStrokePrefix);
    } else {
        // Type 4 takes the colour without a warning; a type such as 2 takes it too, but is
        // reported as "Border type 2 is not supported".
        if (fillType != 0 && fillType != 4) importer.addWarning(KesFormat("Border type %ld is not supported", long(fillType)));
        // The colour is dereferenced untested, which relies on newWithJSON having read it as a
        // required record.
        paint = color->KesPaintColorWithAttributePrefix(KesAttributeStrokePrefix);
    }
    // Values outside the known ones still map to something: join 7 gives bevel, cap 7 gives butt
    // and position 7 gives centre.
    const long join = options.lineJoinStyle == 0 ? KesStrokeJoin_Miter : options.lineJoinStyle == 1 ? KesStrokeJoin_Round : KesStrokeJoin_Bevel;
    const long cap = options.lineCapStyle == 1 ? KesStrokeCap_Round : options.lineCapStyle == 2 ? KesStrokeCap_Square : KesStrokeCap_Butt;
    const long placement = position == 1 ? KesStrokePlacement_Inside : position == 2 ? KesStrokePlacement_Outside : KesStrokePlacement_Center;
    KesStrokePatternPtr pattern;
    if (!options.dashPattern.empty()) {
        const double dash = options.dashPattern[0];
        // Only the first two entries count: {4} gives dash 4 and gap 4, while {6, 2, 1, 2} gives
        // dash 6 and gap 2.
        const double gap = options.dashPattern.size() > 1 ? options.dashPattern[1] : dash;
        pattern = KesStrokePatternDashed::patternWithDash(KesNumber::numberWithValue(dash), KesNumber::numberWithValue(gap), KesNumber::numberWithValue(0),
                                                          KesAttributeStrokePrefix);
    }
    return KesStroke::strokeWithPaint({.paint = paint,
                                       .pattern = pattern,
                                       .width = KesNumber::numberWithValue(thickness),
                                       .miterLimit = KesNumber::numberWithValue(1000),
                                       .placement = placement,
                                       .join = join,
                                       .cap = cap,
                                       .isVisible = isEnabled,
                                       .attributePrefix = KesAttributeStrokePrefix});
}
