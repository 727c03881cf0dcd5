#pragma once
// The glyphs that show a keystroke to the user: a key character as the symbol
// printed on its key (arrows, return, escape, the function keys by number,
// letters upper-cased), the modifier keys by the names this machine's
// keyboard prints ("Ctrl+Alt+Shift+Meta" for command, option, shift and
// control, in that order) and the two together as a key equivalent
// ("Ctrl+Shift+S"). Key
// characters are the platform's (function keys in the private-use range
// from 0xF700); modifier flags are the platform's bits (KesPlatformEvent.h).
// Event descriptions, keyboard causes and keystroke editors read them.

#include <QtCore/QString>
#include <cstdint>

// The key's glyph; the empty-set sign for no key (0).
QString NSStringFromKesKeyCharacter(char16_t character);
// The names of the modifiers held, joined by "+"; caps lock and the
// others have none.
QString NSStringFromKesModifierKeys(std::uint64_t flags);
// The modifiers' names and the key's glyph, joined by "+"; without
// modifiers, the key's glyph alone (the empty-set sign for no key), without
// a key the modifiers alone.
QString NSStringFromKesKeyEquivalent(char16_t key, std::uint64_t flags);
