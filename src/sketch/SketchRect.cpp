/*
 * Reads a layer frame from its "rect" record: the four measures and constrainProportions are
 * required, and one failed read makes the result nullptr.
 */
#include "sketch/SketchRect.h"

#include "sketch/SketchRecordReader.h"

SketchRectPtr SketchRect::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchRect"), importer, error);
    auto rect = std::make_shared<SketchRect>();
    r.readClass(QStringLiteral("rect"));
    r.readInteger(QStringLiteral("constrainProportions"), &rect->constrainProportions);
    // Accepted when present but not kept; consuming it avoids the unread key warning.
    r.readOptionalIgnored(QStringLiteral("do_objectID"));
    r.readDouble(QStringLiteral("height"), &rect->height);
    r.readDouble(QStringLiteral("width"), &rect->width);
    r.readDouble(QStringLiteral("x"), &rect->x);
    r.readDouble(QStringLiteral("y"), &rect->y);
    if (!r.ok()) return nullptr;
    r.finish();
    return rect;
}
