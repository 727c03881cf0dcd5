/*
 * Declares an abstract pointer cause that holds a layer name, and stamps out its concrete kinds
 * with a macro. The base does the work on the name and calls back into the kind through
 * cloneWithLayerName whenever a new object is needed. Decoding runs the other way: the static
 * initWithCoder of a kind asks the base for the name and then builds its own class. The kinds add
 * no fields, so they differ just in class, title and explanation.
 */
#pragma once
// Pointer gestures on a layer of the event's scene: click, double click,
// right click, press, release, enter, exit and magic drag. A pointer cause
// follows its layer through renames, and its event goes with the layer.

#include "foundation/KesValidator.h"
#include "interaction/KesCause.h"

class KesCausePointer;
using KesCausePointerPtr = std::shared_ptr<const KesCausePointer>;

// Behaviour common to the kinds belongs here. The name is optional, so code that uses it must cope
// with a cause that has no layer.
class KesCausePointer : public KesCause, public KesValidable, public KesCauseWithLayerReference {
public:
    // Only the kinds can be made (the class is abstract).
    explicit KesCausePointer(std::optional<QString> layerName) : m_layerName(std::move(layerName)) {}

    // Each kind overrides this with its own name; the base answer is not what a concrete cause
    // reports.
    QString className() const override { return QStringLiteral("KesCausePointer"); }
    std::optional<QString> layerName() const override { return m_layerName; }
    // The receiver for the same name; otherwise a new cause of the same kind.
    KesCausePointerPtr replacingLayerName(const std::optional<QString> &layerName) const;
    // A new cause of the same kind with the same name, or with another one.
    KesCausePointerPtr clone() const { return cloneWithLayerName(m_layerName); }
    // The single point where the base creates objects. An implementation must return its own
    // class, or a rename or a duplicate would turn a click into another gesture, and it must
    // accept an absent name.
    virtual KesCausePointerPtr cloneWithLayerName(const std::optional<QString> &layerName) const = 0;
    // Goes through clone(), so it makes a new object even though the name is the same, unlike
    // replacingLayerName, which then returns the receiver.
    KesObjectPtr duplicate() const override { return clone(); }

    // Whether the scene has a layer of the cause's name.
    bool isCompatibleWithScene(const KesScene &scene) const override;
    // Compares optionals: an absent name matches just a cause that has none, and "Button" matches
    // just a cause on "Button".
    bool dependsOnObjectWithName(const std::optional<QString> &name) const override { return name == m_layerName; }
    // Nil means that no cause is left for the changed scene; callers must check for it before
    // using the result.
    KesCausePtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const override;
    void validateUsingValidator(KesValidator &validator) const override;

    void encodeWithCoder(KesCoder &coder) const override;
    QString description() const override;

protected:
    // The stored layer name, or a decoding error; nothing on failure.
    static std::optional<std::optional<QString>> decodeLayerName(KesDecoder &decoder, const QString &className);

private:
    // Set at construction and read through const pointers afterwards, so a cause can be shared
    // without one holder changing it for another.
    std::optional<QString> m_layerName;
};

// Name becomes both the class and, through #Name, the text given by className() and handed to the
// decoder, so the two cannot drift apart. The inherited constructor takes the layer name. In
// initWithCoder, nil stands for a failed decode alone: a decoded but absent name still fills the
// outer optional and yields a cause without a layer.
#define KES_POINTER_CAUSE(Name, Title, Explanation)                                                      \
    class Name final : public KesCausePointer {                                                          \
    public:                                                                                              \
        using KesCausePointer::KesCausePointer;                                                          \
        static std::shared_ptr<const Name> causeWithLayerName(const std::optional<QString> &layerName)    \
        {                                                                                                \
            return std::make_shared<const Name>(layerName);                                              \
        }                                                                                                \
        QString className() const override { return QStringLiteral(#Name); }                             \
        QString title() const override { return QStringLiteral(Title); }                                 \
        QString explanation() const override { return QStringLiteral(Explanation); }                     \
        KesCausePointerPtr cloneWithLayerName(const std::optional<QString> &name) const override         \
        {                                                                                                \
            return causeWithLayerName(name);                                                             \
        }                                                                                                \
        static KesObjectPtr initWithCoder(KesDecoder &decoder)                                           \
        {                                                                                                \
            const auto name = decodeLayerName(decoder, QStringLiteral(#Name));                           \
            return name ? causeWithLayerName(*name) : nullptr;                                           \
        }                                                                                                \
    };

// The arguments are class, title and explanation. A further kind needs one more use of the macro,
// placed before the #undef that ends its reach.
KES_POINTER_CAUSE(KesCausePointerClick, "Click", "Event is triggered when you tap or click the layer.")
KES_POINTER_CAUSE(KesCausePointerDoubleClick, "Double Click", "Event is triggered when you double-tap or double-click the layer.")
KES_POINTER_CAUSE(KesCausePointerSecondaryClick, "Right Click", "Event is triggered when you right-click the layer.")
KES_POINTER_CAUSE(KesCausePointerDown, "Mouse Down", "Event is triggered when you tap on the layer or when you mouse-click it.")
KES_POINTER_CAUSE(KesCausePointerUp, "Mouse Up",
                  "Event is triggered when you lift your finger after tapping or when you release the mouse button.")
KES_POINTER_CAUSE(KesCausePointerEnter, "Mouse Enter",
                  "Event is triggered when your mouse cursor starts to hover over the layer (it \"enters\" the layer).")
KES_POINTER_CAUSE(KesCausePointerExit, "Mouse Exit",
                  "Event is triggered when mouse cursor no longer hovers over the layer (it \"exits\" the layer).")
KES_POINTER_CAUSE(KesCausePointerMagicDrag, "Magic Drag",
                  "As you drag the layer from its position on source scene to its position on destination scene, the animated "
                  "transition from the source scene to the destination scene happens automagically.")

#undef KES_POINTER_CAUSE
