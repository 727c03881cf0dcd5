/*
 * Reads a flow connection through one record reader, which keeps the failure of any read, so a
 * single test before finish is enough to hold back a partly filled flow.
 */
#include "sketch/SketchFlow.h"

#include "sketch/SketchRecordReader.h"

SketchFlowPtr SketchFlow::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchFlow"), importer, error);
    auto flow = std::make_shared<SketchFlow>();
    r.readClass(QStringLiteral("MSImmutableFlowConnection"));
    r.readOptionalString(QStringLiteral("do_objectID"), &flow->do_objectID);
    r.readInteger(QStringLiteral("animationType"), &flow->animationType);
    r.readOptionalString(QStringLiteral("destinationArtboardID"), &flow->destinationArtboardID);
    if (!r.ok()) return nullptr;
    r.finish();
    return flow;
}
