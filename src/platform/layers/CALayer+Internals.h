#pragma once
// The layer's own workings, shared by its sources only. CALayer.cpp holds
// the tree, its geometry, the key-value entries and the drawing of a layer's
// contents; CALayer+Transactions.cpp the transactions and what their
// completions wait for; CALayer+Properties.cpp the animatable properties,
// read and written by key path and as shown; CALayer+Animations.cpp the
// animations a layer runs.

#include "platform/layers/CAAnimation.h"

#include <QtCore/QString>

#include <cstdint>

namespace ca::layering {

// The number of outermost transactions ended so far.
std::uint64_t &transactionGeneration();

// Whether the innermost running transaction animates the changes made in it.
bool transactionAnimatesChanges();

// Makes the open transactions' completions wait for the entry: until its
// end on the clock, or until it leaves the layer, whichever comes first.
void transactionHoldEntry(Animation &entry, double endTime);

// "transform.rotation.z" names the rotation about z, the engine's "transform.rotation".
QString canonicalKeyPath(const QString &keyPath);

} // namespace ca::layering
