/*
 * Identifies the builds of one layer by its name together with a build kind, so the same layer can
 * have separate entries for each kind. Equality and hash use exactly these two values, which lets
 * a freshly made key find an entry stored under another object. A stored kind is kept as read,
 * even when unknown, and the methods that interpret it have a fallback.
 */
#include "interaction/KesMagicMoveLayerKey.h"

#include "foundation/KesHash.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesLayer.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"

#include <typeinfo>

namespace {
const QString kLayerName = QStringLiteral("layerName");
const QString kBuildKind = QStringLiteral("buildKind");
} // namespace

KesMagicMoveLayerKeyPtr KesMagicMoveLayerKey::keyWithLayerName(const QString &layerName, KesBuildKind buildKind)
{
    return std::make_shared<const KesMagicMoveLayerKey>(layerName, buildKind);
}

QString KesMagicMoveLayerKey::layerNameInMixedModel() const
{
    // A kind this version does not know (read as stored) gets no suffix
    // rather than tripping the suffix table's assertion.
    if (m_buildKind < KesBuildKind_None || m_buildKind > KesBuildKind_Rebuild) return m_layerName;
    return KesLayer::nameWithBuildSuffixOfBuildKind(m_layerName, m_buildKind);
}

bool KesMagicMoveLayerKey::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    // Comparing exact types keeps equality symmetric and is what the static_cast below relies on.
    if (!other || typeid(*other) != typeid(KesMagicMoveLayerKey)) return false;
    const auto *key = static_cast<const KesMagicMoveLayerKey *>(other);
    return key->m_buildKind == m_buildKind && key->m_layerName == m_layerName;
}

// Must cover no field that isEqual ignores, or equal keys would land in different buckets.
KesHashValue KesMagicMoveLayerKey::hash() const
{
    const KesHashValue hashes[] = {ns::String(m_layerName).hash(), KesHashForInteger(static_cast<KesHashValue>(m_buildKind))};
    return _KesHashCombine(hashes, 2);
}

KesObjectPtr KesMagicMoveLayerKey::duplicate() const { return keyWithLayerName(QString(m_layerName), m_buildKind); }

void KesMagicMoveLayerKey::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_layerName, kLayerName);
    coder.encodeInteger(m_buildKind, kBuildKind);
}

KesObjectPtr KesMagicMoveLayerKey::initWithCoder(KesDecoder &decoder)
{
    QString name;
    // A missing name is no error and gives a key with a null name.
    if (decoder.containsValueForKey(kLayerName)) {
        const auto text = decoder.decodeObjectOfClass<ns::String>(kLayerName, QStringLiteral("NSString"));
        if (text) name = text->text();
    }
    // A missing kind reads as 0. The value is not checked against the known kinds, so
    // layerNameInMixedModel tests the range itself.
    const std::int64_t kind = decoder.containsValueForKey(kBuildKind) ? decoder.decodeIntegerForKey(kBuildKind) : 0;
    if (decoder.failed()) return nullptr;
    return keyWithLayerName(name, static_cast<KesBuildKind>(kind));
}

QString KesMagicMoveLayerKey::description() const
{
    QString kind;
    switch (m_buildKind) {
    case KesBuildKind_BuildIn: kind = QStringLiteral("BuildIn"); break;
    case KesBuildKind_BuildOut: kind = QStringLiteral("BuildOut"); break;
    case KesBuildKind_Rebuild: kind = QStringLiteral("Rebuild"); break;
    // Unknown kinds also end up here, so this text does not prove which value is stored.
    default: kind = QStringLiteral("Everything"); break;
    }
    return kes::quotedDescription(m_layerName) + QLatin1Char(' ') + kind;
}
