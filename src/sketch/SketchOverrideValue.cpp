/*
 * Reads one override of a symbol instance, choosing how to read its value by the JSON type found
 * there, and answers null if a read failed.
 */
#include "sketch/SketchOverrideValue.h"

#include "sketch/SketchFileReference.h"
#include "sketch/SketchRecordReader.h"

#include "platform/core/NSScalars.h"

std::shared_ptr<const SketchOverrideValue> SketchOverrideValue::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchOverrideValue"), importer, error);
    auto record = std::make_shared<SketchOverrideValue>();
    r.readClass(QStringLiteral("overrideValue"));
    r.readOptionalString(QStringLiteral("do_objectID"), &record->do_objectID);
    r.readString(QStringLiteral("overrideName"), &record->overrideName);
    if (r.ok() && r.dictionary()) {
        // The type is looked at first because the reader has a separate call for each. The value
        // is then read through the reader, so that it counts as processed. "Hello" becomes a
        // string, a dictionary becomes a file reference, and a number or a missing key matches
        // neither cast and leaves the value nil.
        const KesObjectPtr value = r.dictionary()->objectForKey(QStringLiteral("value"));
        if (dynamic_cast<const ns::String *>(value.get())) {
            QString text;
            if (r.readString(QStringLiteral("value"), &text)) record->value = ns::String::string(text);
        } else if (dynamic_cast<const ns::Dictionary *>(value.get())) {
            SketchFileReferencePtr reference;
            if (r.readRecord(QStringLiteral("value"), &reference)) record->value = reference;
        }
    }
    if (!r.ok()) return nullptr;
    r.finish();
    return record;
}
