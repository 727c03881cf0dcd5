#include "interaction/KesEffectDrag.h"

#include "foundation/KesDescription.h"
#include "interaction/KesInteractionCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace {
const QString kLayerNameKey = QStringLiteral("layerName");

KesObjectPtr number(double value) { return ns::Number::numberWithDouble(value); }
} // namespace

// ---- scroll

KesEffectPtr KesEffectScroll::effectWithLayerName(const std::optional<QString> &layerName, KesVector2D scrollOffset)
{
    return std::make_shared<const KesEffectScroll>(layerName, scrollOffset);
}

void KesEffectScroll::encodeWithCoder(KesCoder &coder) const
{
    kes::interaction::encodeString(m_layerName, kLayerNameKey, coder);
    coder.encodeDouble(m_scrollOffset.x, QStringLiteral("scrollOffset_x"));
    coder.encodeDouble(m_scrollOffset.y, QStringLiteral("scrollOffset_y"));
}

KesObjectPtr KesEffectScroll::initWithCoder(KesDecoder &decoder)
{
    std::optional<QString> layerName = kes::interaction::decodeString(kLayerNameKey, decoder, QStringLiteral("KesEffectScroll"));
    const KesVector2D offset{decoder.decodeDoubleForKey(QStringLiteral("scrollOffset_x")), decoder.decodeDoubleForKey(QStringLiteral("scrollOffset_y"))};
    if (decoder.failed()) return nullptr;
    return effectWithLayerName(layerName, offset);
}

QString KesEffectScroll::description() const
{
    return KesDescription::descriptionOfObject(
        this, {kes::interaction::descriptionComponent(m_layerName, "<layerName?>"), number(m_scrollOffset.x), number(m_scrollOffset.y)});
}

// ---- magic drag

KesEffectPtr KesEffectMagicDrag::effectWithLayerName(const std::optional<QString> &layerName, KesPoint2D pointerPosition,
                                                     const KesEffectTransition_MagicMovePtr &magicMove)
{
    return std::make_shared<const KesEffectMagicDrag>(layerName, pointerPosition, magicMove);
}

void KesEffectMagicDrag::encodeWithCoder(KesCoder &) const { KES_FAIL("Not needed."); }

QString KesEffectMagicDrag::description() const
{
    return KesDescription::descriptionOfObject(
        this, {kes::interaction::descriptionComponent(m_layerName, "<layerName?>"), number(m_pointerPosition.x), number(m_pointerPosition.y)});
}

// ---- follow pointer

KesEffectPtr KesEffectFollowPointer::effectWithLayerName(const std::optional<QString> &layerName, KesPoint3D pointerPosition)
{
    return std::make_shared<const KesEffectFollowPointer>(layerName, pointerPosition);
}

void KesEffectFollowPointer::encodeWithCoder(KesCoder &coder) const
{
    kes::interaction::encodeString(m_layerName, kLayerNameKey, coder);
    coder.encodeDouble(m_pointerPosition.x, QStringLiteral("pointerPosition_x"));
    coder.encodeDouble(m_pointerPosition.y, QStringLiteral("pointerPosition_y"));
    coder.encodeDouble(m_pointerPosition.z, QStringLiteral("pointerPosition_z"));
}

KesObjectPtr KesEffectFollowPointer::initWithCoder(KesDecoder &decoder)
{
    std::optional<QString> layerName = kes::interaction::decodeString(kLayerNameKey, decoder, QStringLiteral("KesEffectFollowPointer"));
    const KesPoint3D position{decoder.decodeDoubleForKey(QStringLiteral("pointerPosition_x")), decoder.decodeDoubleForKey(QStringLiteral("pointerPosition_y")),
                              decoder.decodeDoubleForKey(QStringLiteral("pointerPosition_z"))};
    if (decoder.failed()) return nullptr;
    return effectWithLayerName(layerName, position);
}

QString KesEffectFollowPointer::description() const
{
    return KesDescription::descriptionOfObject(this, {kes::interaction::descriptionComponent(m_layerName, "<layerName?>"), number(m_pointerPosition.x),
                                                      number(m_pointerPosition.y), number(m_pointerPosition.z)});
}
