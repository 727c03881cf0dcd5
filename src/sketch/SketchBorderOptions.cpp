/*
 * Supplies the line options that borders are stroked with, either parsed from a record or as one
 * shared default object. A parsed record is returned only if each read succeeded, including each
 * entry of the dash list.
 */
#include "sketch/SketchBorderOptions.h"

#include "sketch/SketchRecordReader.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

SketchBorderOptionsPtr SketchBorderOptions::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchBorderOptions"), importer, error);
    auto options = std::make_shared<SketchBorderOptions>();
    const ns::Array *dashes = nullptr;
    r.readClass(QStringLiteral("borderOptions"));
    // The pointer starts null and is tested as well as the result, so a record without dashes
    // keeps an empty pattern, which is a solid line.
    if (r.readOptionalArray(QStringLiteral("dashPattern"), &dashes) && dashes) {
        for (const auto &element : *dashes) {
            // The cast gives null for any other type, and the first such entry fails the whole
            // record.
            const auto *number = dynamic_cast<const ns::Number *>(element.get());
            if (!number) {
                r.failWithInfo(KesFormat("Expecting number, got: %@ in: %@", element, r.className()));
                break;
            }
            options->dashPattern.push_back(number->doubleValue());
        }
    }
    r.readOptionalString(QStringLiteral("do_objectID"), &options->do_objectID);
    r.readBool(QStringLiteral("isEnabled"), &options->isEnabled);
    r.readInteger(QStringLiteral("lineCapStyle"), &options->lineCapStyle);
    r.readInteger(QStringLiteral("lineJoinStyle"), &options->lineJoinStyle);
    if (!r.ok()) return nullptr;
    r.finish();
    return options;
}

SketchBorderOptionsPtr SketchBorderOptions::defaultBorderOptions()
{
    // Built on the first call and then shared by all callers, hence the pointer to const.
    static const SketchBorderOptionsPtr options = std::make_shared<const SketchBorderOptions>();
    return options;
}
