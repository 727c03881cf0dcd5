/*
 * Builds, stores and describes the effects made from gestures. The base holds the optional layer
 * name and supplies its coding and the common form of the description; scrolling and following add
 * their coordinates under keys of their own. Writer and reader must agree on these keys, and a
 * reader builds its effect only after the decoder reports no failure. The magic drag can be built
 * and described, but not stored.
 */
#include "interaction/KesEffectDrag.h"

#include "foundation/KesDescription.h"
#include "interaction/KesInteractionCoding.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace {
// Part of the stored form: the reader looks the name up under this same key, so changing it cuts
// off layer names that are already stored.
const QString kLayerNameKey = QStringLiteral("layerName");
} // namespace

// ---- what every gesture shares

QString KesEffectGesture::descriptionWithNumbers(std::initializer_list<double> numbers) const
{
    // The name stays first whatever the numbers are: scrolling the layer List by (0, 120) passes
    // on List, 0, 120.
    std::vector<KesObjectPtr> components{kes::interaction::descriptionComponent(m_layerName, "<layerName?>")};
    for (const double number : numbers) components.push_back(ns::Number::numberWithDouble(number));
    return KesDescription::descriptionOfObject(this, components);
}

void KesEffectGesture::encodeLayerName(KesCoder &coder) const { kes::interaction::encodeString(m_layerName, kLayerNameKey, coder); }

std::optional<QString> KesEffectGesture::decodeLayerName(KesDecoder &decoder, const QString &className)
{
    return kes::interaction::decodeString(kLayerNameKey, decoder, className);
}

// ---- scroll

KesEffectPtr KesEffectScroll::effectWithLayerName(const std::optional<QString> &layerName, KesVector2D scrollOffset)
{
    return std::make_shared<const KesEffectScroll>(layerName, scrollOffset);
}

void KesEffectScroll::encodeWithCoder(KesCoder &coder) const
{
    encodeLayerName(coder);
    coder.encodeDouble(m_scrollOffset.x, QStringLiteral("scrollOffset_x"));
    coder.encodeDouble(m_scrollOffset.y, QStringLiteral("scrollOffset_y"));
}

KesObjectPtr KesEffectScroll::initWithCoder(KesDecoder &decoder)
{
    // The class is spelled out because a static reader has no object whose className() it could
    // ask.
    std::optional<QString> layerName = decodeLayerName(decoder, QStringLiteral("KesEffectScroll"));
    const KesVector2D offset{decoder.decodeDoubleForKey(QStringLiteral("scrollOffset_x")), decoder.decodeDoubleForKey(QStringLiteral("scrollOffset_y"))};
    // One check after the last read covers the name and both coordinates, so no effect is built
    // from a partly read record.
    if (decoder.failed()) return nullptr;
    return effectWithLayerName(layerName, offset);
}

QString KesEffectScroll::description() const { return descriptionWithNumbers({m_scrollOffset.x, m_scrollOffset.y}); }

// ---- magic drag

KesEffectPtr KesEffectMagicDrag::effectWithLayerName(const std::optional<QString> &layerName, KesPoint2D pointerPosition,
                                                     const KesEffectTransition_MagicMovePtr &magicMove)
{
    return std::make_shared<const KesEffectMagicDrag>(layerName, pointerPosition, magicMove);
}

// Asking for storage is a programming error; nothing is written, not even the layer name the base
// could encode.
void KesEffectMagicDrag::encodeWithCoder(KesCoder &) const { KES_FAIL("Not needed."); }

// The magic move is left out, so the text does not tell which transition the drag scrubs.
QString KesEffectMagicDrag::description() const { return descriptionWithNumbers({m_pointerPosition.x, m_pointerPosition.y}); }

// ---- follow pointer

KesEffectPtr KesEffectFollowPointer::effectWithLayerName(const std::optional<QString> &layerName, KesPoint3D pointerPosition)
{
    return std::make_shared<const KesEffectFollowPointer>(layerName, pointerPosition);
}

void KesEffectFollowPointer::encodeWithCoder(KesCoder &coder) const
{
    encodeLayerName(coder);
    coder.encodeDouble(m_pointerPosition.x, QStringLiteral("pointerPosition_x"));
    coder.encodeDouble(m_pointerPosition.y, QStringLiteral("pointerPosition_y"));
    // The depth is stored as well; the reader expects all three keys.
    coder.encodeDouble(m_pointerPosition.z, QStringLiteral("pointerPosition_z"));
}

KesObjectPtr KesEffectFollowPointer::initWithCoder(KesDecoder &decoder)
{
    std::optional<QString> layerName = decodeLayerName(decoder, QStringLiteral("KesEffectFollowPointer"));
    const KesPoint3D position{decoder.decodeDoubleForKey(QStringLiteral("pointerPosition_x")), decoder.decodeDoubleForKey(QStringLiteral("pointerPosition_y")),
                              decoder.decodeDoubleForKey(QStringLiteral("pointerPosition_z"))};
    if (decoder.failed()) return nullptr;
    return effectWithLayerName(layerName, position);
}

QString KesEffectFollowPointer::description() const
{
    return descriptionWithNumbers({m_pointerPosition.x, m_pointerPosition.y, m_pointerPosition.z});
}
