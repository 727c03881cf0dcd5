#pragma once
// A timing function maps the time inside one animation segment to a phase:
// 0 at the segment's start, 1 at its end. Times and durations are seconds;
// velocities are phase per second. Every member is an immutable value that
// compares by content; copying shares the object.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesTime.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGPath.h"

#include <memory>

class KesTimingFunction;
using KesTimingFunctionPtr = std::shared_ptr<const KesTimingFunction>;

class KesTimingFunction : public KesObject, public KesCodable, public KesDuplicable {
public:
    // The text shown for the function.
    virtual QString name() const = 0;
    // The function of the same motion run backwards.
    virtual KesTimingFunctionPtr invertedFunction() const = 0;
    // A function that can meet the velocities of neighbouring segments.
    virtual KesTimingFunctionPtr velocityAdaptingFunction() const = 0;
    virtual double valueAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const = 0;
    virtual double velocityAtTime(KesTime t, KesTime duration, double startVelocity, double endVelocity) const = 0;
    // A drawable path of the curve: x in seconds, y in phase.
    virtual cg::PathRef bezierPathWithDuration(KesTime duration, double startVelocity, double endVelocity) const = 0;
    // Whether the function ignores the velocities handed to it (then callers
    // need not compute them).
    virtual bool ignoresVelocities() const { return false; }
    // An equal function with a fresh identity where the class has identities.
    KesTimingFunctionPtr duplicateFunction() const { return std::static_pointer_cast<const KesTimingFunction>(duplicate()); }
    // Nothing to write unless a class has parameters.
    void encodeWithCoder(KesCoder &) const override {}

    KesTimingFunctionPtr copy() const { return std::static_pointer_cast<const KesTimingFunction>(self()); }
    // Timing functions live inside their owners and have no identity of their own.
    bool hasKesCosmosID() const override { return false; }

protected:
    // Equal functions must hash alike, and equality tolerates 1e-4 in every
    // parameter; a tolerance is not transitive, so no rounding of the
    // parameters can keep close values in one bucket. The hash is therefore
    // that of the class (and of exact state such as labels) alone.
    KesHashValue classHash() const;
};

// Equality of two timing functions, nil-safe.
inline bool KesTimingFunctionEqual(const KesTimingFunctionPtr &a, const KesTimingFunctionPtr &b)
{
    return KesIsEqual(a.get(), b.get());
}

// Registers the animation library's classes (and those it builds on) with the
// coding registry. Idempotent; decoders call it before reading.
void KesRegisterAnimationClasses();
