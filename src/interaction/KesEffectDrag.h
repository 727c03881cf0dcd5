#pragma once
// The effects the simulator makes from gestures while a prototype plays:
// scrolling a layer, following the pointer, and a magic drag that scrubs a
// magic-move transition. They address layers by name and answer themselves
// after a scene diff; only scrolling and following are stored, a magic drag
// never is.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "interaction/KesEffect.h"

class KesEffectTransition_MagicMove;
using KesEffectTransition_MagicMovePtr = std::shared_ptr<const KesEffectTransition_MagicMove>;

class KesEffectScroll final : public KesEffect {
public:
    KesEffectScroll(std::optional<QString> layerName, KesVector2D scrollOffset) : m_layerName(std::move(layerName)), m_scrollOffset(scrollOffset) {}
    static KesEffectPtr effectWithLayerName(const std::optional<QString> &layerName, KesVector2D scrollOffset);
    QString className() const override { return QStringLiteral("KesEffectScroll"); }
    const std::optional<QString> &layerName() const { return m_layerName; }
    KesVector2D scrollOffset() const { return m_scrollOffset; }

    KES_EFFECT_WITHOUT_SHARING
    KesObjectPtr duplicate() const override { return effectWithLayerName(m_layerName, m_scrollOffset); }
    QString inspectorTitle() const override { return QStringLiteral("Scroll"); }
    QString inspectorDescription() const override { return QStringLiteral("Scroll"); }
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_layerName;
    KesVector2D m_scrollOffset;
};

class KesEffectMagicDrag final : public KesEffect {
public:
    KesEffectMagicDrag(std::optional<QString> layerName, KesPoint2D pointerPosition, KesEffectTransition_MagicMovePtr magicMove)
        : m_layerName(std::move(layerName)), m_pointerPosition(pointerPosition), m_magicMove(std::move(magicMove))
    {
    }
    static KesEffectPtr effectWithLayerName(const std::optional<QString> &layerName, KesPoint2D pointerPosition,
                                            const KesEffectTransition_MagicMovePtr &magicMove);
    QString className() const override { return QStringLiteral("KesEffectMagicDrag"); }
    const std::optional<QString> &layerName() const { return m_layerName; }
    KesPoint2D pointerPosition() const { return m_pointerPosition; }
    // The transition the drag scrubs.
    const KesEffectTransition_MagicMovePtr &magicMove() const { return m_magicMove; }

    KES_EFFECT_WITHOUT_SHARING
    KesObjectPtr duplicate() const override { return effectWithLayerName(m_layerName, m_pointerPosition, m_magicMove); }
    QString inspectorTitle() const override { return QStringLiteral("Magic Drag"); }
    QString inspectorDescription() const override { return QStringLiteral("Magic Drag"); }
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }
    // Never stored ("Not needed."); the class is not registered for reading,
    // so a stored one is an unknown class.
    void encodeWithCoder(KesCoder &coder) const override;
    QString description() const override;

private:
    std::optional<QString> m_layerName;
    KesPoint2D m_pointerPosition;
    KesEffectTransition_MagicMovePtr m_magicMove;
};

class KesEffectFollowPointer final : public KesEffect {
public:
    KesEffectFollowPointer(std::optional<QString> layerName, KesPoint3D pointerPosition)
        : m_layerName(std::move(layerName)), m_pointerPosition(pointerPosition)
    {
    }
    static KesEffectPtr effectWithLayerName(const std::optional<QString> &layerName, KesPoint3D pointerPosition);
    QString className() const override { return QStringLiteral("KesEffectFollowPointer"); }
    const std::optional<QString> &layerName() const { return m_layerName; }
    KesPoint3D pointerPosition() const { return m_pointerPosition; }

    KES_EFFECT_WITHOUT_SHARING
    KesObjectPtr duplicate() const override { return effectWithLayerName(m_layerName, m_pointerPosition); }
    QString inspectorTitle() const override { return QStringLiteral("Follow Mouse"); }
    QString inspectorDescription() const override { return QStringLiteral("Follow Mouse"); }
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    std::optional<QString> m_layerName;
    KesPoint3D m_pointerPosition;
};
