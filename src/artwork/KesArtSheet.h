#pragma once
// The main art sheet: the interface's colour vocabulary (103 colours, 6
// gradients, 5 shadows, made once in the order of the list below) and the
// drawings of its controls and of the recording watermark. Every operation
// is a class operation; drawings paint into the art context they are given.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtPalette.h"
#include "artwork/KesArtPicture.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesArtSheetTimelineGlyphs.h"

#include <QtCore/QString>

#include <optional>

// The colours in the order they are made.
#define KES_ART_SHEET_COLORS(X)                                                                                          \
    X(symColor) X(rowSeparator) X(invalidColor) X(darkClear) X(whiteClear) X(tLKFColor) X(tLSegmentColor) X(timeLineBkg)  \
    X(tLLeftBkg) X(tLKFSelectedColor) X(tLSegmentSelectedColor) X(vLSegmentColor) X(borderColor) X(borderColorTop)         \
    X(borderColorDark) X(textFieldBackgroundColor) X(staticTextColor) X(lighterStaticTextColor) X(buttonSymbolColor)        \
    X(lighterStaticTextColor2) X(selectionColor) X(darkSelectionBlue) X(vLKFColor) X(inspectorBkgColorLeft)                \
    X(darkHighlightOverlay) X(inspButtonStrokeGradientTop) X(inspButtonStrokeGradientBot) X(connectionColor)                \
    X(workspaceTColor) X(splitSeparator) X(timeLineGradientTop) X(tileColor) X(inspButtonGradientTop)                       \
    X(inspButtonGradientBot) X(tileStroke) X(inspectorControlBackground) X(inspectorControlStroke) X(inspectorControlText)  \
    X(inspectorControlBackgroundDarker) X(inspectorControlBackgroundHighlighted) X(inspectorBlue) X(backgroundGradientTop)  \
    X(backgroundGradientBottom) X(tableSelectionColorTop) X(tableSelectionColorBottom) X(separatorColor) X(timeLineColor)   \
    X(tL_Text) X(rulerTextColor) X(tickColor) X(timeLineBackground) X(kesOrange) X(kesOrangeActive) X(playheadTL)           \
    X(inspectorButtonStrokeGradientColor) X(inspectorButtonStrokeGradientColor2) X(inspectorBkgColor) X(tLLineColor)        \
    X(vLKFSelectedColor) X(vLSegmentSelectedColor) X(bISegmentColor) X(bIKFColor) X(bISegmentSelectedColor)                 \
    X(bIKFSelectedColor) X(bOSegmentColor) X(bOKFColor) X(bOSegmentSelectedColor) X(bOKFSelectedColor) X(rBSegmentColor)    \
    X(rBKFColor) X(rBSegmentSelectedColor) X(rBKFSelectedColor) X(bILine) X(bOLine) X(rBLine) X(red) X(green) X(teal)       \
    X(blue) X(purple) X(orange) X(gray) X(orange2) X(purple2) X(paintIconColor) X(paintIconClearColor)                      \
    X(backgroundGradientBottom2) X(backgroundGradientTop2) X(originColor) X(faintOriginColor) X(guideColor)                 \
    X(faintGuideColor) X(timeColor) X(tbFillAlt) X(colorGradButtBot) X(colorGradButtTop) X(pickerButtonGradientColor)       \
    X(inspectorBlue3) X(recordColor) X(recordColorOff) X(simulatorButtonGrey) X(systemGreenItem) X(systemGreenItemSecondary)

#define KES_ART_SHEET_GRADIENTS(X)                                                                                       \
    X(inspectorBkg) X(inspectorButtonGradient) X(workspaceGradient) X(windowGradient) X(tableSelectionGradient)           \
    X(inspectorButtonStrokeGradient)

#define KES_ART_SHEET_SHADOWS(X) X(windowHighlight) X(tileInShadow) X(tileOutShadow) X(rampShadow) X(dropShadow)

class KesArtSheet : public KesArtSheetTimelineGlyphs, public KesArtSheetAdditions {
public:
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
#define KES_ART_GETTER_GRADIENT(name) static const KesArtGradientPtr &name();
#define KES_ART_GETTER_SHADOW(name) static const KesArtShadowPtr &name();
    KES_ART_SHEET_COLORS(KES_ART_GETTER_COLOR)
    KES_ART_SHEET_GRADIENTS(KES_ART_GETTER_GRADIENT)
    KES_ART_SHEET_SHADOWS(KES_ART_GETTER_SHADOW)
#undef KES_ART_GETTER_COLOR
#undef KES_ART_GETTER_GRADIENT
#undef KES_ART_GETTER_SHADOW

    // Every entry in the order made.
    static const std::vector<KesArtPaletteEntry> &paletteEntries();

