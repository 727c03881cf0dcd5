/*
 * Stores a key and its modifiers as two integers and turns them into glyphs for display. Writing
 * and reading share one function for defaults, so modifiers of 0 left out on writing come back as
 * 0.
 */
#include "interaction/KesCauseKeyboard.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesKeyGlyphs.h"

namespace {
const QString kKeyKey = QStringLiteral("key");
const QString kModifiersKey = QStringLiteral("modifiers");
} // namespace

QString KesCauseKeyboard::keyDescription() const { return NSStringFromKesKeyEquivalent(m_key, m_modifiers); }

KesObjectPtr KesCauseKeyboard::defaultValueForKey(const QString &key, long)
{
    static const KesObjectPtr noModifiers = ns::Number::numberWithInteger(0);
    return key == kModifiersKey ? noModifiers : nullptr;
}

void KesCauseKeyboard::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeInteger(m_key, kKeyKey, coder, &defaultValueForKey);
    // The mask is unsigned but travels as a signed integer; the cast back on reading restores the
    // same bits.
    KesDefaultCoding::encodeInteger(static_cast<std::int64_t>(m_modifiers), kModifiersKey, coder, &defaultValueForKey);
}

// Keeps only the low 16 bits of the stored key: 0x10041 reads as 0x0041.
std::optional<KesCauseKeyboard::Stored> KesCauseKeyboard::decodeKeyAndModifiers(KesDecoder &decoder)
{
    // The key is a 16-bit character code; a missing one reads 0.
    const auto key = static_cast<char16_t>(KesDefaultCoding::decodeInteger(kKeyKey, decoder, &defaultValueForKey) & 0xFFFF);
    const auto modifiers = static_cast<std::uint64_t>(KesDefaultCoding::decodeInteger(kModifiersKey, decoder, &defaultValueForKey));
    // Checked once after both reads, so values obtained from a failed decoder never reach a cause.
    if (decoder.failed()) return std::nullopt;
    return Stored{key, modifiers};
}

QString KesCauseKeyboard::description() const
{
    // Lists the key first and the modifiers second, the reverse of keyDescription.
    return KesDescription::descriptionOfObject(
        this, {ns::String::string(NSStringFromKesKeyCharacter(m_key)), ns::String::string(NSStringFromKesModifierKeys(m_modifiers))});
}
