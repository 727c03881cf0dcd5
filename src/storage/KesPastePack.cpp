/*
 * Puts a navigator on a pasteboard in a live and a serialized form and brings it back from either.
 * A pack made by packWithNavigator enters itself in a process-wide table when written, and then
 * answers the pasteboard's requests for types and property lists. Reading first looks the pack up
 * in that table by the UUID in the live form, and decodes the archive only if this gives nothing.
 * Both forms share the same identifying entries, which are validated before anything else in them
 * is used. The table holds weak references, so a pack is found only while something else owns it.
 */
#include "storage/KesPastePack.h"

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesRedovovID.h"
#include "model/KesContentObject.h"
#include "model/KesCosmos.h"
#include "model/KesModelRegistry.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/uti/UTType.h"

#include <cmath>
#include <limits>

namespace {

// The first six keys belong to the transport dictionary, which is written and checked through
// these same constants. The last three are looked up inside the archive's object JSON and must
// match the spelling used there.
const QString kVersionKey = QStringLiteral("version");
const QString kClassKey = QStringLiteral("class");
const QString kTypeKey = QStringLiteral("type");
const QString kUUIDKey = QStringLiteral("uuid");
const QString kTimestampKey = QStringLiteral("timestamp");
const QString kDataKey = QStringLiteral("data");
const QString kRedovovIDKey = QStringLiteral("redovovID");
const QString kClassTagKey = QStringLiteral("#c");
const QString kCosmosIDKey = QStringLiteral("#r");

// Gives the non-template KesPastePackClass a way to create its own pack subclass. The result
// travels as a base pointer, and KesPastePackOf casts it back to the subclass.
template <class Pack>
KesPastePackClass::Factory factoryOf()
{
    return [](KesNavigatorWithCopyPastePtr navigator, std::vector<KesContentObjectPtr> items) -> KesPastePackPtr {
        return std::make_shared<Pack>(std::move(navigator), std::move(items));
    };
}

// The platform's textual form of a UUID: upper case, without braces.
QString textOfUUID(const QUuid &uuid) { return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces).toUpper(); }

// The unsigned value of a number, as the platform's numbers answer it.
bool unsignedValueOfNumber(const QCborValue &value, unsigned long *result)
{
    // A negative integer is converted, not refused: -1 becomes the largest unsigned long, which
    // then fails the comparison with the version.
    if (value.isInteger()) {
        *result = static_cast<unsigned long>(value.toInteger());
        return true;
    }
    if (value.isDouble()) {
        // The range test must come before the conversion, since converting a double that does not
        // fit is undefined in C++. The fraction is dropped, so 1.5 gives 1 and -0.5 gives 0, which
        // is why the lower bound is -1, exclusive.
        const double d = value.toDouble();
        // Doubles out of range have no unsigned value of their own; none of them is a version.
        if (!std::isfinite(d) || d <= -1.0 || d >= 18446744073709551616.0) return false;
        *result = d < 0 ? 0ul : static_cast<unsigned long>(d);
        return true;
    }
    return false;
}

// The JSON tree with a new random logical identifier in place of each one a
// class-tagged object stores, so that every decoded object becomes a new
// logical object. Only the coders' identity key of a tagged object is
// touched: dictionaries of values are written in a tagged form of their own,
// so a "redovovID" among their keys is never an object key here.
KesObjectPtr regeneratingRedovovIDs(const KesObjectPtr &json)
{
    // Containers are rebuilt and the source tree stays unchanged; navigatorWithArchivedData still
    // reads the root's identifier from it afterwards.
    if (const auto array = kes_cast<ns::Array>(json)) {
        ns::Array::Storage elements;
        elements.reserve(array->count());
        for (const KesObjectPtr &element : *array) elements.push_back(regeneratingRedovovIDs(element));
        return ns::Array::arrayWithObjects(std::move(elements));
    }
    const auto dictionary = kes_cast<ns::Dictionary>(json);
    if (!dictionary) return json;
    const bool tagged = kes_cast<ns::String>(dictionary->objectForKey(kClassTagKey)) != nullptr;
    auto rebuilt = ns::MutableDictionary::dictionary(dictionary->behavior());
    dictionary->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        const auto keyText = kes_cast<ns::String>(key);
        // Only a string under the key is replaced, so an object stored without a logical identity
        // does not gain one. Each occurrence draws its own random identifier, so two objects that
        // stored the same one end up with different ones.
        if (tagged && keyText && keyText->text() == kRedovovIDKey && kes_cast<ns::String>(value)) {
            rebuilt->setObject(ns::String::string(KesRedovovID::random()->stringRepresentation()), key);
        } else {
            rebuilt->setObject(regeneratingRedovovIDs(value), key);
        }
    });
    return rebuilt;
}

} // namespace