    // The colour picker's magnifier at fixed view coordinates: the reticle
    // round the picked device pixel, the dashed leader and the lens showing
    // the sample nine times enlarged (the caller turns image interpolation
    // off so the cells stay flat). A missing sample leaves the lens's backdrop.
    static void drawColorMagnifier(KesArtContext &context, const std::optional<KesArtPicture> &sampleImage, cg::Point loupeOffset,
                                   double pixelSize);

    // Window and player chrome. The close button (18 × 18) and the settings
    // cog (25 × 25) as resizable drawings, their short forms and images
    // (made anew on each call); the canvas thumbnail (277 × 390, nothing
    // written for a missing label); the player's toolbar button laid out on
    // its frame; the stepper anchored at the frame's left and top edges.
    static void drawHudClose(KesArtContext &context, const cg::Rect &frame, long resizing, bool isPressed, bool mouseOver);
    static void drawHudClose(KesArtContext &context, bool isPressed, bool mouseOver);
    static KesArtImagePtr imageOfHudClose(bool isPressed, bool mouseOver);
    static void drawSettingsButton(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &symbolStrokeColor);
    static void drawSettingsButton(KesArtContext &context, const KesArtColorPtr &symbolStrokeColor);
    static KesArtImagePtr imageOfSettingsButton(const KesArtColorPtr &symbolStrokeColor);
    static void drawCanvasView(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted,
                               const std::optional<QString> &label);
    static void drawCanvasView(KesArtContext &context, bool isHighlighted, const std::optional<QString> &label);
    static void drawSimulatorToolbarButton(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &titleColor,
                                           const KesArtColorPtr &buttonColor, bool isHighlighted, const std::optional<QString> &buttonTitle);
    static void drawStepper(KesArtContext &context, const cg::Rect &frame, bool highlightedTop, bool highlightedBottom);

    // Text alignment and stroke glyphs (20 × 20) and their images, each made
    // once; the join, end and placement images are flipped.
    static void drawTextAlignLeft(KesArtContext &context);
    static void drawTextAlignCenter(KesArtContext &context);
    static void drawTextAlignRight(KesArtContext &context);
    static void drawTextAlignTop(KesArtContext &context);
    static void drawTextAlignMiddle(KesArtContext &context);
    static void drawTextAlignBottom(KesArtContext &context);
    static void drawJoinMiter(KesArtContext &context);
    static void drawJoinRound(KesArtContext &context);
    static void drawJoinBevel(KesArtContext &context);
    static void drawEndRound(KesArtContext &context);
    static void drawEndSquare(KesArtContext &context);
    static void drawEndButt(KesArtContext &context);
    static void drawStrokeOutside(KesArtContext &context);
    static void drawStrokeCenter(KesArtContext &context);
    static void drawStrokeInside(KesArtContext &context);
    static KesArtImagePtr imageOfTextAlignLeft();
    static KesArtImagePtr imageOfTextAlignCenter();
    static KesArtImagePtr imageOfTextAlignRight();
    static KesArtImagePtr imageOfTextAlignTop();
    static KesArtImagePtr imageOfTextAlignMiddle();
    static KesArtImagePtr imageOfTextAlignBottom();
    static KesArtImagePtr imageOfJoinMiter();
    static KesArtImagePtr imageOfJoinRound();
    static KesArtImagePtr imageOfJoinBevel();
    static KesArtImagePtr imageOfEndRound();
    static KesArtImagePtr imageOfEndSquare();
    static KesArtImagePtr imageOfEndButt();
    static KesArtImagePtr imageOfStrokeOutside();
    static KesArtImagePtr imageOfStrokeCenter();
    static KesArtImagePtr imageOfStrokeInside();

    // Buttons, swatches and small icons: the palette swatch (20 × 20), the
    // system-coloured button (115 × 25, its shapes laid out from bounds), the
    // dialog contrast box, the small plus, the zoom knob and glyphs and the
    // disclosure triangle with its 13 × 13 image (made anew on each call).
    static void drawPaletteSwatch(KesArtContext &context, const KesArtColorPtr &color, bool isHighlighted, bool isGrey);
    static void drawPaletteSwatch(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &color,
                                  bool isHighlighted, bool isGrey);
    static void drawSystemColoredButton(KesArtContext &context, const std::optional<QString> &title, bool isHighlighted,
                                        const cg::Rect &bounds);
    static void drawSystemColoredButton(KesArtContext &context, const cg::Rect &frame, long resizing, const std::optional<QString> &title,
                                        bool isHighlighted, const cg::Rect &bounds);
    static void drawDialogContrastBox(KesArtContext &context, const cg::Rect &frame);
    static void drawPlusIconSmall(KesArtContext &context, bool isPressed, bool isInverted, bool mouseOver);
    static void drawKnob(KesArtContext &context, const cg::Rect &frame, bool isHighlighted);
    static void drawZoomIn(KesArtContext &context, bool isHighlighted);
    static void drawZoomOut(KesArtContext &context, bool isHighlighted);
    static void drawDisclosure(KesArtContext &context, bool isInverted, bool uncollapse);
    static KesArtImagePtr imageOfDisclosure(bool isInverted, bool uncollapse);

