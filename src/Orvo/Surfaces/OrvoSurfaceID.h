#pragma once
// The lasting identity of a surface: the logical identities of the layers
// passed from a scene's root layer down to the surface's layer, every
// symbol-instance layer and symbol scene root on the way included. It stays
// the same across compositions while the layer lives at the same place in
// the symbol nesting, so the composer's change records, the renderer's
// surface cache and its video players are keyed by it. The empty ID stands
// above all scenes.
//
// Immutable and shared: "copying" is sharing the pointer. The hash is folded
// once at creation (KesHashAggregate over the identifiers' hashes in order).
// Tables keyed by surface IDs take OrvoSurfaceIDHasher, a seeded fold of the
// same identifiers kept beside it: layer identifiers come from documents, so
// a file cannot pick them to crowd one slot.

#include "foundation/KesUniversalID.h"

#include <cstddef>
#include <vector>

class KesLayer;
class OrvoSurfaceID;
using OrvoSurfaceIDPtr = std::shared_ptr<const OrvoSurfaceID>;

class OrvoSurfaceID final : public KesObject {
    struct Key {};

public:
    OrvoSurfaceID(Key, std::vector<KesRedovovIDPtr> redovovLayerIDs);

    // The ID with no layer IDs.
    static OrvoSurfaceIDPtr empty();
    // Every entry must be present (asserted).
    static OrvoSurfaceIDPtr surfaceIDWithRedovovLayerIDs(std::vector<KesRedovovIDPtr> redovovLayerIDs);

    const std::vector<KesRedovovIDPtr> &redovovLayerIDs() const { return m_redovovLayerIDs; }
    // A new ID with the layer's redovovID appended.
    OrvoSurfaceIDPtr addingLayer(const KesLayer &layer) const;
    // A new ID with a fresh random identifier appended: for surfaces no
    // layer owns (the images of emoji).
    OrvoSurfaceIDPtr addingRandom() const;
    // Not empty, and the last entry is the layer's redovovID.
    bool endsWithLayer(const KesLayer &layer) const;

    // The seeded hash for tables.
    std::size_t tableHash() const { return m_tableHash; }
    // The seeded hash the ID with the layer identifier appended would have,
    // without making it.
    std::size_t tableHashAddingLayerID(const KesRedovovID &layerID) const;
    // Whether this ID is the parent's with the layer identifier appended.
    bool equalsAddingLayerID(const OrvoSurfaceID &parent, const KesRedovovID &layerID) const;

    QString className() const override { return QStringLiteral("OrvoSurfaceID"); }
    // Of the same class, with equal identifiers element by element.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override { return m_hash; }
    QString description() const override;

private:
    std::vector<KesRedovovIDPtr> m_redovovLayerIDs;
    KesHashValue m_hash = 0;
    std::size_t m_tableHash = 0;
};

// A surface ID not made: a parent ID with one layer identifier appended.
// Tables keyed by surface IDs find it as they find the ID it stands for, so
// that a look-up for a layer whose surface may be handed on makes nothing.
struct OrvoSurfaceIDOfChild {
    OrvoSurfaceIDOfChild(const OrvoSurfaceID &parent, const KesRedovovID &layerID)
        : parent(parent), layerID(layerID), tableHash(parent.tableHashAddingLayerID(layerID))
    {
    }
    const OrvoSurfaceID &parent;
    const KesRedovovID &layerID;
    std::size_t tableHash;
};

struct OrvoSurfaceIDHasher {
    using is_transparent = void;
    std::size_t operator()(const OrvoSurfaceIDPtr &id) const noexcept { return id ? id->tableHash() : 0; }
    std::size_t operator()(const OrvoSurfaceIDOfChild &child) const noexcept { return child.tableHash; }
};

struct OrvoSurfaceIDEqual {
    using is_transparent = void;
    bool operator()(const OrvoSurfaceIDPtr &a, const OrvoSurfaceIDPtr &b) const
    {
        return a == b || (a && b && a->isEqual(b.get()));
    }
    bool operator()(const OrvoSurfaceIDPtr &a, const OrvoSurfaceIDOfChild &b) const
    {
        return a && a->equalsAddingLayerID(b.parent, b.layerID);
    }
    bool operator()(const OrvoSurfaceIDOfChild &a, const OrvoSurfaceIDPtr &b) const { return (*this)(b, a); }
};
