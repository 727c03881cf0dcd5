/*
 * Fills a fresh inner shadow through read, under its own JSON class name, and returns null on
 * failure.
 */
#include "sketch/SketchInnerShadow.h"

SketchInnerShadowPtr SketchInnerShadow::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    auto shadow = std::make_shared<SketchInnerShadow>();
    if (!read(*shadow, json, QStringLiteral("SketchInnerShadow"), JSONClassName(), importer, error)) return nullptr;
    return shadow;
}
