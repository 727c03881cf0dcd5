/*
 * Holds what the two keyboard causes share and generates both classes from one macro. The base
 * keeps the key and modifiers, codes them and describes them; a generated class adds its texts and
 * the factories that need the concrete type. Duplicating goes from duplicate to the concrete
 * clone, and decoding from the concrete initWithCoder to the base's decodeKeyAndModifiers.
 */
#pragma once
// A key going down or up while the scene shows, with the modifier keys held.
// Keyboard causes belong to the whole scene.

#include "foundation/KesValidator.h"
#include "interaction/KesCause.h"

#include <cstdint>

// Both fields are set by the constructor and have no setter, so another key or mask means making a
// new cause.
class KesCauseKeyboard : public KesCause, public KesNoValidation {
public:
    // Only the kinds can be made (the class is abstract).
    KesCauseKeyboard(char16_t key, std::uint64_t modifiers) : m_key(key), m_modifiers(modifiers) {}

    QString className() const override { return QStringLiteral("KesCauseKeyboard"); }
    char16_t key() const { return m_key; }
    // The platform's modifier-flag mask.
    std::uint64_t modifiers() const { return m_modifiers; }
    // The modifier glyphs followed by the key's glyph.
    QString keyDescription() const;

    std::optional<QString> layerName() const override { return KesSceneBackgroundLayerName; }
    bool isCompatibleWithScene(const KesScene &) const override { return true; }
    // Pure virtual, which keeps this class abstract. Overrides must repeat this exact return type,
    // because shared_ptr has no covariant returns.
    virtual std::shared_ptr<const KesCauseKeyboard> clone() const = 0;
    KesObjectPtr duplicate() const override { return clone(); }

    // "modifiers" 0 is the class default: not written, and read when missing.
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    void encodeWithCoder(KesCoder &coder) const override;
    QString description() const override;

protected:
    // Carries both decoded values to initWithCoder, since the base cannot construct a concrete
    // kind itself.
    struct Stored {
        char16_t key;
        std::uint64_t modifiers;
    };
    // No value means that the decoder has failed; a key of 0 with modifiers of 0 is still a value.
    static std::optional<Stored> decodeKeyAndModifiers(KesDecoder &decoder);

private:
    char16_t m_key;
    // Kept as given: the constructor filters no bits out.
    std::uint64_t m_modifiers;
};

// Generates one concrete kind. The class name string comes from the class token itself, so the two
// cannot drift apart, and both texts must be string literals for QStringLiteral. A failed decode
// gives a null object. Do not put a line comment inside the body: the backslashes join the lines,
// so it would swallow everything after it.
#define KES_KEYBOARD_CAUSE(Name, Title, Explanation)                                                        \
    class Name final : public KesCauseKeyboard {                                                            \
    public:                                                                                                 \
        using KesCauseKeyboard::KesCauseKeyboard;                                                           \
        static std::shared_ptr<const Name> causeWithKey(char16_t key, std::uint64_t modifiers)               \
        {                                                                                                   \
            return std::make_shared<const Name>(key, modifiers);                                            \
        }                                                                                                   \
        QString className() const override { return QStringLiteral(#Name); }                                \
        QString title() const override { return QStringLiteral(Title); }                                    \
        QString explanation() const override { return QStringLiteral(Explanation); }                        \
        std::shared_ptr<const KesCauseKeyboard> clone() const override { return causeWithKey(key(), modifiers()); } \
        static KesObjectPtr initWithCoder(KesDecoder &decoder)                                              \
        {                                                                                                   \
            const auto stored = decodeKeyAndModifiers(decoder);                                             \
            return stored ? causeWithKey(stored->key, stored->modifiers) : nullptr;                         \
        }                                                                                                   \
    };

// The key-down sentence has no final full stop.
KES_KEYBOARD_CAUSE(KesCauseKeyboardDown, "Key Down", "Event is triggered when a key is pressed (but before it is released)")
KES_KEYBOARD_CAUSE(KesCauseKeyboardUp, "Key Up", "Event is triggered when a key is released.")

#undef KES_KEYBOARD_CAUSE
