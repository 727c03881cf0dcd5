#pragma once
// The colours and shadows the inspector's controls draw with: thirteen
// colours and two shadows, made once on first use; a colour derived from
// another (a tint, a shade, a translucent copy) is made after it.

#include "artwork/KesArtPalette.h"
#include "artwork/KesInspectorArtSheetDrawings.h"

#define KES_INSPECTOR_ART_SHEET_COLORS(X)                                                                                \
    X(accentColor) X(textFieldFocus) X(primaryColor) X(textFieldBackgroundColor) X(p_one) X(p_two) X(p_three)           \
    X(sectionTextColor) X(multipleColor) X(primaryColor2) X(p_two2) X(sectionTextColor2) X(whiteClear)
#define KES_INSPECTOR_ART_SHEET_SHADOWS(X) X(popoverShadow) X(dropShadow)

class KesInspectorArtSheet : public KesInspectorArtSheetDrawings {
public:
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
#define KES_ART_GETTER_SHADOW(name) static const KesArtShadowPtr &name();
    KES_INSPECTOR_ART_SHEET_COLORS(KES_ART_GETTER_COLOR)
    KES_INSPECTOR_ART_SHEET_SHADOWS(KES_ART_GETTER_SHADOW)
#undef KES_ART_GETTER_COLOR
#undef KES_ART_GETTER_SHADOW
    static const std::vector<KesArtPaletteEntry> &paletteEntries();
    KesInspectorArtSheet() = delete;
};
