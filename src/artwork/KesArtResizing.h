#pragma once
// How a drawing's design rectangle is mapped into a frame, and the steps
// every resizable drawing takes around its design.

#include "platform/geometry/CGGeometry.h"

#include <functional>

class KesArtContext;

// Any other value behaves as stretch.
enum KesArtSheetResizingBehavior : long {
    KesArtSheetResizingBehaviorAspectFit = 0,
    KesArtSheetResizingBehaviorAspectFill = 1,
    KesArtSheetResizingBehaviorStretch = 2,
    KesArtSheetResizingBehaviorCenter = 3,
};

// The rectangle the design is drawn into: the design itself when the target
// equals it or is the zero rectangle; otherwise the standardised design
// scaled by the behaviour's factors of |target / design| per axis and
// centred on the target.
cg::Rect KesArtSheetResizingBehaviorApply(long behavior, const cg::Rect &designRect, const cg::Rect &targetRect);

// Saves the state, maps the design into the frame, translates and scales the
// context there and paints the design in design coordinates with the shadow
// scale (the smaller of the two factors); restores. Nothing is painted when
// the frame is not finite or the mapping leaves nothing to paint into (a
// factor of 0), so no singular or undefined transformation reaches the
// painter.
void KesArtDrawResizable(KesArtContext &context, const cg::Rect &designRect, const cg::Rect &frame, long behavior,
                         const std::function<void(KesArtContext &context, double shadowScale)> &paint);
