#pragma once
// The version-history panel's artwork: the branch pop-up button in its
// focused (orange) and unfocused (blue) looks, the list branch button (a
// grey tag with a pointed right end) and the key and minor version dots. No
// palette: every drawing makes its colours, gradients and shadows afresh.
// The buttons are laid out on their frames (decorations at fixed distances
// from the edges, y up); the dots are 14 × 14 designs mapped into a frame.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtResizing.h"

#include <QtCore/QString>

#include <optional>

class KesArtSheetHistory {
public:
    using Text = std::optional<QString>;

    // Clipped to the frame, drawn from its origin: the focused look when
    // isFocused, else the unfocused one.
    static void drawBranchPopupButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isFocused, bool isHighlighted);
    // The orange body only when isFocused; the orange segment and shades either way.
    static void drawFocusedBranchPopupButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isFocused,
                                             bool isHighlighted);
    static void drawUnfocusedBranchPopupButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isHighlighted);
    static void drawListBranchButton(KesArtContext &context, const cg::Rect &frame, const Text &title, bool isHighlighted);
    static void drawKeyVersion(KesArtContext &context, const cg::Rect &frame, long resizing, bool isFocused, bool isHighlighted,
                               bool isSelected);
    static void drawKeyVersion(KesArtContext &context, bool isFocused, bool isHighlighted, bool isSelected);
    static void drawMinorVersion(KesArtContext &context, const cg::Rect &frame, long resizing);
    static void drawMinorVersion(KesArtContext &context);

    KesArtSheetHistory() = delete;
};
