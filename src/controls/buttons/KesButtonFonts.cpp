/*
 * Makes the Qt font for an artwork font, or Qt's default font when there is none.
 */
#include "controls/buttons/KesButtonFonts.h"

#include <cmath>

QFont KesQtFontForFont(const ct::FontRef &font)
{
    if (!font) return QFont();
    QFont qtFont(font->familyName());
    // Family "Avenir Next" with display name "Avenir Next Bold" leaves "Bold".
    const QString style = font->displayName().mid(font->familyName().size()).trimmed();
    if (!style.isEmpty()) qtFont.setStyleName(style);
    qtFont.setPixelSize(std::max(1, int(std::lround(font->size()))));
    qtFont.setHintingPreference(QFont::PreferNoHinting);
    return qtFont;
}