// ---- the class operations

KesPastePackPtr KesPastePackClass::packWithNavigator(const KesNavigatorWithCopyPastePtr &navigator, const KesSceneEvaluationContext &context) const
{
    if (!navigator || !navigator->canBeCopyPasted()) return nullptr;
    KesNavigatorWithCopyPastePtr reduced = navigator->navigatorForCopyPaste();
    if (!reduced) return nullptr;
    // A navigator that answers itself has already passed this test above; a different, reduced one
    // must pass it too.
    if (reduced != navigator && !reduced->canBeCopyPasted()) return nullptr;
    // The pointer moved here is a separate one, so the navigator is still usable for its extra
    // items even when both point to the same object.
    return m_make(std::move(reduced), navigator->additionalCopyPasteItemsInContext(context));
}

QString KesPastePackClass::makeUTIWithSuffix(const QString &suffix) const
{
    // Works on a copy, because the transport dictionary's "class" entry keeps the underscores.
    // "KesPastePack_Layers" with "live" gives "dyn.KesPastePack-Layers-live".
    QString name = m_name;
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return QStringLiteral("dyn.%1-%2").arg(name, suffix);
}

KesPastePackPtr KesPastePackClass::readFromPasteboard(const KesPasteboard &pasteboard) const
{
    // A live entry from another process, or from a pack no longer in the table, gives null here,
    // and the serialized form takes over.
    if (KesPastePackPtr live = readLiveFromPasteboard(pasteboard)) return live;
    return readSerializedFromPasteboard(pasteboard);
}

bool KesPastePackClass::isValidTransportDictionary(const QCborValue &plist, const QString &type) const
{
    // A missing key reads as an undefined value, which fails each type test below, so no separate
    // test for presence is needed.
    if (!plist.isMap()) return false;
    const QCborMap dictionary = plist.toMap();
    unsigned long version = 0;
    if (!unsignedValueOfNumber(dictionary.value(kVersionKey), &version) || version != KesPastePack::compatibilityVersion()) return false;
    const QCborValue className = dictionary.value(kClassKey);
    if (!className.isString() || className.toString() != m_name) return false;
    const QCborValue storedType = dictionary.value(kTypeKey);
    if (!storedType.isString() || storedType.toString() != type) return false;
    if (!dictionary.value(kUUIDKey).isString()) return false;
    return dictionary.value(kTimestampKey).isDateTime();
}

KesPastePackPtr KesPastePackClass::readLiveFromPasteboard(const KesPasteboard &pasteboard) const
{
    const QString type = liveUTI();
    const QCborValue plist = pasteboard.propertyListForType(type);
    if (!isValidTransportDictionary(plist, type)) return nullptr;
    // Validation only established that there is a string. A text that is no UUID parses to the
    // null UUID and is refused before the lookup.
    const QUuid uuid = QUuid::fromString(plist.toMap().value(kUUIDKey).toString());
    if (uuid.isNull()) return nullptr;
    KesPastePackPtr pack = KesPastePack::activePastePacks().packForUUID(uuid);
    // Each packClass() returns one static object, so comparing addresses compares classes, and a
    // pack of a subclass is not accepted for its base.
    if (!pack || &pack->pastePackClass() != this) return nullptr;
    return pack;
}

KesPastePackPtr KesPastePackClass::readSerializedFromPasteboard(const KesPasteboard &pasteboard) const
{
    const QString type = serializedUTI();
    const QCborValue plist = pasteboard.propertyListForType(type);
    if (!isValidTransportDictionary(plist, type)) return nullptr;
    const QCborMap dictionary = plist.toMap();
    const QCborValue data = dictionary.value(kDataKey);
    // Only the kind of value is tested here; navigatorWithArchivedData judges the bytes
    // themselves.
    if (!data.isByteArray()) return nullptr;
    KesNavigatorWithCopyPastePtr navigator = KesPastePack::navigatorWithArchivedData(data.toByteArray());
    if (!navigator) return nullptr;
    KesPastePackPtr pack = m_make(std::move(navigator), {});
    // The constructor stamped the pack with the current time, so the stored date has to be set
    // afterwards. The rebuilt pack is not entered in the active table; writeToPasteboard does
    // that.
    pack->setDate(dictionary.value(kTimestampKey).toDateTime());
    return pack;
}

