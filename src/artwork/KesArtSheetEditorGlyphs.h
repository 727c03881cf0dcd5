/*
 * Declares static glyph painters that draw into a KesArtContext supplied by the caller. Many
 * glyphs have an overload that takes just the state and one that also takes a frame and a resizing
 * behaviour; a good part of them add an image function with the same state arguments in the same
 * order. State arrives with each call as flags, colours or text and the class declares no data
 * members, so a caller has nothing to set up first.
 */
#pragma once
// The editor art sheet's canvas handle and point glyphs, event markers and
// symbol badge, and the small glyphs of the browser, transport, transition
// toolbar and version graph. `KesArtSheetEditor` offers them.
//
// A glyph with a design square comes as a design-size form (the square at
// the origin), a frame form that maps the square into the frame by the
// resizing behaviour, and, where one is declared, an image form of the
// square's size. Images with flags are new on every call; the rotation
// anchor's and the four markers' images are made once (the markers' flipped,
// y downwards); a gradient stop's image is made once per style (its colour
// to 8 bits a component, highlighted, selected) and kept, up to 4,096 styles. The panel glyphs without a resizing behaviour are laid out
// against the frame's edges (x, y, w, h; y up) and do not scale.

#include "artwork/KesArtImage.h"

#include <QtCore/QString>

#include <optional>

