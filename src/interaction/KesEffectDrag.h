#pragma once
// The effects the simulator makes from gestures while a prototype plays:
// scrolling a layer, following the pointer, and a magic drag that scrubs a
// magic-move transition. They address layers by name and answer themselves
// after a scene diff; only scrolling and following are stored, a magic drag
// never is.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "interaction/KesEffect.h"

#include <initializer_list>

class KesEffectTransition_MagicMove;
using KesEffectTransition_MagicMovePtr = std::shared_ptr<const KesEffectTransition_MagicMove>;

// What the gesture effects share: the layer they move, by name; a scene diff
// that leaves them as they are; the inspector line that is their title.
class KesEffectGesture : public KesEffect {
public:
    const std::optional<QString> &layerName() const { return m_layerName; }

    KES_EFFECT_WITHOUT_SHARING
    QString inspectorDescription() const override { return inspectorTitle(); }
    KesEffectPtr updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const override { return selfEffect(); }

protected:
    explicit KesEffectGesture(std::optional<QString> layerName) : m_layerName(std::move(layerName)) {}
    // The description: the layer name, then the numbers.
    QString descriptionWithNumbers(std::initializer_list<double> numbers) const;
    // Writes the layer name.
    void encodeLayerName(KesCoder &coder) const;
    // Reads the layer name as the kind of that class stored it.
    static std::optional<QString> decodeLayerName(KesDecoder &decoder, const QString &className);

private:
    std::optional<QString> m_layerName;
};

class KesEffectScroll final : public KesEffectGesture {
public:
    KesEffectScroll(std::optional<QString> layerName, KesVector2D scrollOffset) : KesEffectGesture(std::move(layerName)), m_scrollOffset(scrollOffset) {}
    static KesEffectPtr effectWithLayerName(const std::optional<QString> &layerName, KesVector2D scrollOffset);
    QString className() const override { return QStringLiteral("KesEffectScroll"); }
    KesVector2D scrollOffset() const { return m_scrollOffset; }

    KesObjectPtr duplicate() const override { return effectWithLayerName(layerName(), m_scrollOffset); }
    QString inspectorTitle() const override { return QStringLiteral("Scroll"); }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    KesVector2D m_scrollOffset;
};

class KesEffectMagicDrag final : public KesEffectGesture {
public:
    KesEffectMagicDrag(std::optional<QString> layerName, KesPoint2D pointerPosition, KesEffectTransition_MagicMovePtr magicMove)
        : KesEffectGesture(std::move(layerName)), m_pointerPosition(pointerPosition), m_magicMove(std::move(magicMove))
    {
    }
    static KesEffectPtr effectWithLayerName(const std::optional<QString> &layerName, KesPoint2D pointerPosition,
                                            const KesEffectTransition_MagicMovePtr &magicMove);
    QString className() const override { return QStringLiteral("KesEffectMagicDrag"); }
    KesPoint2D pointerPosition() const { return m_pointerPosition; }
    // The transition the drag scrubs.
    const KesEffectTransition_MagicMovePtr &magicMove() const { return m_magicMove; }

    KesObjectPtr duplicate() const override { return effectWithLayerName(layerName(), m_pointerPosition, m_magicMove); }
    QString inspectorTitle() const override { return QStringLiteral("Magic Drag"); }
    // Never stored ("Not needed."); the class is not registered for reading,
    // so a stored one is an unknown class.
    void encodeWithCoder(KesCoder &coder) const override;
    QString description() const override;

private:
    KesPoint2D m_pointerPosition;
    KesEffectTransition_MagicMovePtr m_magicMove;
};

class KesEffectFollowPointer final : public KesEffectGesture {
public:
    KesEffectFollowPointer(std::optional<QString> layerName, KesPoint3D pointerPosition)
        : KesEffectGesture(std::move(layerName)), m_pointerPosition(pointerPosition)
    {
    }
    static KesEffectPtr effectWithLayerName(const std::optional<QString> &layerName, KesPoint3D pointerPosition);
    QString className() const override { return QStringLiteral("KesEffectFollowPointer"); }
    KesPoint3D pointerPosition() const { return m_pointerPosition; }

    KesObjectPtr duplicate() const override { return effectWithLayerName(layerName(), m_pointerPosition); }
    QString inspectorTitle() const override { return QStringLiteral("Follow Mouse"); }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString description() const override;

private:
    KesPoint3D m_pointerPosition;
};
