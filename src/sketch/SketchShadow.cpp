/*
 * Reads a shadow record and turns it into the model's shadow container. The reads run one after
 * another without testing their results; a single check of the reader afterwards decides, and only
 * a record that passes it reaches finish(). The class names are parameters, so a subclass can
 * reuse the protected read with its own.
 */
#include "sketch/SketchShadow.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchGraphicsContextSettings.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

#include "foundation/KesMath.h"
#include "values/KesShadow.h"

bool SketchShadow::read(SketchShadow &shadow, const KesObjectPtr &json, const QString &className, const QString &jsonClassName, SketchImporter &importer,
                        SketchErrorPtr *error)
{
    SketchRecordReader r(json, className, importer, error);
    r.readClass(jsonClassName);
    r.readRecord(QStringLiteral("color"), &shadow.color);
    r.readDouble(QStringLiteral("blurRadius"), &shadow.blurRadius);
    r.readRecord(QStringLiteral("contextSettings"), &shadow.contextSettings);
    r.readBool(QStringLiteral("isEnabled"), &shadow.isEnabled);
    r.readDouble(QStringLiteral("offsetX"), &shadow.offsetX);
    r.readDouble(QStringLiteral("offsetY"), &shadow.offsetY);
    r.readDouble(QStringLiteral("spread"), &shadow.spread);
    r.readOptionalString(QStringLiteral("do_objectID"), &shadow.do_objectID);
    if (!r.ok()) return false;
    r.finish();
    return true;
}

// A failed read returns null, so a half-filled shadow is not handed out.
SketchShadowPtr SketchShadow::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    auto shadow = std::make_shared<SketchShadow>();
    if (!read(*shadow, json, QStringLiteral("SketchShadow"), JSONClassName(), importer, error)) return nullptr;
    return shadow;
}

KesShadowContainerPtr SketchShadow::KesShadowContainerWithAttributePrefix(const QString &prefix, SketchImporter &importer) const
{
    if (!KesEqual(spread, 0)) importer.addWarning(QStringLiteral("Shadow spread is not supported"));
    // A blur radius of 10 becomes 5 here. A disabled shadow is still built, with isEnabled passed
    // on to the container.
    const KesShadowPtr model = KesShadow::shadowWithColor(color->KesColor(), KesVector2D{offsetX, offsetY}, blurRadius * 0.5);
    return KesShadowContainer::containerWithShadow(model, isEnabled, prefix);
}
