#pragma once
// Free helpers over navigator chains of any class. None of them changes a
// model; levels are matched by their navigated objects, which compare by
// instance.

#include "navigators/KesNavigator.h"

// The navigator and all its ancestors, the navigator first and the root
// last; empty for nullptr.
KesNavigatorArray KesNavigatorAncestors(const KesNavigatorPtr &navigator);
// The deepest navigator of A's chain whose level matches B's chain from the
// root down; nullptr when even the roots differ.
KesNavigatorPtr KesDeepestCommonAncestorOfNavigators(const KesNavigatorPtr &a, const KesNavigatorPtr &b);
// The same path with every level above the (highest) ancestor whose object
// equals the object cut away, that ancestor becoming a detached root. An
// object on no level of the chain is an internal error.
KesNavigatorPtr KesEquivalentNavigatorTrimmedWithAncestor(const KesNavigatorPtr &navigator, const KesObjectPtr &object);
// Whether the object is the navigated object of the navigator or of an ancestor (identity).
bool KesNavigatorIsInsideObject(const KesNavigatorPtr &navigator, const KesObject *object);
// The navigated object of the chain's root (normally the KesModel).
KesObjectPtr KesRootObjectOfNavigator(const KesNavigatorPtr &navigator);
// One step along the tree from A toward B: B itself when both name one
// object, A's child on the path when A is B's ancestor, else A's parent.
KesNavigatorPtr KesNavigatorStepTowardNavigator(const KesNavigatorPtr &a, const KesNavigatorPtr &b);
