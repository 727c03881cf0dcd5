/*
 * Turns a key character and a mask of modifier bits into the text that shows a shortcut to the
 * user. The key equivalent is composed from the other two functions, modifiers first, and nothing
 * is kept between calls.
 */
#include "platform/ui/KesKeyGlyphs.h"

#include "platform/core/KesFormat.h"

#include <QtCore/QStringList>

QString NSStringFromKesKeyCharacter(char16_t character)
{
    // The function keys are consecutive, so subtracting 0xF703 gives the number: 0xF704 is F1 and
    // 0xF726 is F35.
    if (character >= 0xF704 && character <= 0xF726) return KesFormat("F%d", int(character) - 0xF703);
    switch (character) {
    case 0: return QStringLiteral("\u2205");
    case 3: return QStringLiteral("\u2324");
    case 8: return QStringLiteral("\u232b");
    case 9: return QStringLiteral("\u21e5");
    case 13: return QStringLiteral("\u21b5");
    case 27: return QStringLiteral("\u238b");
    case 32: return QStringLiteral("Space");
    case 0xF700: return QStringLiteral("\u2191");
    case 0xF701: return QStringLiteral("\u2193");
    case 0xF702: return QStringLiteral("\u2190");
    case 0xF703: return QStringLiteral("\u2192");
    case 0xF728: return QStringLiteral("\u2326");
    // The trailing U+FE0E asks for the plain text form of the arrow instead of an emoji.
    case 0xF729: return QStringLiteral("\u2196\ufe0e");
    case 0xF72B: return QStringLiteral("\u2198\ufe0e");
    case 0xF72C: return QStringLiteral("\u21de");
    case 0xF72D: return QStringLiteral("\u21df");
    default: return QString(QChar(character)).toUpper();
    }
}

QString NSStringFromKesModifierKeys(std::uint64_t flags)
{
    // Named as this machine's keyboard prints them, in the order its
    // desktops write shortcuts: the command key is Ctrl, the option key Alt,
    // the control key Meta.
    QStringList names;
    if (flags & (1u << 20)) names << QStringLiteral("Ctrl");
    if (flags & (1u << 19)) names << QStringLiteral("Alt");
    if (flags & (1u << 17)) names << QStringLiteral("Shift");
    if (flags & (1u << 18)) names << QStringLiteral("Meta");
    return names.join(QLatin1Char('+'));
}

QString NSStringFromKesKeyEquivalent(char16_t key, std::uint64_t flags)
{
    const QString modifiers = NSStringFromKesModifierKeys(flags);
    // Tests the names, not the flags, so a mask holding only unnamed bits such as caps lock also
    // shows the bare key. Key 0 with Shift gives "Shift", without a trailing plus.
    if (modifiers.isEmpty()) return NSStringFromKesKeyCharacter(key);
    return key == 0 ? modifiers : modifiers + QLatin1Char('+') + NSStringFromKesKeyCharacter(key);
}
