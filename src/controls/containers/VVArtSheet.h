#pragma once
// The colours and drawings of the small auxiliary tables (the mirroring
// popover's device list): made once, on first use.

#include "artwork/KesArtColor.h"
#include "artwork/KesArtGradient.h"

#include <QtCore/QString>

class KesArtContext;

class VVArtSheet {
public:
    static const KesArtColorPtr &lightSeparatorColor();    // grey 0.757
    static const KesArtColorPtr &staticTextColor();        // grey 0.306
    static const KesArtColorPtr &tableTextColor();         // the same object as staticTextColor
    static const KesArtColorPtr &tableTextColorSelected(); // white
    static const KesArtColorPtr &tableSelectionColorTop();    // (0.411, 0.693, 0.982)
    static const KesArtColorPtr &tableSelectionColorBottom(); // the top at saturation 0.935
    static const KesArtColorPtr &darkHighlightOverlay();      // black at 0.158
    static const KesArtGradientPtr &tableSelectionGradient();

    // The selection gradient at 90° over (x, y, ⌊w + 0.5⌋, ⌊h + 0.5⌋), and
    // two 1-point dark lines along the top and bottom.
    static void drawBrowserRowSelectionWithFrame(KesArtContext &context, const cg::Rect &frame);
    // A plain header for a flipped view: optional lines, a fading white fill,
    // a white inner shadow and the title in bold at the label size.
    static void drawPlainHeaderWithFrame(KesArtContext &context, const cg::Rect &frame, const QString &title, bool topLine, bool bottomLine);
};
