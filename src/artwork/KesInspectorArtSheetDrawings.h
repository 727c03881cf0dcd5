#pragma once
// The drawings of the inspector art sheet: attribute rows and labels, small
// controls, rotation icons and alignment glyphs, the popover frame, the
// paint-kind buttons, the image fill-mode icons and drop well, small
// symbols and tag rows, constraint glyphs and cards. Class operations that
// paint into the art context they are given; frames are (x, y, w, h) with y
// up. `KesInspectorArtSheet` offers them with its palette.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtResizing.h"

#include <QtCore/QString>

#include <optional>

class KesInspectorArtSheetDrawings {
public:
    using Text = std::optional<QString>;

    // Attribute rows, name fields and labels.
    static void drawAttribute(KesArtContext &context, const cg::Rect &frame, const Text &title, const Text &attributeName,
                              bool isSelected, bool mouseOver);
    static void drawInlineAttribute(KesArtContext &context, const cg::Rect &frame, const Text &title, const Text &attributeName,
                                    bool isSelected, bool mouseOver);
    static void drawName(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected);
    static void drawEventButton(KesArtContext &context, const cg::Rect &frame, const Text &title);
    static void drawLabel(KesArtContext &context, const cg::Rect &frame, const Text &attributeName, bool mouseOver);
    static void drawAttrTitle(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected);

    // Check box, slider knob, chevrons, pop-up arrows and cross symbol.
    static void drawExpansion(KesArtContext &context, bool mouseOver);
    static void drawExpansion(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver);
    static void drawCheckbox(KesArtContext &context, bool onOff, bool mixed);
    static void drawSliderKnob(KesArtContext &context, const cg::Rect &frame, bool isHighlighted);
    static void drawPopupArrow(KesArtContext &context, const cg::Rect &frame, bool mouseOver);
    static void drawPopupArrowSmall(KesArtContext &context, const cg::Rect &frame, bool mouseOver);
    static void drawCrossSymbol(KesArtContext &context, const cg::Rect &frame, bool mouseOver, bool isHighlighted, double angle);

    // Transform icons (angle in degrees) and text alignment glyphs.
    static void drawTransformIconZ(KesArtContext &context, bool mouseOver, double angle);
    static void drawTransformIconZ(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver, double angle);
    static void drawTransformIconX(KesArtContext &context, bool mouseOver, double angle);
    static void drawTransformIconX(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver, double angle);
    static void drawTextAlignLeft(KesArtContext &context);
    static void drawTextAlignCenter(KesArtContext &context);
    static void drawTextAlignRight(KesArtContext &context);
    static void drawTextAlignTop(KesArtContext &context);
    static void drawTextAlignMiddle(KesArtContext &context);
    static void drawTextAlignBottom(KesArtContext &context);
    // 20 × 20, not flipped, made once.
    static const KesArtImagePtr &imageOfTextAlignLeft();
    static const KesArtImagePtr &imageOfTextAlignCenter();
    static const KesArtImagePtr &imageOfTextAlignRight();
    static const KesArtImagePtr &imageOfTextAlignTop();
    static const KesArtImagePtr &imageOfTextAlignMiddle();
    static const KesArtImagePtr &imageOfTextAlignBottom();

    // Popover frame (design 210 × 210; popoverX and popoverFrame in design coordinates).
    static void drawPopover(KesArtContext &context, const cg::Rect &frame, long resizing, double popoverX, const cg::Rect &popoverFrame,
                            bool arrowVisible);
    static void drawPopover(KesArtContext &context, double popoverX, const cg::Rect &popoverFrame, bool arrowVisible);

