/*
 * Reads the symbol's own fields after the artboard's; the override properties and allowsOverrides
 * are read as optional, the identifiers and the background flag are not, and one final check
 * covers them together.
 */
#include "sketch/SketchSymbolMaster.h"

#include "sketch/SketchOverrideProperty.h"
#include "sketch/SketchRecordReader.h"

bool SketchSymbolMaster::initWithJSON(SketchRecordReader &r)
{
    if (!SketchArtboard::initWithJSON(r)) return false;
    r.readString(QStringLiteral("symbolID"), &symbolID);
    r.readInteger(QStringLiteral("changeIdentifier"), &changeIdentifier);
    r.readOptionalRecords(QStringLiteral("overrideProperties"), &overrideProperties);
    r.readBool(QStringLiteral("includeBackgroundColorInInstance"), &includeBackgroundColorInInstance);
    r.readOptionalBool(QStringLiteral("allowsOverrides"), &allowsOverrides);
    return r.ok();
}
