#pragma once
// The editor art sheet's palette: 36 colour getters over 32 colour objects
// (four getters name the object of another), made once in the order of the
// list below; derived colours keep their base's components with another alpha.

#include "artwork/KesArtPalette.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheetEditorGlyphs.h"
#include "artwork/KesArtSheetEditorTimelineGlyphs.h"

#define KES_ART_SHEET_EDITOR_COLORS(X)                                                                                   \
    X(bezierColor) X(faintBezierColor) X(inactiveSelectionColor) X(selectionColor) X(faintSelectionColor)                \
    X(fainterSelectionColor) X(timelineBoxSelectionColor) X(versionsSelectedFillColor) X(originColor) X(faintOriginColor) \
    X(perspectiveColor) X(guideColor) X(faintGuideColor) X(hookColor) X(subselectionColor) X(timeColor) X(recordColor)    \
    X(sceneStrokeColor) X(sceneTitleColor) X(neutralColor) X(lessFaintNeutralColor) X(faintNeutralColor)                 \
    X(fainterNeutralColor) X(timelineBoxColor) X(brightNeutralColor) X(darkNeutralColor) X(keyframeColor)                \
    X(timelineAttributeBackgroundColor) X(timelineAttributeTextColor) X(translucentDarkNeutralColor) X(tirraWindowColor)  \
    X(sidebarBlack) X(sidebarSeparatorColor) X(rulerLineColor) X(timelineBackgroundColor) X(workspaceColor)

class KesArtSheetEditor : public KesArtSheetEditorTimelineGlyphs, public KesArtSheetEditorGlyphs {
public:
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
    KES_ART_SHEET_EDITOR_COLORS(KES_ART_GETTER_COLOR)
#undef KES_ART_GETTER_COLOR
    static const std::vector<KesArtPaletteEntry> &paletteEntries();
    KesArtSheetEditor() = delete;
};
