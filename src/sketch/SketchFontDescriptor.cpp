/*
 * Reads a font through two record readers, one over the descriptor and one over its attributes
 * dictionary, both reporting to the same error.
 */
#include "sketch/SketchFontDescriptor.h"

#include "sketch/SketchRecordReader.h"

SketchFontDescriptorPtr SketchFontDescriptor::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    const QString className = QStringLiteral("SketchFontDescriptor");
    SketchRecordReader r(json, className, importer, error);
    auto font = std::make_shared<SketchFontDescriptor>();
    const ns::Dictionary *attributes = nullptr;
    r.readClasses({QStringLiteral("fontDescriptor"), QStringLiteral("UIFontDescriptor")});
    // Returns at once on failure, because the next line dereferences the pointer this call fills.
    if (!r.readDictionary(QStringLiteral("attributes"), &attributes)) return nullptr;
    SketchRecordReader inner(*attributes, className, importer, error);
    inner.readString(QStringLiteral("name"), &font->name);
    inner.readDouble(QStringLiteral("size"), &font->size);
    inner.readOptionalIgnored(QStringLiteral("featureSettings"));
    if (!inner.ok()) return nullptr;
    inner.finish();
    r.finish();
    return font;
}
