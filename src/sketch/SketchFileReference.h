#pragma once
// A reference to an image of the document: the path of its file in the
// archive, and the bytes of the image when the reference embeds them (base 64
// under "data"), as pasted content does. A reference with embedded bytes is
// registered with the importer as it is read. A path that would lead
// outside the document is refused as a Format error. Its image holds one resource:
// the embedded bytes, or the importer's resource for the path.

#include "sketch/SketchForward.h"
#include "values/KesImage.h"

#include <QtCore/QByteArray>

#include <optional>

class SketchFileReference final : public KesObject {
public:
    // An image override's value travels down the conversion as an object.
    QString className() const override { return QStringLiteral("SketchFileReference"); }
    static SketchFileReferencePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString ref;
    std::optional<QByteArray> data;

    KesImagePtr KesImageWithImporter(SketchImporter &importer) const;
};
