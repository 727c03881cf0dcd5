/*
 * Parses an image reference and later produces the image it stands for. The bytes come either from
 * the record itself or, by path, from the importer. Path, class and embedded data are checked
 * during parsing, so the conversion can use the fields without testing them again.
 */
#include "sketch/SketchFileReference.h"

#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"

#include "platform/archive/KesZipArchive.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

SketchFileReferencePtr SketchFileReference::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchFileReference"), importer, error);
    auto record = std::make_shared<SketchFileReference>();
    QString refClass;
    const ns::Dictionary *data = nullptr;
    r.readClasses({QStringLiteral("MSJSONOriginalDataReference"), QStringLiteral("MSJSONFileReference"), QStringLiteral("MSJSONDataReference")});
    // The path is checked only if it was read, and before the importer can be asked for it.
    if (r.readString(QStringLiteral("_ref"), &record->ref) && !KesZipArchive::isConfinedPath(record->ref))
        r.failWithInfo(KesFormat("Path leads outside the Sketch document: %@", record->ref));
    if (r.readString(QStringLiteral("_ref_class"), &refClass) && refClass != QLatin1String("MSImageData"))
        r.failWithInfo(KesFormat("_ref_class is supposed to be MSImageData, but it really is: %@", refClass));
    r.readOptionalDictionary(QStringLiteral("data"), &data);
    if (r.ok() && data) {
        const KesObjectPtr encoded = data->objectForKey(QStringLiteral("_data"));
        const auto *text = dynamic_cast<const ns::String *>(encoded.get());
        // The missing value must be ruled out first, since the next branch calls className() on
        // it.
        if (!encoded) {
            r.failWithInfo(QStringLiteral("Data dict in SketchFileReference is supposed to contain _data key and value, but does not."));
        } else if (!text) {
            r.failWithInfo(KesFormat("Data dict in SketchFileReference is supposed to contain NSString value (base 64) for key _data, but the value is: %@",
                                     encoded->className()));
        } else {
            // Decoding stops at the first invalid character instead of skipping it, and text with
            // line breaks is refused as well.
            auto decoded = QByteArray::fromBase64Encoding(text->text().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || text->text().contains(QLatin1Char('\n')) || text->text().contains(QLatin1Char('\r')))
                r.failWithInfo(QStringLiteral("Could not decode base64 data in SketchFileReference."));
            else record->data = *decoded;
        }
    }
    r.readOptionalIgnored(QStringLiteral("sha1"));
    if (!r.ok()) return nullptr;
    r.finish();
    // Registration waits until the record has passed all checks, so the importer is not handed a
    // rejected one.
    if (record->data) importer.addOriginalDataReference(record);
    return record;
}

KesImagePtr SketchFileReference::KesImageWithImporter(SketchImporter &importer) const
{
    // Embedded bytes win over the path, which is then not looked up.
    const KesImageResourcePtr resource = data ? KesImageResource::imageResourceWithData(*data) : importer.KesImageResourceForRef(ref);
    // An image without resources stands in for one that cannot be found, so the caller still gets
    // an image object.
    if (!resource) return KesImage::imageWithResources({});
    return KesImage::imageWithResources({resource});
}
