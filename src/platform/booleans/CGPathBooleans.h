#pragma once
// Boolean operations on the platform's paths: the area of either path, of
// both, of the first without the second, or of exactly one of them. Each operand is read as a filled
// area under its own fill rule (every subpath closed, as filling closes it);
// the result is a set of closed subpaths that never cross, outer boundaries
// turning one way and holes the other, so it fills the same under either
// rule. Curves stay curves: the result's pieces are pieces of the operands'
// lines, quadratic and cubic curves.
//
// A result that the computation cannot give (coordinates that are not
// finite, or the intersection graph of degenerate or coincident edges
// failing) is nullptr, never an exception: the caller then keeps its operands
// as they were. An empty result is an empty path.

#include "platform/geometry/CGPath.h"

namespace cg {

enum class PathOperation {
    Union,
    Intersection,
    // The first path without the area of the second.
    Difference,
    // The area of one path but not of both.
    ExclusiveOr,
};

// A null operand counts as an empty path.
PathRef PathByCombining(const PathRef &first, FillRule firstRule, const PathRef &second, FillRule secondRule, PathOperation operation);

// The same, except that an operand whose bounding box is empty (no subpath,
// or none of any width or height) is taken to enclose nothing and the answer
// is an operand as it is, without computing: the union and the exclusive or
// give the other one, the difference the first, and the intersection the
// empty one (a null operand answers an empty path). Combining outlines one
// after another relies on that: a line or a lone point never turns the
// outline so far into the result of a computation.
PathRef PathByCombiningNonEmpty(const PathRef &first, FillRule firstRule, const PathRef &second, FillRule secondRule, PathOperation operation);

inline PathRef PathByCombining(const PathRef &first, const PathRef &second, PathOperation operation)
{
    return PathByCombining(first, FillRule::Winding, second, FillRule::Winding, operation);
}

} // namespace cg
