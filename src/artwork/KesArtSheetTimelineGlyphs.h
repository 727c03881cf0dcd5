#pragma once
// The main art sheet's timeline glyphs: the playhead, the add-keyframe icon,
// the keyframe diamond, the segment bar and the loop symbol. Fixed
// coordinates, or laid out from a frame (x, y, w, h; y up). `KesArtSheet`
// offers them.

#include "artwork/KesArtColor.h"

class KesArtContext;

class KesArtSheetTimelineGlyphs {
public:
    // A frame lower than 12 draws the head without the line.
    static void drawPhead(KesArtContext &context, const cg::Rect &frame, bool isPressed);
    static void drawKeyframeIcon(KesArtContext &context, const KesArtColorPtr &symbolColor, const KesArtColorPtr &symbolStrokeColor);
    static void drawKeyframe(KesArtContext &context, const KesArtColorPtr &keyframeColor, const KesArtColorPtr &keyframeStrokeColor,
                             bool hasAdd);
    // A frame lower than 9 draws the brackets without the bar.
    static void drawTLSegment(KesArtContext &context, const cg::Rect &frame, const KesArtColorPtr &keyframeStrokeColor,
                              const KesArtColorPtr &timingFunctionColor);
    static void drawLoopButton(KesArtContext &context, const KesArtColorPtr &symbolStrokeColor);

    KesArtSheetTimelineGlyphs() = delete;
};
