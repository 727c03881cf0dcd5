/*
 * Translates messages between the program's objects and those the channel carries. Both directions
 * use one recursive walk that hands each leaf to a converter, and differ only in that converter.
 * Reading the message type is separate and works on either form.
 */
#include "mirror/KesMirrorMessages.h"

#include "foundation/KesApplicationInfo.h"
#include "foundation/KesUniversalID.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/net/VyneTaggedID.h"

const QString KesMirrorServiceType = QStringLiteral("_WendmarkTirraMirror._tcp.");
const QString KesMirrorBrowsingDomain = QStringLiteral("local");

QString KesMirrorApplicationVersionString() { return KesApplicationShortVersionString().value_or(QString()); }

namespace {

// Rebuilds a container only when one of its items came back as a different pointer, so a message
// without identifiers is returned as the same object. In an array of an identifier and a text, the
// new array shares the old text. Dictionary keys are not converted, and null never reaches the
// leaf function.
template <class Leaf>
KesObjectPtr kesMapLeaves(const KesObjectPtr &object, const Leaf &leaf)
{
    if (!object) return object;
    if (const auto *array = dynamic_cast<const ns::Array *>(object.get())) {
        std::vector<KesObjectPtr> items;
        items.reserve(array->objects().size());
        bool changed = false;
        for (const KesObjectPtr &item : array->objects()) {
            items.push_back(kesMapLeaves(item, leaf));
            changed = changed || items.back() != item;
        }
        return changed ? ns::Array::arrayWithObjects(std::move(items)) : object;
    }
    if (const auto *dictionary = dynamic_cast<const ns::Dictionary *>(object.get())) {
        // Keys and values are paired again by position, so both lists must come in the same order.
        const auto keys = dictionary->allKeys();
        const auto values = dictionary->allValues();
        std::vector<KesObjectPtr> mapped;
        mapped.reserve(values.size());
        bool changed = false;
        for (const KesObjectPtr &value : values) {
            mapped.push_back(kesMapLeaves(value, leaf));
            changed = changed || mapped.back() != value;
        }
        return changed ? ns::Dictionary::dictionaryWithObjects(mapped, keys) : object;
    }
    return leaf(object);
}

} // namespace

KesObjectPtr KesMirrorWireObjectFromMessage(const KesObjectPtr &message)
{
    return kesMapLeaves(message, [](const KesObjectPtr &leaf) -> KesObjectPtr {
        if (const auto *id = dynamic_cast<const KesCosmosID *>(leaf.get())) return VyneTaggedID::taggedID(id->data());
        return leaf;
    });
}

KesObjectPtr KesMirrorMessageFromWireObject(const KesObjectPtr &object)
{
    return kesMapLeaves(object, [](const KesObjectPtr &leaf) -> KesObjectPtr {
        const auto *tagged = dynamic_cast<const VyneTaggedID *>(leaf.get());
        if (!tagged) return leaf;
        const KesID id = KesIDFromNSData(tagged->bytes());
        // Left as a tagged identifier, it fails the cast to KesCosmosID in the device's message
        // handling and counts there as no model.
        if (KesIDIsZero(id)) return leaf;
        return std::make_shared<const KesCosmosID>(id);
    });
}

QString KesMirrorMessageType(const KesObjectPtr &object)
{
    // A null object fails both casts and gives the empty type, which equals none of the types the
    // receivers compare with.
    if (const auto *string = dynamic_cast<const ns::String *>(object.get())) return string->text();
    if (const auto *dictionary = dynamic_cast<const ns::Dictionary *>(object.get()))
        if (const auto *type = dynamic_cast<const ns::String *>(dictionary->objectForKey(QStringLiteral("messageType")).get())) return type->text();
    return {};
}
