#pragma once
// Identity of model objects. The logical identity (a KesRedovovID) survives
// edits and versions: a newer version of a layer or scene keeps the
// redovovID of the older one. The instance identity (a KesCosmosID) names one
// immutable object; classes adopting KesCosmosIdentity are stored as texts of
// their own under it and referred to from their holders.

#include "foundation/KesUniversalID.h"
#include "platform/core/NSCollections.h"

// Objects with a logical identity: models, scenes, layers, variables, events.
class KesRedovovIdentity {
public:
    virtual ~KesRedovovIdentity() = default;
    virtual KesRedovovIDPtr redovovID() const = 0;
};
using KesRedovovIdentifiable = KesRedovovIdentity;

// Marks coded classes stored by reference under a cosmos identifier (their
// hasKesCosmosID answers YES).
class KesCosmosIdentity {
public:
    virtual ~KesCosmosIdentity() = default;
};

// Marks objects whose visual state the render caches key by a KesVisualID.
class KesVisualIdentity {
public:
    virtual ~KesVisualIdentity() = default;
};

// Hash and equality of objects by their redovovIDs; both assert that the
// objects adopt KesRedovovIdentity.
KesHashValue KesHashForRedovovID(const KesObject *object);
bool KesIsEqualForRedovovID(const KesObject *objectA, const KesObject *objectB);
// Sets and dictionaries in which an older and a newer version of one model
// object are the same member or key.
const KesCollectionBehaviorPtr &KesCollectionBehaviorForRedovovID();
