#pragma once
// The editor art sheet's timeline glyphs: keyframe marks (numeric, numeric
// with a time tick, gradient, colour, plain), the playhead head and the
// complete playhead, the one-second ruler and the zoom label. Frames are
// (x, y, w, h) with y as the context has it; a missing or empty text draws
// no text. `KesArtSheetEditor` offers them.

#include "artwork/KesArtGradient.h"

#include <QtCore/QString>

#include <optional>

class KesArtContext;

class KesArtSheetEditorTimelineGlyphs {
public:
    using Text = std::optional<QString>;

    // A frame taller than 40 leaves no box: only the text is drawn.
    static void drawKeyframeNumeric(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &textColor,
                                    const KesArtColorPtr &color, const Text &value);
    static void drawKeyframeNumericD(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &textColor, const Text &value);
    static void drawKeyframeGradient(KesArtContext &context, const KesArtColorPtr &color, const KesArtGradientPtr &contentGradient);
    static void drawKeyframeColor(KesArtContext &context, const KesArtColorPtr &color, const KesArtColorPtr &contentColor);
    static void drawKeyframe(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &color);
    static void drawPlayhead(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &playheadColor,
                             const KesArtColorPtr &textColor, const Text &value);
    static void drawPlayheadComplete(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &playheadColor,
                                     const KesArtColorPtr &textColor);
    static void drawSecondRuler(KesArtContext &context, const cg::Rect &frame, const Text &seconds);
    static void drawZoomLabel(KesArtContext &context, const cg::Rect &frame, bool isHighlighted, const Text &title);

    KesArtSheetEditorTimelineGlyphs() = delete;
};
