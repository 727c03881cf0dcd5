/*
 * Answers questions about a path's points and derives changed paths from it: extending,
 * connecting, selecting, cutting, moving, scaling and mirroring. The path itself stays as it is;
 * changed copies of its contours or points go to replacingContours or updatingPoints, which work
 * out the selection and the drawing data anew. Several requests that cannot be met, such as
 * connecting a point in the middle of a contour, give back the same path, so an unchanged pointer
 * means that nothing was done.
 */
#include "paths/KesPath.h"

#include "foundation/KesLine2D.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"

std::size_t KesPath::numberOfPoints() const
{
    std::size_t n = 0;
    for (const KesPathContourPtr &c : m_contours) n += c->points().size();
    return n;
}

// Walks the selected contours alone, so the count is right as long as that set is in step with the
// points, which replacingContours sees to.
std::size_t KesPath::numberOfSelectedPoints() const
{
    std::size_t n = 0;
    for (const KesPathContourPtr &c : m_selectedContours) n += c->selectedPoints().count();
    return n;
}

// Finds the point by identity, not by value: a point that has since been replaced by a changed
// copy is not found. The two results are written on success alone.
bool KesPath::getIndex(std::size_t *pointIndex, std::size_t *contourIndex, const KesPathPoint *point) const
{
    for (std::size_t c = 0; c < m_contours.size(); ++c) {
        const KesPathPointArray &points = m_contours[c]->points();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].get() == point) {
                *pointIndex = i;
                *contourIndex = c;
                return true;
            }
    }
    return false;
}

bool KesPath::canBeExtended() const { return m_selectedContours.count() == 1 && m_selectedContours.anyObject()->canBeExtended(); }

KesPathContourPtr KesPath::contourForExtension() const { return canBeExtended() ? m_selectedContours.anyObject() : nullptr; }

KesPathPtr KesPath::appendingPoint(KesPoint2D position, KesVector2D handle) const
{
    const KesPathContourPtr contour = contourForExtension();
    if (!contour) return selfPath();
    const KesPathPointPtr selected = contour->selectedPoints().anyObject();
    KesPathPointArray points = contour->points();
    // A contour of one point has the same first and last point and grows at its end. The old point
    // gives up its selection to the new one, so a further call extends from there.
    if (points.back() == selected) {
        points.back() = selected->replacingSelection(0);
        points.push_back(KesPathPoint::pointWithPosition(position, KesVector2DNegate(handle), handle, 0.0, KesPathPointSelection_Center));
    } else {
        // A point put in front is passed in the other direction of travel, so its handles swap:
        // with a handle of (3, 0) the entering one is (3, 0) and the exiting one (-3, 0).
        points.front() = selected->replacingSelection(0);
        points.insert(points.begin(), KesPathPoint::pointWithPosition(position, handle, KesVector2DNegate(handle), 0.0, KesPathPointSelection_Center));
    }
    KesPathContourArray contours = m_contours;
    for (KesPathContourPtr &c : contours)
        if (c == contour) c = contour->replacingPoints(std::move(points));
    return replacingContours(std::move(contours));
}

bool KesPath::isSimpleLine() const { return m_contours.size() == 1 && m_contours.front()->isSimpleLine(); }

double KesPath::simpleLineAngle() const
{
    KES_ASSERT_TEXT(isSimpleLine(), "self.isSimpleLine", "");
    return m_contours.front()->simpleLineAngle();
}

bool KesPath::isSingleControlPointSelectedInSimpleLineContour() const
{
    std::size_t found = 0;
    for (const KesPathContourPtr &c : m_contours)
        if (c->isSingleControlPointSelectedInSimpleLine()) ++found;
    // Two such contours count as no answer, because the angle would then be ambiguous.
    return found == 1;
}

double KesPath::angleOfSingleControlPointSelectedInSimpleLineContour() const
{
    KES_ASSERT_TEXT(isSingleControlPointSelectedInSimpleLineContour(), "self.isSingleControlPointSelectedInSimpleLineContour", "");
    for (const KesPathContourPtr &c : m_contours)
        if (c->isSingleControlPointSelectedInSimpleLine()) return c->simpleLineAngle();
    KES_FAIL("There should always be a contour that is a sinple line and has a single control points selected at this line");
    return 0;
}

bool KesPath::isAnyContourOpen() const
{
    for (const KesPathContourPtr &c : m_contours)
        if (!c->isClosed()) return true;
    return false;
}

