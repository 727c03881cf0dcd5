/*
 * Reads a slice on top of the common layer fields and stops early when those have already failed.
 */
#include "sketch/SketchSlice.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchRecordReader.h"

bool SketchSlice::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readRecord(QStringLiteral("backgroundColor"), &backgroundColor);
    r.readBool(QStringLiteral("hasBackgroundColor"), &hasBackgroundColor);
    return r.ok();
}
