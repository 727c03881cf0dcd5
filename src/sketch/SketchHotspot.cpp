/*
 * Reads the common layer keys, then the flow, and stops early when the base fails.
 */
#include "sketch/SketchHotspot.h"

#include "sketch/SketchFlow.h"
#include "sketch/SketchRecordReader.h"

bool SketchHotspot::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readRecord(QStringLiteral("flow"), &flow);
    return r.ok();
}