KesPathPtr KesPath::updatingSelectionUsingPoints(const KesPathPointSet &points, bool toggle) const
{
    KesPathContourArray contours;
    contours.reserve(m_contours.size());
    for (const KesPathContourPtr &contour : m_contours) {
        KesPathPointSet inContour;
        for (const KesPathPointPtr &p : contour->points())
            if (points.contains(p)) inContour.insert(p);
        // Contours whose selection would not change are kept as the same object. Points there keep
        // a selected handle too, while a rebuilt contour selects centres alone.
        if ((toggle && inContour.isEmpty()) || (!toggle && inContour == contour->selectedPoints())) {
            contours.push_back(contour);
            continue;
        }
        const auto isTarget = [&](const KesPathPointPtr &p) {
            if (!toggle) return points.contains(p);
            // Toggling is an exclusive or: with A and B selected and B and C given, A and C end up
            // selected.
            return contour->selectedPoints().contains(p) != inContour.contains(p);
        };
        KesPathPointArray updated;
        updated.reserve(contour->points().size());
        for (const KesPathPointPtr &p : contour->points()) updated.push_back(p->replacingSelection(isTarget(p) ? std::uint64_t(KesPathPointSelection_Center) : 0));
        contours.push_back(contour->replacingPoints(std::move(updated)));
    }
    return replacingContours(std::move(contours));
}

KesPathPtr KesPath::pathFromSelectionUseInverse(bool useInverse) const
{
    KesPathContourArray result;
    for (const KesPathContourPtr &contour : m_contours) {
        const KesPathPointArray &points = contour->points();
        std::vector<KesPathPointArray> runs;
        KesPathPointArray run;
        // Set when the first or last point is left out; then no run crosses the seam of a closed
        // contour.
        bool joinForbidden = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool taken = useInverse ? points[i]->selection() == 0 : points[i]->selection() != 0;
            if (taken) {
                run.push_back(points[i]);
                continue;
            }
            if (!run.empty()) runs.push_back(std::move(run));
            // A moved-from vector is valid but of unspecified content, so it is cleared before the
            // next run.
            run.clear();
            if (i == 0 || i == points.size() - 1) joinForbidden = true;
        }
        if (!run.empty()) runs.push_back(std::move(run));
        if (contour->isClosed() && !joinForbidden && !runs.empty()) {
            // One run that holds both ends holds the whole contour, which therefore stays closed.
            if (runs.size() == 1) {
                result.push_back(KesPathContour::contourWithPoints(runs.front(), false)->replacingIsClosed(true));
                continue;
            }
            // The last run continues into the first across the seam. With points 0 to 4 and point
            // 2 left out, the runs 0 1 and 3 4 become 3 4 0 1, one open contour.
            KesPathPointArray joined = std::move(runs.back());
            joined.insert(joined.end(), runs.front().begin(), runs.front().end());
            runs.front() = std::move(joined);
            runs.pop_back();
        }
        for (KesPathPointArray &r : runs) result.push_back(KesPathContour::contourWithPoints(std::move(r), false));
    }
    return pathWithContours(std::move(result));
}

KesPathPtr KesPath::connectingPoint(const KesPathPointPtr &a, const KesPathPointPtr &b) const
{
    std::size_t ai = 0, ac = 0, bi = 0, bc = 0;
    if (!a || !b || a == b || !getIndex(&ai, &ac, a.get()) || !getIndex(&bi, &bc, b.get())) return selfPath();
    const KesPathContourPtr &contourA = m_contours[ac];
    const KesPathContourPtr &contourB = m_contours[bc];
    bool aIsTail = false, bIsHead = false;
    // A contour with a single point passes as the tail for a and as the head for b, so it is not
    // flipped itself.
    if (ai == contourA->points().size() - 1) aIsTail = true;
    else if (ai != 0) return selfPath();
    if (bi == 0) bIsHead = true;
    else if (bi != contourB->points().size() - 1) return selfPath();

    if (ac == bc) return replacingContourAtIndex(ac, contourA->replacingIsClosed(true));

    const auto concatenated = [](const KesPathPointArray &first, const KesPathPointArray &second) {
        KesPathPointArray joined = first;
        joined.insert(joined.end(), second.begin(), second.end());
        return joined;
    };
    KesPathContourArray contours = m_contours;
    // When a is a head and b a tail, b followed by a already runs the right way and nothing is
    // flipped. The joined contour takes b's place here and a's place below. The other contour is
    // erased after that write, because erasing first could shift the index being written.
    if (!aIsTail && !bIsHead) {
        contours[bc] = contourB->replacingPoints(concatenated(contourB->points(), contourA->points()));
        contours.erase(contours.begin() + long(ac));
    } else {
        KesPathPointArray joined;
        if (aIsTail && bIsHead) joined = concatenated(contourA->points(), contourB->points());
        else if (aIsTail) joined = concatenated(contourA->points(), contourB->flipping()->points());
        else joined = concatenated(contourA->flipping()->points(), contourB->points());
        contours[ac] = contourA->replacingPoints(std::move(joined));
        contours.erase(contours.begin() + long(bc));
    }
    return replacingContours(std::move(contours));
}

