/*
 * Reads a foreign layer or text style record down to the one field kept, its local shared style,
 * which the importer later files under that style's own identifier.
 */
#include "sketch/SketchForeignLayerStyle.h"

#include "sketch/SketchRecordReader.h"
#include "sketch/SketchSharedStyle.h"

SketchForeignLayerStylePtr SketchForeignLayerStyle::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchForeignLayerStyle"), importer, error);
    auto style = std::make_shared<SketchForeignLayerStyle>();
    r.readClasses({QStringLiteral("MSImmutableForeignLayerStyle"), QStringLiteral("MSImmutableForeignTextStyle")});
    r.readOptionalIgnored(QStringLiteral("do_objectID"));
    // Named although unused, so that finish does not take the key for an unread one.
    r.readIgnored(QStringLiteral("libraryID"));
    r.readRecord(QStringLiteral("localSharedStyle"), &style->localSharedStyle);
    r.readIgnored(QStringLiteral("remoteStyleID"));
    r.readIgnored(QStringLiteral("sourceLibraryName"));
    r.readIgnored(QStringLiteral("symbolPrivate"));
    if (!r.ok()) return nullptr;
    r.finish();
    return style;
}