    // The application icon (its blank form the tile alone), the document
    // icon and the mirror icon on a 1024 × 1024 design, and the signatures
    // mark (59 × 57) the application icon carries. The application icon's
    // image is made anew on each call, the document icon's once.
    static void drawTirraIconUniversal(KesArtContext &context, const cg::Rect &frame, long resizing, bool isBlank);
    static void drawTirraIconUniversal(KesArtContext &context, bool isBlank);
    static KesArtImagePtr imageOfTirraIconUniversal(bool isBlank);
    static void drawTirraDocumentIcon(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawTirraDocumentIcon(KesArtContext &context);
    static KesArtImagePtr imageOfTirraDocumentIcon();
    static void drawTirraMirrorIcon(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawTirraMirrorIcon(KesArtContext &context);
    static void drawSignatures(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawSignatures(KesArtContext &context);

    // Gradient editing: the checkerboard tile and its image (made once), the
    // ramp over a checkerboard, the stop's colour spot and step, the drop area.
    static void drawCheckboard(KesArtContext &context);
    static KesArtImagePtr imageOfCheckboard();
    static void drawGradientRamp(KesArtContext &context, const KesArtGradientPtr &editedGradient, const KesArtImagePtr &checkboardImage);
    static void drawGradientRamp(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtGradientPtr &editedGradient,
                                 const KesArtImagePtr &checkboardImage);
    static void drawGradientColorStep(KesArtContext &context, const KesArtColorPtr &colorStep, bool isPressed);
    static void drawGradientColorSpot(KesArtContext &context, const KesArtColorPtr &colorStep, bool isPressed);
    static void drawGradientColorSpot(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &colorStep,
                                      bool isPressed);
    static void drawDropArea(KesArtContext &context, const cg::Rect &frame, bool isPressed);

    // The shadow control's face (design 200 × 200): the offset as a knob over
    // a dotted grid, the blur radius as a translucent ring round it.
    static void drawShadowControl(KesArtContext &context, cg::Size shadowSize, bool isSelected, bool mouseOver, bool mouseBlurOver,
                                  bool blurPressed, double radiusBlur);
    static void drawShadowControl(KesArtContext &context, const cg::Rect &frame, long resizing, cg::Size shadowSize, bool isSelected,
                                  bool mouseOver, bool mouseBlurOver, bool blurPressed, double radiusBlur);

    // Recording watermark. The band along the bottom of the video rectangle
    // (design 350 × 200, resizable), and the band with the credit line.
    static void drawRecordingOverlay(KesArtContext &context, const cg::Rect &frame, long resizing, const cg::Rect &videoRect);
    static void drawRecordingOverlay(KesArtContext &context, const cg::Rect &videoRect);
    static void drawRecordingOverlay(KesArtContext &context, const cg::Rect &videoRect, const std::optional<QString> &author);
    // The product's web address the credit names (a setting of the application).
    static QString watermarkWebAddress();
    static void setWatermarkWebAddress(const QString &address);

    // Inspector controls.
    static void drawCheckbox(KesArtContext &context, bool isPressed, bool isHighlighted);
    static void drawChain(KesArtContext &context, bool isPressed, bool isHighlighted);
    static void drawButton(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre, bool isHighlighted);
    static void drawFilterField(KesArtContext &context, const cg::Rect &frame);
    static void drawSliderKnob(KesArtContext &context, const cg::Rect &frame, bool isHighlighted);
    static void drawPopUpBezel(KesArtContext &context, const cg::Rect &frame, bool isHighlighted);
    static void drawEventButton(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                const std::optional<QString> &label4, bool isHighlighted);
    static void drawCancelButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted, bool mouseOver);
    static void drawCancelButton(KesArtContext &context, bool isHighlighted, bool mouseOver);

    // Inspector text fields and the slider checker.
    static void drawTextFieldInsp(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                  const std::optional<QString> &suf, bool prefixVisible);
    static void drawTextfieldShortL(KesArtContext &context, const cg::Rect &frame, bool isHighlighted);
    static void drawTextfieldShortR(KesArtContext &context, const cg::Rect &frame, bool isHighlighted);
    static void drawTextfieldShortBoth(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                       const std::optional<QString> &suf, bool isHighlighted);
    static void drawTextfieldShort(KesArtContext &context, const cg::Rect &frame, const std::optional<QString> &pre,
                                   const std::optional<QString> &suf, bool isHighlighted);
    static void drawSliderChecker(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &colorStep);

    KesArtSheet() = delete;
};
