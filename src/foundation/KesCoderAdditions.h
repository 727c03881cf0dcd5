#pragma once
// Coder extensions that the platform's keyed archivers lack (the model's own
// coders answer them in their own way): points as the platform's "{x, y}"
// text, and the logical identifier of a model object under "redovovID".
// Also the reading of pasteboard items as content objects for paste and drop.

#include "foundation/KesCoding.h"
#include "foundation/KesRedovovID.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

namespace kes {

// The coders' own point and identifier operations (KesCoder, KesDecoder).
void encodeCGPoint(KesCoder &coder, cg::Point point, const QString &key);
cg::Point decodeCGPointForKey(KesDecoder &decoder, const QString &key);

void encodeRedovovIDOfObject(KesCoder &coder, const KesRedovovIdentity &object);
// The stored identifier; an archive from before identities were stored gets a
// new random one (and a log line). A damaged identifier is a decoding error (nil).
KesRedovovIDPtr decodeRedovovID(KesDecoder &decoder);

// One item of a pasteboard: its types, best first, and its data for a type
// (read only when asked for).
struct KesPasteboardItem {
    QStringList types;
    std::function<QByteArray(const QString &type)> dataForType;
};

// What the document model gives for turning pasted data into content.
class KesContentObjectSource {
public:
    virtual ~KesContentObjectSource() = default;
    // The best type for content among the item's types, or an empty string.
    virtual QString bestUTIForContentObjectFromUTIs(const QStringList &types) const = 0;
    virtual KesObjectPtr contentObjectWithUTI(const QString &type, std::function<QByteArray()> dataProvider) const = 0;
    // 0 when the object gives no usable content.
    virtual long contentTypeOfContentObject(const KesObject &object) const = 0;
};

// One content object per item that yields content, in item order.
std::vector<KesObjectPtr> contentObjects(const std::vector<KesPasteboardItem> &items, const KesContentObjectSource &source);

} // namespace kes
