/*
 * Reads the container record of the shared text styles: the class first, then the objects, then
 * one check for both. A failure gives null, and finish() is reached only on success.
 */
#include "sketch/SketchSharedTextStyleContainer.h"

#include "sketch/SketchRecordReader.h"
#include "sketch/SketchSharedStyle.h"

SketchSharedTextStyleContainerPtr SketchSharedTextStyleContainer::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchSharedTextStyleContainer"), importer, error);
    auto container = std::make_shared<SketchSharedTextStyleContainer>();
    r.readClass(QStringLiteral("sharedTextStyleContainer"));
    r.readRecords(QStringLiteral("objects"), &container->objects);
    if (!r.ok()) return nullptr;
    r.finish();
    return container;
}