    // Paint-kind buttons (design 24 × 24), the angular gradient image and the image icon (design 160 × 160).
    static void drawRadialGradientButton(KesArtContext &context, bool isSelected, bool isHighlighted);
    static void drawRadialGradientButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted);
    static void drawAngularGradientButton(KesArtContext &context, bool isSelected, bool isHighlighted);
    static void drawAngularGradientButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted);
    static void drawImageFillButton(KesArtContext &context, bool isSelected, bool isHighlighted);
    static void drawImageFillButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted);
    static void drawSolidFillButton(KesArtContext &context, bool isSelected, bool isHighlighted);
    static void drawSolidFillButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted);
    static void drawGradientButton(KesArtContext &context, bool isSelected, bool isHighlighted);
    static void drawGradientButton(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isHighlighted);
    static void drawAngularGradientButtonWithAngularIconImage(KesArtContext &context, const KesArtImagePtr &image, bool selected,
                                                              bool highlighted);
    // A new 24 × 24 image (flipped handler) on every call.
    static KesArtImagePtr angularGradientIconImage();
    static void drawImageIcon(KesArtContext &context);
    static void drawImageIcon(KesArtContext &context, const cg::Rect &frame, long resizing);

    // Image fill-mode icons (design 30 × 28) and the drop well.
    static void drawImageStretch(KesArtContext &context, bool mouseOver);
    static void drawImageStretch(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver);
    static void drawImageFit(KesArtContext &context, bool mouseOver);
    static void drawImageFit(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver);
    static void drawImageFill(KesArtContext &context, bool mouseOver);
    static void drawImageFill(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver);
    static void drawImageCenter(KesArtContext &context, bool mouseOver);
    static void drawImageCenter(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver);
    // 30 × 28, not flipped, made anew on each call.
    static KesArtImagePtr imageOfImageStretch(bool mouseOver);
    static KesArtImagePtr imageOfImageFit(bool mouseOver);
    static KesArtImagePtr imageOfImageFill(bool mouseOver);
    static KesArtImagePtr imageOfImageCenter(bool mouseOver);
    // A missing colour leaves the one in force. A pattern colour is set on the context by the caller and passed as none.
    static void drawDropArea(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &dropAreaColor, bool isSelected);

    // Inspector rows, arrows and small symbols.
    static void drawTriangle(KesArtContext &context, const cg::Rect &frame, bool mouseOver);
    static void drawPopArrows(KesArtContext &context, const cg::Rect &frame, bool isPressed);
    static void drawPopUpArrowMedium(KesArtContext &context, const cg::Rect &frame, bool mouseOver);
    static void drawInspectorPopUpButton(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color);
    static void drawRoundedCorner(KesArtContext &context, bool isSelected, bool isMultiple);
    static void drawRoundedCorner(KesArtContext &context, const cg::Rect &frame, long resizing, bool isSelected, bool isMultiple);
    static void drawTransformIconYFlipped(KesArtContext &context, bool mouseOver, double angle);
    static void drawTransformIconYFlipped(KesArtContext &context, const cg::Rect &frame, long resizing, bool mouseOver, double angle);
    static void drawResetArgumentsSymbol(KesArtContext &context, const cg::Rect &frame, bool mouseOver, bool isHighlighted);
    static void drawLabelMenu(KesArtContext &context, const cg::Rect &frame, const Text &attributeName, bool isPressed);
    static void drawUndone(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected);
    static void drawAttributeInEvent(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isSelected);

    // Constraint glyphs (flexibilityState 0 fixed, 1 flexible, −1 mixed) and inspector backgrounds.
    static void drawConstraintVertical(KesArtContext &context, bool isHighlighted, double flexibilityState);
    static void drawConstraintHorizontal(KesArtContext &context, bool isHighlighted, double flexibilityState);
    static void drawConstraintsDimensionBackground(KesArtContext &context);
    static void drawConstraintsPositionBackground(KesArtContext &context);
    static void drawEventBackground(KesArtContext &context, const cg::Rect &frame, double eventBackgroundHeight);
    static void drawParameterBackground(KesArtContext &context, const cg::Rect &frame);

    KesInspectorArtSheetDrawings() = delete;
};
