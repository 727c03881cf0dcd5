/*
 * Draws a fixed set of vector icons into a caller's context, building every glyph from paths,
 * two-stop gradients and shadows instead of stored pictures. A call passes its colours through a
 * finite check, then to a painting step that receives the shadow scale: 1 at design size, or a
 * factor found by fitting the design rectangle into the frame. The image form adds no painting of
 * its own but hands its context to the design-size form, so a changed shape changes in both. The
 * two preview sheets walk a shared table of instances. Palette colours and two colourless images
 * are made once and shared between callers.
 */
#pragma once
// The tool and menu icons: the toolbar's drawing-tool, arrange, boolean,
// embed, window and zoom glyphs, the bezier editing menu's pictograms and
// two preview sheets that lay the set out, painted from fixed geometry in
// the colours the caller passes.
//
// The icon palette: sixteen opaque colours in the standard RGB space, made
// once in the order of the list below. Pairs ending in Top and Bottom are
// the upper and lower stops of a vertical gradient.
//
// Every glyph comes in up to three forms: at its design size with the
// design origin at the current origin; into a frame under a resizing
// behaviour (its shadows scaled by the smaller of the two factors); and as
// an unflipped image of the design size whose handler draws the design-size
// form. A frame, or a colour, holding a coordinate or component that is not
// a finite number paints nothing at all.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtPalette.h"
#include "artwork/KesArtResizing.h"

#include <QtCore/QString>

#include <optional>

// The order here is the order in which the colours are made, so insert or move names with care.
// The pairs do not all run the same way: utility, tool, creation, active mirror and hook list Top
// before Bottom, while both icon neutral pairs list Bottom first. Take a pair by name, never by
// neighbouring position. The macro stays defined after the class, so any file that includes this
// one can expand the list again.
#define KES_ART_SHEET_ICONS_COLORS(X)                                                                                    \
    X(guideColor) X(utilityColorTop) X(utilityColorBottom) X(neutralColor) X(iconNeutralBottomColor) X(iconNeutralTopColor) \
    X(iconWarmNeutralBottomColor) X(iconWarmNeutralTopColor) X(toolColorTop) X(toolColorBottom) X(creationColorTop)      \
    X(creationColorBottom) X(activeMirrorTopColor) X(activeMirrorBottomColor) X(hookColorTop) X(hookColorBottom)

// Used as a namespace with private-free access: everything is static and is called as
// KesArtSheetIcons::name. Colours arrive as neighbouring arguments of one type, so swapping two of
// them compiles and only shows in the picture. Check each signature before copying a call, since
// glyphs differ in which secondary colours they take.
class KesArtSheetIcons {
public:
    using Color = KesArtColorPtr;
    using Title = std::optional<QString>;
    using Context = KesArtContext;
    using Frame = cg::Rect;

// Declares one accessor for each palette name, so guideColor in the list becomes guideColor(). It
// returns a reference to the shared pointer object, not a new colour per call. A name added to the
// list is declared here at once and then needs a definition before anything can use it.
#define KES_ART_GETTER_COLOR(name) static const KesArtColorPtr &name();
    KES_ART_SHEET_ICONS_COLORS(KES_ART_GETTER_COLOR)
#undef KES_ART_GETTER_COLOR
    static const std::vector<KesArtPaletteEntry> &paletteEntries();

    // The highlight every coloured glyph casts inside its gradient-filled shape.
    static KesArtShadowPtr highlightShadow();
    // The primary gradient (top colour at 0, bottom at 1) and a secondary one (start to end).
    static KesArtGradientPtr primaryGradient(const Color &top, const Color &bottom);
    // Like the primary one, this gradient is made anew on each call, so a glyph that fills several
    // paths with the same pair can build it once and pass it to each fill. The start colour lands
    // at the top when drawGradientFill paints it, because that fill puts the first stop there.
    static KesArtGradientPtr secondaryGradient(const Color &start, const Color &end);
    // Paints a gradient into the path at −90°, over the path's tight bounds,
    // the first colour at the top.
    static void drawGradientFill(Context &context, const KesArtGradient &gradient, const cg::Path &path);
    // The drop shadow step: the gradient fill in a transparency layer under the
    // shadow (offset and blur times the shadow scale), then the highlight inside it.
    static void drawDropShadowedFill(Context &context, const KesArtGradient &gradient, const cg::Path &path,
                                     const KesArtShadow &dropShadow, double shadowScale, bool withHighlight);
    // The backplate at 80 % opacity, in its own saved state.
    static void drawFaintBackplate(Context &context, const cg::Path &path, const Color &backgroundColor);

