#pragma once
// The key under which a magic-move transition files the builds and the
// timeline row of one layer: the layer's name and its build kind. A plain
// value, written inline in its holder; equal keys hash alike.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "model/KesAnimationGroup.h"

class KesMagicMoveLayerKey;
using KesMagicMoveLayerKeyPtr = std::shared_ptr<const KesMagicMoveLayerKey>;

class KesMagicMoveLayerKey : public KesObject, public KesCodable, public KesDuplicable {
public:
    static KesMagicMoveLayerKeyPtr keyWithLayerName(const QString &layerName, KesBuildKind buildKind);
    KesMagicMoveLayerKey(QString layerName, KesBuildKind buildKind) : m_layerName(std::move(layerName)), m_buildKind(buildKind) {}

    const QString &layerName() const { return m_layerName; }
    KesBuildKind buildKind() const { return m_buildKind; }
    // The name the layer bears in the mixed transition model (with the build suffix of its kind).
    QString layerNameInMixedModel() const;

    // Exactly this class, an equal name and the same kind.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    bool hasKesCosmosID() const override { return false; }
    QString className() const override { return QStringLiteral("KesMagicMoveLayerKey"); }
    // The quoted layer name and the kind ("Everything" for kind 0 and unknown kinds).
    QString description() const override;

private:
    QString m_layerName;
    KesBuildKind m_buildKind;
};