// ---- the table of active packs

KesPastePackPtr KesPastePackTable::packForUUID(const QUuid &uuid) const
{
    // An unknown UUID and an entry whose pack has been destroyed both answer null, so callers need
    // not tell them apart.
    const auto it = m_packs.constFind(uuid);
    return it == m_packs.cend() ? nullptr : it->lock();
}

// ---- the base class and its subclasses

const KesPastePackClass &KesPastePack::packClass()
{
    // Built on the first call and kept for the life of the process. Its address serves as the
    // identity of the class in readLiveFromPasteboard, so there must be just one per class.
    static const KesPastePackClass packClass(QStringLiteral("KesPastePack"), factoryOf<KesPastePack>());
    return packClass;
}

const KesPastePackClass &KesPastePack_Scenes::packClass()
{
    static const KesPastePackClass packClass(QStringLiteral("KesPastePack_Scenes"), factoryOf<KesPastePack_Scenes>());
    return packClass;
}

const KesPastePackClass &KesPastePack_Layers::packClass()
{
    static const KesPastePackClass packClass(QStringLiteral("KesPastePack_Layers"), factoryOf<KesPastePack_Layers>());
    return packClass;
}

const KesPastePackClass &KesPastePack_PathPoints::packClass()
{
    static const KesPastePackClass packClass(QStringLiteral("KesPastePack_PathPoints"), factoryOf<KesPastePack_PathPoints>());
    return packClass;
}

KesPastePack::KesPastePack(KesNavigatorWithCopyPastePtr navigator, std::vector<KesContentObjectPtr> additionalItems)
    : m_date(QDateTime::currentDateTimeUtc()), m_navigator(std::move(navigator)), m_uuid(QUuid::createUuid())
{
    KES_ASSERT_TEXT(m_navigator != nullptr, "[navigator conformsToProtocol: @protocol(KesNavigatorWithCopyPaste)]");
    // Null items are dropped here, which lets the later loops over m_additionalItems dereference
    // each item without a test.
    for (KesContentObjectPtr &item : additionalItems)
        if (item) m_additionalItems.push_back(std::move(item));
}

// Takes the table's entry away with the pack, so expired weak references do not pile up. For a
// pack that was never written this removes nothing.
KesPastePack::~KesPastePack() { activePastePacks().removePackForUUID(m_uuid); }

void KesPastePack::clearPasteboard(KesPasteboard &pasteboard) { pasteboard.clearContents(); }

KesPastePackTable &KesPastePack::activePastePacks()
{
    static KesPastePackTable table;
    return table;
}

void KesPastePack::writeToPasteboard(KesPasteboard &pasteboard)
{
    // The order matters. If this pack already owned the pasteboard, an owner change caused by
    // clearing would remove its table entry, so the entry is made after clearing. It is made
    // before writing so that the live form can be resolved as soon as it is on the pasteboard.
    pasteboard.clearContents();
    // shared_from_this requires that a shared_ptr already owns the pack, so one built on the stack
    // cannot be written.
    const auto self = std::static_pointer_cast<KesPastePack>(std::const_pointer_cast<KesObject>(shared_from_this()));
    activePastePacks().setPack(m_uuid, self);
    pasteboard.writeObjects({self});
}

QCborMap KesPastePack::transportDictionary(const QString &type) const
{
    // The type is stored inside the dictionary as well, and the reader compares it with the type
    // it asked for. A live dictionary found under the serialized type is therefore refused.
    QCborMap dictionary;
    dictionary.insert(kVersionKey, static_cast<qint64>(compatibilityVersion()));
    dictionary.insert(kClassKey, className());
    dictionary.insert(kTypeKey, type);
    dictionary.insert(kUUIDKey, textOfUUID(m_uuid));
    dictionary.insert(kTimestampKey, QCborValue(m_date));
    return dictionary;
}

QCborMap KesPastePack::liveDictionary() const { return transportDictionary(pastePackClass().liveUTI()); }

QCborMap KesPastePack::serializedDictionary() const
{
    QCborMap dictionary = transportDictionary(pastePackClass().serializedUTI());
    QByteArray archive = archivedDataWithNavigator(*m_navigator);
    // A navigator that cannot be archived still yields all six entries, with empty bytes instead
    // of a null array under "data".
    dictionary.insert(kDataKey, archive.isNull() ? QByteArray("") : archive);
    return dictionary;
}

QStringList KesPastePack::writableTypesForPasteboard(const KesPasteboard &) const
{
    QStringList types = pastePackClass().UTIs();
    for (const KesContentObjectPtr &item : m_additionalItems) types.append(item->UTI());
    return types;
}

