/*
 * Packs a root object and everything the shared cosmos encodes with it into property list bytes,
 * and rebuilds it from them. The two model methods are thin wrappers over the root object ones,
 * which do the work. Reading goes from the outside in: list, version, ID, texts and extras are
 * checked before the cosmos imports anything, and the finished root must then pass the caller's
 * check. Both directions use KesCosmos::sharedCosmos(), so reading an archive adds to shared
 * state.
 */
#include "model/KesModelArchivation.h"

#include "model/KesCosmos.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSPropertyList.h"
#include "platform/core/NSScalars.h"

namespace {

const QString kVersionKey = QStringLiteral("version");
const QString kModelIDKey = QStringLiteral("modelID");
const QString kJSONsKey = QStringLiteral("JSONs");
const QString kExtrasKey = QStringLiteral("extras");

// Lets a reader step record its error and leave in one statement, since the null it returns is
// also the reader's failure result.
KesObjectPtr refuse(KesError *error, const QString &message)
{
    KesSetError(error, ns::PropertyListErrorDomain, ns::PropertyListReadCorruptError, message);
    return nullptr;
}

} // namespace

QByteArray KesModelArchivation::archivedDataFromModel(const KesObjectPtr &model, const std::shared_ptr<const ns::Dictionary> &extras, KesError *error)
{
    return archivedDataFromRootObject(model, extras, error);
}

KesObjectPtr KesModelArchivation::unarchivedModelFromData(const QByteArray &data, std::shared_ptr<const ns::Dictionary> *extras, KesError *error)
{
    return unarchivedRootObjectFromData(data, extras, [](const KesObject &root) { return root.className() == QStringLiteral("KesModel"); }, error);
}

QByteArray KesModelArchivation::archivedDataFromRootObject(const KesObjectPtr &root, const std::shared_ptr<const ns::Dictionary> &extras, KesError *error)
{
    KesCosmos &cosmos = *KesCosmos::sharedCosmos();
    // A null root, or one without an ID, still gives an archive, with an empty modelID and no
    // JSONs. The reader refuses such an archive as naming no model.
    const KesCosmosIDPtr rootID = root ? cosmos.cosmosIDForCosmosObject(root) : nullptr;
    std::vector<KesObjectPtr> jsons;
    if (rootID) {
        const auto encoded = cosmos.jsonEncodedCosmosObjects({rootID}, {}, error);
        if (!encoded) return {};
        for (const KesJSONEncodedObject &object : *encoded) jsons.push_back(ns::Data::data(object.json));
    }
    const KesObjectPtr plist = ns::Dictionary::dictionaryWithPairs({
        {ns::String::string(kVersionKey), ns::Number::numberWithInteger(1)},
        {ns::String::string(kModelIDKey), ns::String::string(rootID ? rootID->stringRepresentation() : QString())},
        {ns::String::string(kJSONsKey), ns::Array::arrayWithObjects(std::move(jsons))},
        {ns::String::string(kExtrasKey), extras ? KesObjectPtr(extras) : KesObjectPtr(ns::Dictionary::dictionary())},
    });
    return ns::PropertyListSerialization::dataWithPropertyList(plist, error);
}

KesObjectPtr KesModelArchivation::unarchivedRootObjectFromData(const QByteArray &data, std::shared_ptr<const ns::Dictionary> *extras,
                                                               const std::function<bool(const KesObject &)> &acceptsRoot, KesError *error)
{
    const KesObjectPtr plist = ns::PropertyListSerialization::propertyListWithData(data, error);
    if (!plist) return nullptr;
    // This pointer and the ones cast from its entries are borrowed, so plist must stay in scope
    // until the end. A missing key and a value of the wrong class both cast to null and are
    // refused alike.
    const auto *root = dynamic_cast<const ns::Dictionary *>(plist.get());
    if (!root) return refuse(error, QStringLiteral("The archive is not a dictionary"));
    const auto *version = dynamic_cast<const ns::Number *>(root->objectForKey(kVersionKey).get());
    if (!version || version->integerValue() != 1) return refuse(error, QStringLiteral("The archive's version is not 1"));
    const auto *modelIDText = dynamic_cast<const ns::String *>(root->objectForKey(kModelIDKey).get());
    if (!modelIDText || modelIDText->text().isEmpty()) return refuse(error, QStringLiteral("The archive names no model"));
    // The ID is outside text: it must be an identifier text, else the archive is damaged.
    const KesCosmosIDPtr modelID = KesCosmosID::cosmosIDFromStringRepresentation(modelIDText->text(), error);
    if (!modelID) return nullptr;
    const auto *jsonArray = dynamic_cast<const ns::Array *>(root->objectForKey(kJSONsKey).get());
    if (!jsonArray) return refuse(error, QStringLiteral("The archive has no texts"));
    std::vector<QByteArray> jsons;
    // Every item is checked before the import starts, so one wrong item refuses the whole archive.
    for (const auto &item : jsonArray->objects()) {
        const auto *bytes = dynamic_cast<const ns::Data *>(item.get());
        if (!bytes) return refuse(error, QStringLiteral("A text of the archive is not data"));
        jsons.push_back(bytes->bytes());
    }
    // Failures above leave *extras as the caller had it. Failures below can return null with
    // *extras already replaced.
    if (extras) *extras = ns::Dictionary::dictionary();
    // An archive without extras is accepted; one whose extras have another class is not, even if
    // the caller passed no place for them.
    if (const KesObjectPtr stored = root->objectForKey(kExtrasKey)) {
        const auto storedExtras = kes_cast<ns::Dictionary>(stored);
        if (!storedExtras) return refuse(error, QStringLiteral("The archive's extras are not a dictionary"));
        if (extras) *extras = storedExtras;
    }
    KesCosmos &cosmos = *KesCosmos::sharedCosmos();
    KesObjectPtr model;
    // The root is looked up inside the callback given to the import, and model keeps a strong
    // reference after it ends. If the ID finds nothing, model stays null and is refused below.
    if (!cosmos.importCosmosObjectsFromJSONs(jsons, [&] { model = cosmos.cosmosObjectForCosmosID(*modelID); }, error)) return nullptr;
    if (!model || !acceptsRoot(*model)) return refuse(error, QStringLiteral("The archive holds no model"));
    return model;
}
