#pragma once
// The identity map of the application: every immutable object stored by
// reference gets a KesCosmosID on first request and keeps it while it lives,
// so the object JSON coder writes each object once and unchanged subtrees
// keep their texts from version to version; reading stored objects enters
// each decoded object under its stored ID, and an ID whose object is still
// alive resolves to that object instead of being decoded again. The map
// holds objects weakly: it never keeps a model alive. Main thread only.

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesJSONReferenceCoder.h"
#include "model/KesCosmosMap.h"

#include <QtCore/QSet>
#include <functional>
#include <unordered_set>

class KesCosmos;
using KesCosmosPtr = std::shared_ptr<KesCosmos>;

class KesCosmos final : public KesJSONCoderDelegate, public KesJSONReferenceCoderDelegate, public KesJSONDecoderDelegate {
public:
    // The single instance, created once on first use.
    static const KesCosmosPtr &sharedCosmos();
    KesCosmos() = default;

    KesCosmosMap &map() { return m_map; }
    const KesCosmosMap &map() const { return m_map; }

    // The object's ID, made (random) and entered on the first request;
    // asserts "object != nil". Never changes while the object lives.
    KesCosmosIDPtr cosmosIDForCosmosObject(const KesObjectPtr &object);
    KesObjectPtr cosmosObjectForCosmosID(const KesCosmosID &cosmosID) const { return m_map.cosmosObjectForCosmosID(cosmosID); }

    // Removes every stale pair, and the identity tables' entries of gone
    // objects: their weak references keep the gone objects' allocations, so
    // a closed document's memory comes back now instead of when the tables
    // have next doubled.
    void sweepGoneObjects();

    // Decodes the texts through this map; while the decoded objects are still
    // held, calls the block once so that the caller can keep what it needs,
    // then answers YES. Answers NO (without calling the block) when the batch
    // is refused; its objects are then unreachable and leave stale pairs only.
    bool importCosmosObjectsFromJSONs(const std::vector<QByteArray> &jsons, const std::function<void()> &blockForCreatingStrongReferences,
                                      KesError *error = nullptr);
    // The texts of every object reachable from the included IDs' objects that
    // the excluded IDs' objects do not reach; references to excluded objects
    // are still written. Every ID must name a live object of the map. Nothing,
    // with the error, when a value cannot be written. An object for whose ID
    // `storedElsewhere` answers true is left out too, with what it reaches
    // (the caller has its text and its subtree's already).
    std::optional<std::vector<KesJSONEncodedObject>> jsonEncodedCosmosObjects(const std::vector<KesCosmosIDPtr> &includedCosmosObjectIDs,
                                                                              const std::vector<KesCosmosIDPtr> &excludedCosmosObjectIDs,
                                                                              KesError *error = nullptr,
                                                                              const std::function<bool(const KesCosmosID &)> &storedElsewhere = {});

    // The coder delegates: IDs as their text.
    QString cosmosIDForObject(KesJSONCoder &coder, const KesObjectPtr &object) override;
    bool shouldEncodeCosmosObject(KesJSONCoder &coder, const KesObjectPtr &object) override;
    QString cosmosIDForObject(KesJSONReferenceCoder &coder, const KesObjectPtr &object) override;
    // The decoder delegate: a live object for its ID, entering new objects,
    // and only identifier texts as IDs.
    KesObjectPtr objectForCosmosID(KesJSONDecoder &decoder, const QString &cosmosID) override;
    void didCreateObject(KesJSONDecoder &decoder, const KesObjectPtr &object, const QString &cosmosID) override;
    bool acceptsCosmosID(KesJSONDecoder &decoder, const QString &cosmosID) override;
    // An identifier's text is ASCII: one of 24 bytes is read without a copy.
    KesObjectPtr liveObjectForUTF8CosmosID(KesJSONDecoder &decoder, std::string_view cosmosID) override;
    // Identifier texts are exactly the texts it accepts, and it answers them
    // by their bytes.
    bool answersByIdentifier() const override { return true; }
    // A decoded object is entered under its identifier, or not at all when
    // it holds another already; only its own text could enter it later.
    bool answersCreatedObjects() const override { return true; }
    KesObjectPtr objectForID(KesJSONDecoder &decoder, const KesID &id) override;
    void didCreateObjectForID(KesJSONDecoder &decoder, const KesObjectPtr &object, const KesID &id) override;
    void objectsForIDs(KesJSONDecoder &decoder, const KesID *ids, std::size_t count, KesObjectPtr *objects) override;

private:
    void collectGarbageWhenGrown();
    void enterDecodedObject(const KesObjectPtr &object, const KesID &id);
    std::optional<KesID> idOfText(const QString &cosmosID) const;

    KesCosmosMap m_map;
    std::size_t m_countAfterCollection = 0;
    // Imports under way (a reader may import inside an import): stale pairs
    // are not swept while objects are entered.
    int m_importing = 0;
    // The last text the decoder had accepted and its identifier: the
    // decoder asks for that text's live object right after.
    QString m_acceptedText;
    KesID m_acceptedID;
};

// The coder delegate that leaves out the objects of a set of IDs (their
// references are still written).
class KesCosmosCoderExcluder final : public KesJSONCoderDelegate {
public:
    static std::shared_ptr<KesCosmosCoderExcluder> excluderWithCosmos(KesCosmos &cosmos, QSet<QString> excludedCosmosIDs);
    KesCosmosCoderExcluder(KesCosmos &cosmos, QSet<QString> excludedCosmosIDs, std::function<bool(const KesCosmosID &)> storedElsewhere = {})
        : m_cosmos(cosmos), m_excluded(std::move(excludedCosmosIDs)), m_storedElsewhere(std::move(storedElsewhere))
    {
    }

    const QSet<QString> &excludedCosmosIDs() const { return m_excluded; }
    QString cosmosIDForObject(KesJSONCoder &coder, const KesObjectPtr &object) override;
    KesCosmosIDPtr cosmosIDObjectForObject(KesJSONCoder &coder, const KesObjectPtr &object) override;
    bool shouldEncodeCosmosObject(KesJSONCoder &coder, const KesObjectPtr &object) override;

private:
    KesCosmos &m_cosmos;
    QSet<QString> m_excluded;
    std::function<bool(const KesCosmosID &)> m_storedElsewhere;
};