KesPathPtr KesPath::connectingSelectionToPoint(const KesPathPointPtr &point) const
{
    if (m_selectedContours.count() != 1) return selfPath();
    const KesPathContourPtr contour = m_selectedContours.anyObject();
    if (contour->selectedPoints().count() != 1) return selfPath();
    return connectingPoint(contour->selectedPoints().anyObject(), point);
}

KesPathPtr KesPath::removingEmptyContours() const
{
    KesPathContourArray kept;
    // A contour of a single point is dropped too: of contours with 3, 1 and 0 points the first one
    // stays.
    for (const KesPathContourPtr &c : m_contours)
        if (c->points().size() >= 2) kept.push_back(c);
    return kept.size() == m_contours.size() ? selfPath() : replacingContours(std::move(kept));
}

KesPathPtr KesPath::replacingContourAtIndex(std::size_t index, const KesPathContourPtr &contour) const
{
    KES_ASSERT(index < m_contours.size(), "A contour is replaced at an index of the path.");
    KesPathContourArray contours = m_contours;
    contours[index] = contour;
    return replacingContours(std::move(contours));
}

KesPathPtr KesPath::movingByOffset(KesVector2D offset) const
{
    return updatingPoints([&](const KesPathPointPtr &p) { return p->replacingPosition(KesPoint2DAddVector(p->position(), offset)); });
}

KesPathPtr KesPath::resizingToBounds(const cg::Rect &bounds) const
{
    const cg::Rect old = m_cachedBounds;
    // An axis on which the path has no extent cannot be scaled: it keeps scale 1 and only moves.
    const double sx = old.size.width == 0 || old.size.width == bounds.size.width ? 1.0 : bounds.size.width / old.size.width;
    const double sy = old.size.height == 0 || old.size.height == bounds.size.height ? 1.0 : bounds.size.height / old.size.height;
    return updatingPoints([&](const KesPathPointPtr &p) {
        // With old x 10 and width 20 and new x 0 and width 40 the scale is 2: a point at 15 goes
        // to 10, and a handle of 3 becomes 6.
        const KesPoint2D position = {bounds.origin.x + (p->position().x - old.origin.x) * sx, bounds.origin.y + (p->position().y - old.origin.y) * sy};
        const KesVector2D entering = {p->enteringHandle().x * sx, p->enteringHandle().y * sy};
        const KesVector2D exiting = {p->exitingHandle().x * sx, p->exitingHandle().y * sy};
        return p->replacingPosition(position, entering, exiting);
    });
}

KesPathPtr KesPath::flippingAboutAxis(KesAxis axis) const
{
    const cg::Rect b = m_cachedBounds;
    const bool aboutY = axis == KesAxis_Y;
    if (aboutY ? KesEqual(b.size.width, 0) : KesEqual(b.size.height, 0)) return selfPath();
    const double mid = aboutY ? b.origin.x + b.size.width / 2 : b.origin.y + b.size.height / 2;
    const KesLine2D mirror = aboutY ? KesLine2DMake({mid, 0}, {mid, 1}) : KesLine2DMake({0, mid}, {1, mid});
    const KesPathPtr mirrored = updatingPoints([&](const KesPathPointPtr &p) {
        const auto flipped = [&](KesVector2D v) { return aboutY ? KesVector2DMake(-v.x, v.y) : KesVector2DMake(v.x, -v.y); };
        return p->replacingPosition(KesPoint2DReflectedInLine(p->position(), mirror), flipped(p->enteringHandle()), flipped(p->exitingHandle()));
    });
    // Follows where the origin went in the mirroring and moves the path back by that much. With x
    // from 10 to 30 the middle is 20, so 12 goes to 28 and the origin to 40; moving by -40 leaves
    // the point at -12.
    KesRelativePoint r = KesRelativePointFromPointInRect({0, 0}, b);
    if (aboutY) r.x = 1 - r.x;
    else r.y = 1 - r.y;
    const KesPoint2D o = KesCGRectPointAtRelativePoint(r, b);
    return mirrored->movingByOffset(KesVector2DMake(-o.x, -o.y));
}
