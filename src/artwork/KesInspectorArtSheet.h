#pragma once
// The colours and shadows the inspector's controls draw with: thirteen
// colours and two shadows, made once on first use; a colour derived from
// another (a tint, a shade, a translucent copy) is made after it.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtPalette.h"
#include "artwork/KesArtPatternColor.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesInspectorArtSheetDrawings.h"

#define KES_INSPECTOR_ART_SHEET_COLORS(X)                                                                                \
    X(accentColor) X(textFieldFocus) X(primaryColor) X(textFieldBackgroundColor) X(p_one) X(p_two) X(p_three)           \
    X(sectionTextColor) X(multipleColor) X(primaryColor2) X(p_two2) X(sectionTextColor2) X(whiteClear)
#define KES_INSPECTOR_ART_SHEET_SHADOWS(X) X(popoverShadow) X(dropShadow)

class KesInspectorArtSheet : public KesInspectorArtSheetDrawings {
public:
    // The value editors' artwork (colour editors, gradient stops, the media
    // fill button, the cog wheel and the composition canvases). A frame
    // without resizing lays the drawing out from its edges; with resizing the
    // design is mapped into it; without a frame the design is drawn at its
    // own size at the origin.
    static void drawColorKnob(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color, bool isSelected);
    static void drawPicker(KesArtContext &context, const cg::Rect &frame, bool isSelected);
    static void drawSliderHue(KesArtContext &context, const cg::Rect &frame, const KesArtImagePtr &imageHue);
    static void drawSliderChecker(KesArtContext &context, const cg::Rect &frame, const KesArtFillColor &color, const KesArtColorPtr &colorStep);
    static void drawGradientRamp(KesArtContext &context, const cg::Rect &frame, const KesArtFillColor &color, const KesArtGradientPtr &editedGradient);
    static void drawChecker(KesArtContext &context);
    static void drawChecker(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawCheckboard(KesArtContext &context);
    static void drawDropAreaCheckerboard(KesArtContext &context);
    static void drawDropAreaCheckerboard(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawPaletteSwatch(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color, bool isHighlighted, bool isGrey);
    static void drawSwatchBackground(KesArtContext &context, const KesArtColorPtr &color);
    static void drawSwatchBackground(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color);

    static void drawGradientColorStep(KesArtContext &context, const KesArtColorPtr &color, bool isPressed);
    static void drawGradientColorSpotPressed(KesArtContext &context, const KesArtColorPtr &color);
    static void drawGradientColorSpotPressed(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color);
    static void drawGradientColorSpotUnpressed(KesArtContext &context, const KesArtColorPtr &color);
    static void drawGradientColorSpotUnpressed(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color);
    static void drawGradientColorSpot(KesArtContext &context, const KesArtColorPtr &color, bool isPressed);
    static void drawGradientColorSpotUnpressedAlternative(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color);
    static void drawGradientColorSpotPressedAlternative(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color);

    static void drawMediaFillButton(KesArtContext &context, bool isSelected, bool isHighlighted);
    static void drawMediaFillButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted);
    static void drawCogWheel(KesArtContext &context);
    static void drawCogWheel(KesArtContext &context, const cg::Rect &frame, long resizing);
    // A cog wheel over a popover (263 × 506); a picture of the application's resources under a label (256 × 313).
    static void drawCanvas1(KesArtContext &context);
    static void drawCanvas1(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawCanvas3(KesArtContext &context);
    static void drawCanvas3(KesArtContext &context, const cg::Rect &frame, long resizing);
    // The row of fill-kind buttons drawn upside down (293 × 452).
    static void drawCanvas4(KesArtContext &context);
    static void drawCanvas4(KesArtContext &context, const cg::Rect &frame, long resizing);

    // Images of the drawings, of their design size and unflipped; those
    // without parameters are made once (whichever thread asks first) and
    // the same image answered ever after.
    static KesArtImagePtr imageOfDropAreaCheckerboard();
    static KesArtImagePtr imageOfCheckboard();
    static KesArtImagePtr imageOfChecker();

#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
#define KES_ART_GETTER_SHADOW(name) static const KesArtShadowPtr &name();
    KES_INSPECTOR_ART_SHEET_COLORS(KES_ART_GETTER_COLOR)
    KES_INSPECTOR_ART_SHEET_SHADOWS(KES_ART_GETTER_SHADOW)
#undef KES_ART_GETTER_COLOR
#undef KES_ART_GETTER_SHADOW
    static const std::vector<KesArtPaletteEntry> &paletteEntries();
    KesInspectorArtSheet() = delete;
};