// KesArtSheetEditor inherits this class next to KesArtSheetEditorTimelineGlyphs. A function name
// declared in both bases would be ambiguous when called through KesArtSheetEditor, even with
// different parameters, so names must stay distinct across the two.
class KesArtSheetEditorGlyphs {
public:
    // Canvas handles and points.
    static void drawBezierControlPoint(KesArtContext &context, bool isHighlighted, bool isSelected, bool isSharp);
    // The second argument tells the overloads apart: a rectangle here, a flag in the design-size
    // form. The flags are adjacent bools, so the compiler accepts them in a wrong order; the order
    // is highlighted, selected, sharp.
    static void drawBezierControlPoint(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted, bool isSelected,
                                       bool isSharp);
    // Takes no context: the caller gets a pointer to an image instead of having the glyph drawn in
    // place.
    static KesArtImagePtr imageOfBezierControlPoint(bool isHighlighted, bool isSelected, bool isSharp);
    // This painter and the three after it spell out in their names the combinations of selected
    // and hovered that drawBezierHandle takes as two flags. They have no image functions of their
    // own.
    static void drawHandleUnselected(KesArtContext &context);
    static void drawHandleUnselected(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawHandleSelected(KesArtContext &context);
    static void drawHandleSelected(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawHandleUnselectedHovered(KesArtContext &context);
    static void drawHandleUnselectedHovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawHandleSelectedHovered(KesArtContext &context);
    static void drawHandleSelectedHovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    // Picks the circular handle of the two flags.
    static void drawBezierHandle(KesArtContext &context, bool isHighlighted, bool isSelected);
    static void drawBezierHandle(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted, bool isSelected);
    // One image function covers the four flag combinations, in the argument order of
    // drawBezierHandle.
    static KesArtImagePtr imageOfBezierHandle(bool isHighlighted, bool isSelected);
    static void drawOrigin(KesArtContext &context, bool isHighlighted, bool showCross);
    // showCross is independent of the highlight. The Hovered and Unhovered painters below drop
    // isHighlighted and still take showCross, so a caller of those must pass it on.
    static void drawOrigin(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted, bool showCross);
    static KesArtImagePtr imageOfOrigin(bool isHighlighted, bool showCross);
    static void drawOriginHovered(KesArtContext &context, bool showCross);
    static void drawOriginHovered(KesArtContext &context, const cg::Rect &frame, long resizing, bool showCross);
    static void drawOriginUnhovered(KesArtContext &context, bool showCross);
    static void drawOriginUnhovered(KesArtContext &context, const cg::Rect &frame, long resizing, bool showCross);
    // Unlike drawOrigin, the handle has no cross flag, so its Hovered and Unhovered painters take
    // no state at all.
    static void drawOriginHandle(KesArtContext &context, bool isHighlighted);
    static void drawOriginHandle(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfOriginHandle(bool isHighlighted);
    static void drawOriginHandleUnhovered(KesArtContext &context);
    static void drawOriginHandleUnhovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawOriginHandleHovered(KesArtContext &context);
    static void drawOriginHandleHovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    // A glyph without state, and without an image function: it can be had by drawing alone.
    static void drawMagnetPoint(KesArtContext &context);
    static void drawMagnetPoint(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawBezierExtensionPointStart(KesArtContext &context, bool isHighlighted);
    static void drawBezierExtensionPointStart(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfBezierExtensionPointStart(bool isHighlighted);
    static void drawBezierExtensionPointUnhovered(KesArtContext &context);
    static void drawBezierExtensionPointUnhovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawBezierExtensionPointHovered(KesArtContext &context);
    static void drawBezierExtensionPointHovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    // The finish point repeats the forms of the start point under its own names. A change of
    // signature in one set does not reach the other.
    static void drawBezierExtensionPointFinish(KesArtContext &context, bool isHighlighted);
    static void drawBezierExtensionPointFinish(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfBezierExtensionPointFinish(bool isHighlighted);
    static void drawBezierExtensionPointFinishHovered(KesArtContext &context);
    static void drawBezierExtensionPointFinishHovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawBezierExtensionPointFinishUnhovered(KesArtContext &context);
    static void drawBezierExtensionPointFinishUnhovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    // The flag selects the state at run time; the Unhovered and Hovered painters below serve a
    // caller that knows it when the code is written.
    static void drawAddEvent(KesArtContext &context, bool isHighlighted);
    static void drawAddEvent(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfAddEvent(bool isHighlighted);
    static void drawAddEventUnhovered(KesArtContext &context);
    static void drawAddEventUnhovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawAddEventHovered(KesArtContext &context);
    static void drawAddEventHovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawRotationAnchor(KesArtContext &context);
    static void drawRotationAnchor(KesArtContext &context, const cg::Rect &frame, long resizing);
    // With no arguments there is a single picture to return, which is what makes one shared image
    // possible.
    static KesArtImagePtr imageOfRotationAnchor();
    static void drawGradientEndPoint(KesArtContext &context, bool isHighlighted);
    static void drawGradientEndPoint(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfGradientEndPoint(bool isHighlighted);
    static void drawGradientCenterPoint(KesArtContext &context, bool isHighlighted);
    static void drawGradientCenterPoint(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfGradientCenterPoint(bool isHighlighted);
    // The stop's image keeps its content colour to 8 bits a component.
    static void drawGradientStop(KesArtContext &context, const KesArtColorPtr &contentColor, bool isHighlighted, bool isSelected);
    // The colour stands between the resizing behaviour and the flags, and the same order without
    // frame and resizing holds for the design-size form and the image function.
    static void drawGradientStop(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &contentColor,
                                 bool isHighlighted, bool isSelected);
    // The one image function here with a colour among its arguments. Two flags alone give at most
    // four pictures; the colour multiplies that number, hence the limit on how many are kept.
    static KesArtImagePtr imageOfGradientStop(const KesArtColorPtr &contentColor, bool isHighlighted, bool isSelected);
    static void drawVanishingPoint(KesArtContext &context, bool isHighlighted);
    static void drawVanishingPoint(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfVanishingPoint(bool isHighlighted);
    static void drawHome(KesArtContext &context, bool isHighlighted);
    static void drawHome(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted);
    static KesArtImagePtr imageOfHome(bool isHighlighted);
    static void drawHomeUnhovered(KesArtContext &context);
    static void drawHomeUnhovered(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawHomeHovered(KesArtContext &context);
    static void drawHomeHovered(KesArtContext &context, const cg::Rect &frame, long resizing);

    // Event markers (20 × 20) and the symbol badge (16 × 16).
    static void drawCommand(KesArtContext &context);
    // The markers take no flags. The New variants are separate functions instead of a state of
    // this one, so a caller chooses between them by name.
    static void drawCommand(KesArtContext &context, const cg::Rect &frame, long resizing);
    static KesArtImagePtr imageOfCommand();
    static void drawNotification(KesArtContext &context);
    static void drawNotification(KesArtContext &context, const cg::Rect &frame, long resizing);
    static KesArtImagePtr imageOfNotification();
    static void drawCommandNew(KesArtContext &context);
    static void drawCommandNew(KesArtContext &context, const cg::Rect &frame, long resizing);
    static KesArtImagePtr imageOfCommandNew();
    static void drawNotificationNew(KesArtContext &context);
    static void drawNotificationNew(KesArtContext &context, const cg::Rect &frame, long resizing);
    static KesArtImagePtr imageOfNotificationNew();
    // The badge has the design-size and frame forms but, unlike the four markers above, no image
    // function.
    static void drawSymbolThumbnail(KesArtContext &context);
    static void drawSymbolThumbnail(KesArtContext &context, const cg::Rect &frame, long resizing);

    // Browser, transport, transition toolbar and version graph.
    static void drawBranchNavigationButton(KesArtContext &context, const cg::Rect &frame, bool isHighlighted, const std::optional<QString> &title);
    // The text colour comes before the button colour. Both have the same type, so swapping them
    // still compiles. The optional title lets a caller pass no title at all as well as an empty
    // one.
    static void drawMainButton(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &textColor, const KesArtColorPtr &color,
                               bool isHighlighted, const std::optional<QString> &title);
    // From here on, painters with a frame but no resizing argument have no design-size form
    // either: the caller must supply the frame.
    static void drawSmallLock(KesArtContext &context, const cg::Rect &frame, bool isSelected);
    static void drawSmallEye(KesArtContext &context, const cg::Rect &frame, bool isSelected);
    static void drawTransitionArrow(KesArtContext &context, const cg::Rect &frame);
    // The flag order differs from KesArtSheetHistory::drawKeyVersion, which takes focused first.
    // The same three values (true, false, false) mean highlighted here and focused there, and both
    // calls compile.
    static void drawKeyVersion(KesArtContext &context, bool isHighlighted, bool isSelected, bool isFocused);
    static void drawKeyVersion(KesArtContext &context, const cg::Rect &frame, long resizing, bool isHighlighted, bool isSelected, bool isFocused);
    static void drawMinorVersion(KesArtContext &context);
    static void drawMinorVersion(KesArtContext &context, const cg::Rect &frame, long resizing);
    // The three connections take their flags in the order of drawKeyVersion above, so one set of
    // state values can be passed to a dot and its lines unchanged.
    static void drawLeftVersionConnection(KesArtContext &context, const cg::Rect &frame, bool isHighlighted, bool isSelected, bool isFocused);
    static void drawRightVersionConnection(KesArtContext &context, const cg::Rect &frame, bool isHighlighted, bool isSelected, bool isFocused);
    static void drawVerticalVersionConnection(KesArtContext &context, const cg::Rect &frame, bool isHighlighted, bool isSelected,
                                              bool isFocused);

    // With no constructor the class serves purely as a scope for its functions, and a derived
    // class cannot be constructed either.
    KesArtSheetEditorGlyphs() = delete;
};
