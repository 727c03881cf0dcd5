/*
 * Reads a container record into its list of styles, returning null instead of a partly filled
 * container when the reader reports a failure; finish() is called only after that check.
 */
#include "sketch/SketchSharedStyleContainer.h"

#include "sketch/SketchRecordReader.h"
#include "sketch/SketchSharedStyle.h"

SketchSharedStyleContainerPtr SketchSharedStyleContainer::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchSharedStyleContainer"), importer, error);
    auto container = std::make_shared<SketchSharedStyleContainer>();
    r.readClass(QStringLiteral("sharedStyleContainer"));
    r.readRecords(QStringLiteral("objects"), &container->objects);
    if (!r.ok()) return nullptr;
    r.finish();
    return container;
}