KesPasteboardWritingOptions KesPastePack::writingOptionsForType(const QString &type, const KesPasteboard &) const
{
    return type == pastePackClass().liveUTI() ? KesPasteboardWritingOptions::Promised : KesPasteboardWritingOptions::None;
}

QCborValue KesPastePack::pasteboardPropertyListForType(const QString &type)
{
    const KesPastePackClass &packClass = pastePackClass();
    if (type == packClass.liveUTI()) return liveDictionary();
    if (type == packClass.serializedUTI()) return serializedDictionary();
    for (const KesContentObjectPtr &item : m_additionalItems) {
        // When two items share a type, the first one answers for it. If its data is null the
        // result is undefined, and the second item is not tried.
        if (!ut::TypeEqual(item->UTI(), type)) continue;
        const QByteArray data = item->readData();
        return data.isNull() ? QCborValue(QCborValue::Undefined) : QCborValue(data);
    }
    return QCborValue(QCborValue::Undefined);
}

// Once the pasteboard has another owner, the live form must no longer resolve, even if something
// still keeps the pack alive.
void KesPastePack::pasteboardChangedOwner(const KesPasteboard *) { activePastePacks().removePackForUUID(m_uuid); }

// ---- the archive

QByteArray KesPastePack::archivedDataWithNavigator(const KesNavigatorWithCopyPaste &navigator)
{
    const KesObjectPtr root = navigator.copyPasteNavigatorObject();
    if (!root || !KesAsCodable(root.get())) return {};
    // A map of its own: the pack's identifiers say nothing about the
    // document's, and another process reads them into a map of its own too.
    KesCosmos cosmos;
    KesError error;
    const auto encoded = KesJSONCoder::encodedObjects({root}, &cosmos, &error);
    if (!encoded || encoded->empty()) return {};
    // The encoded texts are already JSON, so they are joined without parsing: texts a and b become
    // "[a,b]". Their order must be kept, because the reader takes the first element as the
    // navigator.
    QByteArray archive("[");
    for (std::size_t i = 0; i < encoded->size(); ++i) {
        if (i > 0) archive.append(',');
        archive.append((*encoded)[i].json);
    }
    archive.append(']');
    return archive;
}

KesNavigatorWithCopyPastePtr KesPastePack::navigatorWithArchivedData(const QByteArray &data)
{
    KesRegisterModelClasses();
    KesError error;
    const auto texts = kes_cast<ns::Array>(KesJSONDecoder::JSONObjectWithData(data, &error));
    // An empty array is refused here and a non-dictionary element in the loop below, so the first
    // object can later be dereferenced as a dictionary without another test.
    if (!texts || texts->isEmpty()) return nullptr;
    std::vector<QByteArray> jsons;
    jsons.reserve(texts->count());
    for (const KesObjectPtr &text : *texts) {
        if (!kes_cast<ns::Dictionary>(text)) return nullptr;
        // The import takes texts, so each tree is encoded again after its logical identities are
        // replaced. The string under "#r" is copied as it was, so the root identifier read below
        // still matches.
        const QByteArray json = KesJSONCoder::dataWithJSONObject(regeneratingRedovovIDs(text), &error);
        if (json.isEmpty()) return nullptr;
        jsons.push_back(json);
    }
    const auto rootText = kes_cast<ns::String>(kes_cast<ns::Dictionary>(texts->firstObject())->objectForKey(kCosmosIDKey));
    const KesCosmosIDPtr rootID = rootText ? KesCosmosID::cosmosIDFromStringRepresentation(rootText->text()) : nullptr;
    if (!rootID) return nullptr;
    // A fresh map, so that identifiers from outside never resolve to objects
    // this process holds.
    KesCosmos cosmos;
    // Declared outside the callback so that the object found there stays owned after the callback
    // and the local map are gone. If nothing is found it stays null, and the cast below then gives
    // null too.
    KesObjectPtr root;
    if (!cosmos.importCosmosObjectsFromJSONs(jsons, [&] { root = cosmos.cosmosObjectForCosmosID(*rootID); }, &error)) return nullptr;
    const auto *navigator = dynamic_cast<const KesNavigatorWithCopyPaste *>(root.get());
    if (!navigator) return nullptr;
    // Shares ownership with root while pointing at its navigator interface, whose address may
    // differ from the object's. The whole object lives as long as the returned pointer.
    return KesNavigatorWithCopyPastePtr(root, navigator);
}
