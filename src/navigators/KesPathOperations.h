#pragma once
// The path operations the layer edits combine outlines with: the package's
// union, intersection and difference with the editor's rules for an empty
// operand (an empty box), and a plain append. An empty operand of a union or
// an intersection gives the other path; a difference keeps the first path
// when the second is empty and stays empty when the first is. Each answers
// nullptr when the combination cannot be computed, so that the edit keeps
// its layers as they were.

#include "platform/geometry/CGPath.h"

namespace KesPathOperations {

cg::PathRef unionOf(const cg::PathRef &first, cg::FillRule firstRule, const cg::PathRef &second, cg::FillRule secondRule);
cg::PathRef intersection(const cg::PathRef &first, cg::FillRule firstRule, const cg::PathRef &second, cg::FillRule secondRule);
cg::PathRef difference(const cg::PathRef &first, cg::FillRule firstRule, const cg::PathRef &second, cg::FillRule secondRule);
// Both paths as they are, the second's subpaths after the first's.
cg::PathRef append(const cg::PathRef &first, const cg::PathRef &second);

// A path whose bounding box is the null rectangle or has no area.
bool isEmptyOperand(const cg::PathRef &path);

} // namespace KesPathOperations

namespace KesPathOperations {

// The path as an area that fills the same under either rule (nullptr when
// it cannot be computed).
cg::PathRef ruleFree(const cg::PathRef &path, cg::FillRule rule);

} // namespace KesPathOperations
