#pragma once
// Identifiers for objects stored under one of their own: one per object, in the order met.
// References to objects outside the batch are left unresolved (a decoding error).

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"

#include <QtCore/QHash>

struct KesTestIdentifiers final : KesJSONCoderDelegate, KesJSONDecoderDelegate {
    QHash<const KesObject *, QString> ids;
    QString cosmosIDForObject(KesJSONCoder &, const KesObjectPtr &o) override
    {
        auto it = ids.find(o.get());
        if (it == ids.end()) it = ids.insert(o.get(), QStringLiteral("id%1").arg(ids.size()));
        return *it;
    }
    KesObjectPtr objectForCosmosID(KesJSONDecoder &, const QString &) override { return nullptr; }
};
