/*
 * Settles the case of an empty operand first and only then hands both paths, with their fill
 * rules, to the platform's boolean routine. The boolean operations share one emptiness test, so a
 * null path and a path without area take the same route; the plain append skips it and computes no
 * area.
 */
#include "navigators/KesPathOperations.h"

#include "platform/booleans/CGPathBooleans.h"

namespace KesPathOperations {

bool isEmptyOperand(const cg::PathRef &path)
{
    return !path || path->boundingBox().isEmpty();
}

cg::PathRef unionOf(const cg::PathRef &first, cg::FillRule firstRule, const cg::PathRef &second, cg::FillRule secondRule)
{
    // With both operands empty the second is returned, so a null second gives null even when the
    // first is a real path without area.
    if (isEmptyOperand(first)) return second;
    if (isEmptyOperand(second)) return first;
    return cg::PathByCombining(first, firstRule, second, secondRule, cg::PathOperation::Union);
}

cg::PathRef intersection(const cg::PathRef &first, cg::FillRule firstRule, const cg::PathRef &second, cg::FillRule secondRule)
{
    if (isEmptyOperand(first)) return second;
    if (isEmptyOperand(second)) return first;
    return cg::PathByCombining(first, firstRule, second, secondRule, cg::PathOperation::Intersection);
}

cg::PathRef difference(const cg::PathRef &first, cg::FillRule firstRule, const cg::PathRef &second, cg::FillRule secondRule)
{
    if (isEmptyOperand(first) || isEmptyOperand(second)) return first;
    return cg::PathByCombining(first, firstRule, second, secondRule, cg::PathOperation::Difference);
}

cg::PathRef append(const cg::PathRef &first, const cg::PathRef &second)
{
    cg::MutablePath path;
    if (first) path.addPath(*first);
    if (second) path.addPath(*second);
    return std::move(path).copy();
}

} // namespace KesPathOperations

namespace KesPathOperations {

cg::PathRef ruleFree(const cg::PathRef &path, cg::FillRule rule)
{
    if (isEmptyOperand(path)) return path;
    return cg::PathByCombining(path, rule, nullptr, cg::FillRule::Winding, cg::PathOperation::Union);
}

} // namespace KesPathOperations