    // Shape and tool icons (32 × 32 unless told; Shapes 42, Symbol 34, Canvas1 142 wide).
    static void drawIconText(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    // Fits the design rectangle into the frame and passes the resulting shadow scale on to the
    // painting. Stretching 32 × 32 to 64 × 48 gives factors 2 and 1.5, so the scale is 1.5 and a
    // shadow offset of (1, −1) becomes (1.5, −1.5). Shadows need this separate number because Core
    // Graphics style shadow offsets and blurs do not follow the current transform; without it a
    // large icon would keep the thin shadow of a small one.
    static void drawIconText(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                             const Color &background);
    // Takes no frame and no resizing: the image is 32 × 32, and its handler calls the form above
    // that takes just a context and these three colours. Keep the colour order equal in all three
    // declarations, as nothing but the argument order links them.
    static KesArtImagePtr imageOfIconText(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconRectangle(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    // The frame overload has two more arguments than the design-size one, so leaving out the
    // resizing value fails to compile instead of picking the other form.
    static void drawIconRectangle(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                  const Color &background);
    static KesArtImagePtr imageOfIconRectangle(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconShapes(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryBottom,
                               const Color &background);
    // The design rectangle is 42 × 32, so a square frame gives unequal factors when stretched: 84
    // × 84 gives 2 and 2.625, and the shadows take 2. The single secondary colour here is the
    // bottom one. This glyph has no image form.
    static void drawIconShapes(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                               const Color &secondaryBottom, const Color &background);
    static void drawIconSymbol(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryBottom,
                               const Color &background, bool showDisclosure);
    static void drawIconSymbol(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                               const Color &secondaryBottom, const Color &background, bool showDisclosure);
    // The flag travels with the colours through all three forms, so an image shows the same
    // variant as a direct drawing with the same value. The image is 34 wide whichever value is
    // given.
    static KesArtImagePtr imageOfIconSymbol(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryBottom,
                                            const Color &background, bool showDisclosure);
    static void drawIconStar(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconStar(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                             const Color &background);
    static KesArtImagePtr imageOfIconStar(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconOval(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconOval(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                             const Color &background);
    static KesArtImagePtr imageOfIconOval(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconScene(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                              const Color &background);
    // The fourth colour is secondaryTop, where the otherwise identical signature of drawIconShapes
    // has secondaryBottom. A call copied from one to the other compiles with the wrong end of the
    // pair.
    static void drawIconScene(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                              const Color &secondaryTop, const Color &background);
    static void drawIconPolygon(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconPolygon(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                const Color &background);
    static KesArtImagePtr imageOfIconPolygon(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconBezier(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                               const Color &secondaryBottom, const Color &background);
    static void drawIconBezier(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                               const Color &secondaryTop, const Color &secondaryBottom, const Color &background);
    // Takes both full pairs, primary then secondary, each with its top colour first, and the
    // backplate colour last.
    static KesArtImagePtr imageOfIconBezier(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                            const Color &secondaryBottom, const Color &background);
    static void drawIconScroll(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconScroll(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                               const Color &background);
    static KesArtImagePtr imageOfIconScroll(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    // Painted in design coordinates only, its highlight never scaled.
    static void drawIconFrame(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                              const Color &secondaryBottom);
    // The "Edit Animation" pill.
    static void drawCanvas1(Context &c, const Color &primaryTop, const Color &primaryBottom);
    // The design rectangle is 142 × 32, so narrowing it to 71 × 32 by stretching gives factors 0.5
    // and 1 and halves the shadows although the height is unchanged. There is no background colour
    // here, unlike in most of the glyphs around it.
    static void drawCanvas1(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom);

    // Arrange icons (32 × 32; the align pull-down 40 × 32).
    static void drawIconAlign(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                              const Color &secondaryBottom, const Color &background);
    // The design rectangle is 40 × 32, wider than the eight align and distribute glyphs below.
    // Stretched to 80 × 32, the factors are 2 and 1, so the shadows stay at their design size.
    static void drawIconAlign(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                              const Color &secondaryTop, const Color &secondaryBottom, const Color &background);
// Eight glyphs with one signature. Each name yields three declarations, 24 in all, so a new name
// needs a design-size form, a frame form and an image form. The list does not feed the preview
// sheets: those have their own enumeration, which must be extended by hand.
#define KES_ART_ICONS_BARS(X)                                                                                            \
    X(AlignHorizontalLeft) X(AlignHorizontalCenter) X(AlignHorizontalRight) X(AlignVerticalTop) X(AlignVerticalCenter)  \
    X(AlignVerticalBottom) X(AlignHorizontalDistribute) X(AlignVerticalDistribute)
// Pastes the listed name onto the drawIcon and imageOfIcon prefixes. A changed parameter here
// changes the signature of all eight glyphs together, and their definitions must change with it.
#define KES_ART_ICONS_DECLARE_BARS(name)                                                                                 \
    static void drawIcon##name(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background); \
    static void drawIcon##name(Context &c, const Frame &frame, long resizing, const Color &primaryTop,                    \
                               const Color &primaryBottom, const Color &background);                                     \
    static KesArtImagePtr imageOfIcon##name(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    // Expands to the declarations themselves, so a text search for drawIconAlignVerticalTop finds
    // none in this header; search for the part after Icon instead.
    KES_ART_ICONS_BARS(KES_ART_ICONS_DECLARE_BARS)
#undef KES_ART_ICONS_DECLARE_BARS
    static void drawIconFlipHorizontal(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                       const Color &background);
    // The secondary colour comes as a top colour alone, with no bottom to pair it with, so the
    // background follows directly after it. The vertical counterpart has the same argument order.
    static void drawIconFlipHorizontal(Context &c, const Frame &frame, long resizing, const Color &primaryTop,
                                       const Color &primaryBottom, const Color &secondaryTop, const Color &background);
    static KesArtImagePtr imageOfIconFlipHorizontal(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                                    const Color &background);
    static void drawIconFlipVertical(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                     const Color &background);
    static void drawIconFlipVertical(Context &c, const Frame &frame, long resizing, const Color &primaryTop,
                                     const Color &primaryBottom, const Color &secondaryTop, const Color &background);
    static KesArtImagePtr imageOfIconFlipVertical(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                                  const Color &background);
    static void drawIconBringToFront(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                     const Color &secondaryBottom, const Color &background);
    // Takes two full pairs and the background but has no image form. Its argument list is one
    // colour shorter than that of the send-to-back glyph.
    static void drawIconBringToFront(Context &c, const Frame &frame, long resizing, const Color &primaryTop,
                                     const Color &primaryBottom, const Color &secondaryTop, const Color &secondaryBottom,
                                     const Color &background);
    // The secondary stroke colour is taken and paints nothing.
    static void drawIconSendToBack(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                   const Color &secondaryBottom, const Color &secondaryStroke, const Color &background);
    // The stroke colour sits between the secondary pair and the background, so it cannot be
    // dropped from a call even though it does not show. Passing the background in its place leaves
    // the call one argument short, which the compiler reports.
    static void drawIconSendToBack(Context &c, const Frame &frame, long resizing, const Color &primaryTop,
                                   const Color &primaryBottom, const Color &secondaryTop, const Color &secondaryBottom,
                                   const Color &secondaryStroke, const Color &background);

    // Boolean, embed and expand icons. Sizes: 32 × 32; Combine and Embed 44,
    // UnembedNotUsed 38 wide; EmbedIn… images 43 × 32, Embed and Unembed 44 × 32.
    // EmbedIn… and Unembed paint in design coordinates only.
    static void drawIconUnion(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    // Needs no secondary colours, which is why it is declared by hand and not through the list
    // below, whose glyphs all take a secondary pair.
    static void drawIconUnion(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                              const Color &background);
    static KesArtImagePtr imageOfIconUnion(const Color &primaryTop, const Color &primaryBottom, const Color &background);
// Six glyphs that share one signature of five colours. Each name yields two declarations, a
// design-size and a frame form, so twelve in all. Image forms are left out of the macro because
// just three of the six have one; those follow by hand.
#define KES_ART_ICONS_FIVE(X) X(Intersection) X(Difference) X(Embed) X(UnembedNotUsed) X(Expand) X(Contract)
#define KES_ART_ICONS_DECLARE_FIVE(name)                                                                                 \
    static void drawIcon##name(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop, \
                               const Color &secondaryBottom, const Color &background);                                   \
    static void drawIcon##name(Context &c, const Frame &frame, long resizing, const Color &primaryTop,                    \
                               const Color &primaryBottom, const Color &secondaryTop, const Color &secondaryBottom,       \
                               const Color &background);
    KES_ART_ICONS_FIVE(KES_ART_ICONS_DECLARE_FIVE)
#undef KES_ART_ICONS_DECLARE_FIVE
    static KesArtImagePtr imageOfIconIntersection(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                                  const Color &secondaryBottom, const Color &background);
    static KesArtImagePtr imageOfIconDifference(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                                const Color &secondaryBottom, const Color &background);
    // This image is 44 × 32, so it does not line up one to one with the 32 × 32 images of
    // Intersection and Difference.
    static KesArtImagePtr imageOfIconEmbed(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                           const Color &secondaryBottom, const Color &background);
    static void drawIconCombine(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryBottom,
                                const Color &background);
    // Has the same colour order as drawIconShapes, with the bottom secondary colour alone, and a
    // design rectangle of 44 × 32.
    static void drawIconCombine(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                const Color &secondaryBottom, const Color &background);
    static void drawIconEmbedInGroup(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                     const Color &secondaryBottom, const Color &background);
    // Takes two more colours than the three EmbedIn images after it, so the four cannot be called
    // through one common signature. To show it at another size, scale the context or the image, as
    // there is no frame form.
    static KesArtImagePtr imageOfIconEmbedInGroup(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                                  const Color &secondaryBottom, const Color &background);
    static void drawIconEmbedInRectangle(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static KesArtImagePtr imageOfIconEmbedInRectangle(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconEmbedInScroll(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static KesArtImagePtr imageOfIconEmbedInScroll(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconEmbedInSymbol(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static KesArtImagePtr imageOfIconEmbedInSymbol(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconUnembed(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryBottom,
                                const Color &background);
    // Not the image of drawIconUnembedNotUsed: that glyph is 38 wide, takes five colours and has a
    // frame form, while this one is 44 wide, takes four and has none.
    static KesArtImagePtr imageOfIconUnembed(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryBottom,
                                             const Color &background);

    // Bezier point pictograms: design coordinates only, black path strokes,
    // white knobs outlined in the colour; 31 × 31 (SplitSegment 23 × 15).
    // The two images without a colour are made once.
    static void drawBezierIconDuplicatePoint(Context &c, const Color &primaryTop);
    // The colour reaches the knob outlines alone; the path stays black whatever is passed, so it
    // does not adapt to a dark ground. An image belongs to one colour, and a caller that changes
    // the colour has to ask for a new one.
    static KesArtImagePtr imageOfBezierIconDuplicatePoint(const Color &primaryTop);
    static void drawBezierIconRemovePoint(Context &c, const Color &primaryTop);
    static KesArtImagePtr imageOfBezierIconRemovePoint(const Color &primaryTop);
    static void drawBezierIconRoundPoint(Context &c, const Color &primaryTop);
    static KesArtImagePtr imageOfBezierIconRoundPoint(const Color &primaryTop);
    static void drawBezierIconSharpPoint(Context &c, const Color &primaryTop);
    static KesArtImagePtr imageOfBezierIconSharpPoint(const Color &primaryTop);
    static void drawBezierIconMergePoints(Context &c, const Color &primaryTop);
    static KesArtImagePtr imageOfBezierIconMergePoints(const Color &primaryTop);
    static void drawBezierIconSplitSegment(Context &c, const Color &primaryTop);
    // At 23 × 15 this is smaller than the 31 × 31 of the other pictograms, so read the size from
    // the image and do not assume a common cell when laying them out.
    static KesArtImagePtr imageOfBezierIconSplitSegment(const Color &primaryTop);
    static void drawBezierIconRemoveSegment(Context &c);
    // Returns a reference to one image shared by all callers, which is possible because no colour
    // enters the drawing. The pictograms that take a colour return their image by value.
    static const KesArtImagePtr &imageOfBezierIconRemoveSegment();
    static void drawBezierIconBlank(Context &c);
    // Shared in the same way, and as large as the 31 × 31 pictograms, so it can hold a place among
    // them.
    static const KesArtImagePtr &imageOfBezierIconBlank();

    // Window, panel and zoom icons (32 × 32; ZoomTo 44 × 32). Handoff and
    // the zoom pieces paint in design coordinates only.
    static void drawIconMirror(Context &c, const Color &primaryTop, const Color &secondaryTop, const Color &secondaryBottom,
                               const Color &background);
    // The primary colour comes without a bottom partner here, and the secondary pair is complete.
    // The export glyph below uses the same order.
    static void drawIconMirror(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &secondaryTop,
                               const Color &secondaryBottom, const Color &background);
    static void drawIconExport(Context &c, const Color &primaryTop, const Color &secondaryTop, const Color &secondaryBottom,
                               const Color &background);
    static void drawIconExport(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &secondaryTop,
                               const Color &secondaryBottom, const Color &background);
    static void drawIconFeedback(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconFeedback(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                 const Color &background);
    static void drawIconHistory(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                const Color &secondaryBottom, const Color &background);
    static void drawIconHistory(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                const Color &secondaryTop, const Color &secondaryBottom, const Color &background);
    static KesArtImagePtr imageOfIconHistory(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                             const Color &secondaryBottom, const Color &background);
    static void drawIconLayers(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconLayers(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                               const Color &background);
    static KesArtImagePtr imageOfIconLayers(const Color &primaryTop, const Color &primaryBottom, const Color &background);
    static void drawIconSimulator(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                  const Color &secondaryBottom, const Color &background);
    static void drawIconSimulator(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                  const Color &secondaryTop, const Color &secondaryBottom, const Color &background);
    static KesArtImagePtr imageOfIconSimulator(const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                               const Color &secondaryBottom, const Color &background);
    static void drawCloud(Context &c, const Color &background, const Color &cloudTop, const Color &cloudBottom);
    // Here the background comes first, not last as in the other glyphs that take one. The two
    // cloud colours feed a gradient with three stops, built for this glyph instead of by the
    // primary or secondary helper.
    static void drawCloud(Context &c, const Frame &frame, long resizing, const Color &background, const Color &cloudTop,
                          const Color &cloudBottom);
    static void drawIconHandoff(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                const Color &background);
    static void drawIconZoomOut(Context &c, const Color &background);
    // As a plain design-size form it paints at the current origin, so the caller translates the
    // context first to place it. The same holds for the zoom-out piece.
    static void drawIconZoomIn(Context &c, const Color &background);
    // A missing or empty title paints no text.
    static void drawIconZoomTo(Context &c, const Color &background, const Title &title);

    // The preview sheets (1449 × 268 and 1449 × 343): 46 glyph instances each,
    // every one at its design size, clipped to its own rectangle.
    static void drawLightPreview(Context &c, const Color &primaryTop, const Color &primaryBottom, const Color &secondaryTop,
                                 const Color &secondaryBottom, const Color &secondaryStroke, const Color &background,
                                 const Color &cloudTop, const Color &cloudBottom);
    // Scales the whole sheet as one drawing. The instances come from previewInstances(), which
    // names 39 different glyphs for 46 places, so some repeat with other colours or positions;
    // those 39 are exactly the glyphs with a frame form. To add one, give it an enumerator and a
    // table row. P, S and C in a row stand for the primary, secondary and cloud arguments passed
    // here.
    static void drawLightPreview(Context &c, const Frame &frame, long resizing, const Color &primaryTop, const Color &primaryBottom,
                                 const Color &secondaryTop, const Color &secondaryBottom, const Color &secondaryStroke,
                                 const Color &background, const Color &cloudTop, const Color &cloudBottom);
    static void drawDarkPreview(Context &c, const Color &secondaryStroke, const Color &background);
    // Works from the same rows as the light sheet but reads their dark position and dark pairs.
    // Just two colours are passed in, so the others come from the palette and the swatch pair the
    // table names. The sheet is 343 high against 268, so a frame that fits one does not fit the
    // other without distortion.
    static void drawDarkPreview(Context &c, const Frame &frame, long resizing, const Color &secondaryStroke, const Color &background);

    // Makes creating an instance a compile error, since no member needs one.
    KesArtSheetIcons() = delete;
};
