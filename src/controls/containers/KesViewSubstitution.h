#pragma once
// The one substitution step both sides share: `replacement` takes the
// placeholder's place among its superview's subviews (the same stacking
// position), its frame and its autoresizing mask. Layout constraints are
// neither copied nor made. The placeholder leaves its superview and is
// deleted later, as the platform releases a replaced view; a placeholder
// without a superview inserts nothing anywhere.

class QWidget;

enum class KesSubstitutionOrder {
    ReplaceThenFrame, // the controller's order: the view is placed first
    FrameThenReplace, // the placeholder's order
};

void KesSubstituteViewForPlaceholder(QWidget *placeholder, QWidget *replacement, KesSubstitutionOrder order);
