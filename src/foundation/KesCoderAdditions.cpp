/*
 * Hands points and identifiers to the coder's own operations, so a coder that overrides one keeps
 * its own stored form, and turns pasteboard items into content objects through the given source.
 */
#include "foundation/KesCoderAdditions.h"

#include "platform/core/NSScalars.h"

namespace kes {

void encodeCGPoint(KesCoder &coder, cg::Point point, const QString &key) { coder.encodeCGPoint(point, key); }

cg::Point decodeCGPointForKey(KesDecoder &decoder, const QString &key) { return decoder.decodeCGPointForKey(key); }

void encodeRedovovIDOfObject(KesCoder &coder, const KesRedovovIdentity &object) { coder.encodeRedovovIDOfObject(object); }

KesRedovovIDPtr decodeRedovovID(KesDecoder &decoder) { return decoder.decodeRedovovID(); }

std::vector<KesObjectPtr> contentObjects(const std::vector<KesPasteboardItem> &items, const KesContentObjectSource &source)
{
    std::vector<KesObjectPtr> result;
    for (const KesPasteboardItem &item : items) {
        const QString type = source.bestUTIForContentObjectFromUTIs(item.types);
        const auto read = item.dataForType;
        // The reader and the type are captured by value, so the provider does not depend on the
        // loop's variables; an item without a reader yields empty data.
        KesObjectPtr object = source.contentObjectWithUTI(type, [read, type]() { return read ? read(type) : QByteArray(); });
        if (object && source.contentTypeOfContentObject(*object) != 0) result.push_back(std::move(object));
    }
    return result;
}

} // namespace kes
