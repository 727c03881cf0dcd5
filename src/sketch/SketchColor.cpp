/*
 * Parses a colour record and converts it to the model's colour, which the colour paint then wraps.
 * The components pass through as read, with no scaling or clamping here.
 */
#include "sketch/SketchColor.h"

#include "sketch/SketchRecordReader.h"

SketchColorPtr SketchColor::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchColor"), importer, error);
    auto color = std::make_shared<SketchColor>();
    r.readClass(QStringLiteral("color"));
    r.readOptionalString(QStringLiteral("do_objectID"), &color->do_objectID);
    r.readDouble(QStringLiteral("alpha"), &color->alpha);
    r.readDouble(QStringLiteral("red"), &color->red);
    r.readDouble(QStringLiteral("green"), &color->green);
    r.readDouble(QStringLiteral("blue"), &color->blue);
    if (!r.ok()) return nullptr;
    r.finish();
    return color;
}

// The leading :: is needed because inside this class the plain name KesColor means this method,
// not the model's class.
KesColorPtr SketchColor::KesColor() const { return ::KesColor::colorWithRed(red, green, blue, alpha); }

KesPaintColorPtr SketchColor::KesPaintColorWithAttributePrefix(const QString &prefix) const
{
    return KesPaintColor::paintColorWithColor(KesColor(), prefix);
}
