#pragma once
// What a layer is and how it reacts in the prototype: names, default names,
// the equality-key suffix and the capability predicates of the layer kinds
// (the enumeration itself sits below the geometry and the styles), and the
// layer behaviours with their merge. Every function is a pure lookup; a kind
// outside 0..9 fails the enumeration check where the answer has no fallback.

#include "values/KesLayerKind.h"

#include <QtCore/QString>

enum KesLayerBehavior : long {
    KesLayerBehavior_None = 0,
    KesLayerBehavior_DraggableX = 1,
    KesLayerBehavior_DraggableY = 2,
    KesLayerBehavior_DraggableXY = 3,
    KesLayerBehavior_Rotatable = 4,
};

// "Rectangle" … "Symbol"; "<kind?>" out of range.
QString NSStringFromKesLayerKind(KesLayerKind kind);
// "Rectangle 1" …; "Layer 1" out of range.
QString KesLayerKindGetDefaultName(KesLayerKind kind);
// "##" and the kind's number.
QString KesLayerKindEqualityKeySuffix(KesLayerKind kind);

bool KesLayerKindIsConvertibleToBezier(KesLayerKind kind);
bool KesLayerKindSupportsBooleanOperations(KesLayerKind kind);
bool KesLayerKindSupportsFill(KesLayerKind kind);
bool KesLayerKindSupportsStroke(KesLayerKind kind);
bool KesLayerKindSupportsOuterShadow(KesLayerKind kind);
bool KesLayerKindSupportsInnerShadow(KesLayerKind kind);
bool KesLayerKindSupportsText(KesLayerKind kind);
bool KesLayerKindSupportsBlur(KesLayerKind kind);
bool KesLayerKindSupportsSymbol(KesLayerKind kind);

// "None", "Draggable X", "Draggable Y", "Draggable X+Y", "Rotatable"; "<behavior?>" out of range.
QString NSStringFromKesLayerBehavior(KesLayerBehavior behavior);
// The behaviour a three-way merge keeps when both sides changed it (side A,
// side B): A when equal; None when A is None; Rotatable when A is; A when B
// is Rotatable; else Draggable X+Y. Not symmetric.
KesLayerBehavior KesLayerBehaviorMerge(KesLayerBehavior a, KesLayerBehavior b);
