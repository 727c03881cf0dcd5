/*
 * Makes paths out of shared contours and keeps with them the drawing path and its bounds. New
 * geometry goes through replacingContours, which derives the selected contours from the points and
 * rebuilds the drawing data, while a change of flags alone shares that data. A CGPath or a coded
 * archive is first converted to contours, and the bounds are tested before a path object is made,
 * because the caching step asserts a finite origin. Encoding stores contours, selection and flags;
 * decoding builds the drawing path again.
 */
#include "paths/KesPath.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

namespace {

const QString ContoursKey = QStringLiteral("contours");
const QString SelectedContoursKey = QStringLiteral("selectedContours");
const QString IsEditedKey = QStringLiteral("isEdited");
const QString IsBeingExtendedKey = QStringLiteral("isBeingExtended");

// Compares identity and order, not content: contours that are equal but separate objects count as
// a change.
bool sameContours(const KesPathContourArray &a, const KesPathContourArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].get() != b[i].get()) return false;
    return true;
}

KesPathContourSet selectedContoursOf(const KesPathContourArray &contours)
{
    KesPathContourSet selected;
    for (const KesPathContourPtr &c : contours)
        if (!c->selectedPoints().isEmpty()) selected.insert(c);
    return selected;
}

// Tests what cacheCGPathAndItsBounds asserts, so that outside data can be refused before it gets
// there.
bool hasRealOrigin(const cg::Rect &r) { return KesIsReal(r.origin.x) && KesIsReal(r.origin.y); }

// Every coordinate of every element is a finite number (the foundation's own check asserts instead).
bool hasOnlyFiniteCoordinates(const cg::PathRef &path)
{
    bool finite = true;
    KesCGPathApplyBlock(path, [&](const cg::PathElement *e) {
        if (e->type == cg::PathElementType::CloseSubpath) return;
        for (int i = 0; i < e->pointCount(); ++i)
            if (!KesIsReal(e->points[i].x) || !KesIsReal(e->points[i].y)) finite = false;
    });
    return finite;
}

} // namespace

KesPath::KesPath(KesPathContourArray contours, KesPathContourSet selectedContours, bool isEdited, bool isBeingExtended, cg::PathRef cachedCGPath)
    : m_isEdited(isEdited), m_isBeingExtended(isBeingExtended), m_contours(std::move(contours)), m_selectedContours(std::move(selectedContours))
{
    // Building reads the contours of this object, so it comes after the members are set. A path
    // that is passed in must match the contours, which is not checked; its bounds are measured
    // here either way.
    cacheCGPathAndItsBounds(cachedCGPath ? std::move(cachedCGPath) : buildCGPath());
    KES_ASSERT_TEXT(!isBeingExtended || isEdited, "!isBeingExtended || isEdited", "If is extending, it must also be editing");
}

// Takes everything as given, without building, measuring or asserting. The path and bounds must
// belong to the contours, or be filled in by the caller before the object is handed out.
KesPath::KesPath(Cached, KesPathContourArray contours, KesPathContourSet selectedContours, bool isEdited, bool isBeingExtended, cg::PathRef path,
                 cg::Rect bounds)
    : m_isEdited(isEdited),
      m_isBeingExtended(isBeingExtended),
      m_contours(std::move(contours)),
      m_selectedContours(std::move(selectedContours)),
      m_cachedCGPath(std::move(path)),
      m_cachedBounds(bounds)
{
}

void KesPath::cacheCGPathAndItsBounds(cg::PathRef path)
{
    m_cachedCGPath = std::move(path);
    m_cachedBounds = KesCGPathGetPathBoundingBox(m_cachedCGPath);
    KES_ASSERT_TEXT(KesIsReal(m_cachedBounds.origin.x), "KesIsReal(_cachedBounds.origin.x)", "");
    KES_ASSERT_TEXT(KesIsReal(m_cachedBounds.origin.y), "KesIsReal(_cachedBounds.origin.y)", "");
}

KesPathPtr KesPath::pathWithContours(KesPathContourArray contours, KesPathContourSet selectedContours, bool isEdited, bool isBeingExtended)
{
    return std::make_shared<const KesPath>(std::move(contours), std::move(selectedContours), isEdited, isBeingExtended);
}

KesPathPtr KesPath::pathWithContours(KesPathContourArray contours) { return pathWithContours(std::move(contours), {}, false, false); }

KesPathPtr KesPath::pathWithLineFromPoint(KesPoint2D from, KesPoint2D to)
{
    return pathWithContours({KesPathContour::contourWithPoints({KesPathPoint::pointWithPosition(from), KesPathPoint::pointWithPosition(to)}, false)});
}

KesPathPtr KesPath::pathForDrawingWithHandle(KesVector2D handle)
{
    const KesPathContourPtr contour = KesPathContour::contourWithPoints(
        {KesPathPoint::pointWithPosition({0, 0}, KesVector2DNegate(handle), handle, KesPathPointSelection_Center)}, false);
    // List and set share one contour object. Its one point is selected, and that is the point
    // appendingPoint starts from.
    return pathWithContours({contour}, KesPathContourSet({contour}), true, true);
}

KesPathPtr KesPath::clone() const
{
    return KesPathPtr(new KesPath(Cached{}, m_contours, m_selectedContours, m_isEdited, m_isBeingExtended, m_cachedCGPath, m_cachedBounds));
}

KesPathPtr KesPath::cloneWithFlags(bool isEdited, bool isBeingExtended) const
{
    // Flags have no part in the geometry, so the drawing path and bounds are shared, not rebuilt.
    return KesPathPtr(new KesPath(Cached{}, m_contours, m_selectedContours, isEdited, isBeingExtended, m_cachedCGPath, m_cachedBounds));
}

KesObjectPtr KesPath::duplicate() const
{
    KesPathContourArray contours;
    contours.reserve(m_contours.size());
    KesPathContourSet selected;
    for (const KesPathContourPtr &c : m_contours) {
        auto d = std::static_pointer_cast<const KesPathContour>(c->duplicate());
        // The selection has to name the copies, so membership of the old contour is carried over
        // to its duplicate as it is made. The geometry is the same, so the cached path stays
        // valid.
        if (m_selectedContours.contains(c)) selected.insert(d);
        contours.push_back(std::move(d));
    }
    return KesPathPtr(new KesPath(Cached{}, std::move(contours), std::move(selected), m_isEdited, m_isBeingExtended, m_cachedCGPath, m_cachedBounds));
}

KesPathPtr KesPath::replacingContours(KesPathContourArray contours) const
{
    if (sameContours(contours, m_contours)) return selfPath();
    // Read from the contours before they are moved into the new path. A contour counts as selected
    // once it has a selected point, so callers change the selection through the points.
    KesPathContourSet selected = selectedContoursOf(contours);
    // The flags are carried over as they are; only the designated initializer checks them.
    auto path = std::shared_ptr<KesPath>(new KesPath(Cached{}, std::move(contours), std::move(selected), m_isEdited, m_isBeingExtended, nullptr, {}));
    // Built on the new object, because buildCGPath has to see the new contours rather than those
    // of this path.
    path->cacheCGPathAndItsBounds(path->buildCGPath());
    return path;
}

KesPathPtr KesPath::replacingIsEdited(bool isEdited, bool isBeingExtended) const
{
    KES_ASSERT_TEXT(isEdited || !isBeingExtended, "!newIsBeingExtended", "Not possible to extend bezier if it's not edited");
    if (isEdited == m_isEdited && isBeingExtended == m_isBeingExtended) return selfPath();
    return cloneWithFlags(isEdited, isBeingExtended);
}

KesPathPtr KesPath::replacingIsEdited(bool isEdited) const
{
    return isEdited == m_isEdited ? selfPath() : cloneWithFlags(isEdited, m_isBeingExtended);
}

KesPathPtr KesPath::replacingIsBeingExtended(bool isBeingExtended) const
{
    return isBeingExtended == m_isBeingExtended ? selfPath() : cloneWithFlags(m_isEdited, isBeingExtended);
}

KesPathPtr KesPath::updatingPoints(const std::function<KesPathPointPtr(const KesPathPointPtr &)> &block) const
{
    KesPathContourArray contours;
    contours.reserve(m_contours.size());
    for (const KesPathContourPtr &c : m_contours) {
        KesPathPointArray points;
        points.reserve(c->points().size());
        for (const KesPathPointPtr &p : c->points()) points.push_back(block(p));
        contours.push_back(c->replacingPoints(std::move(points)));
    }
    return replacingContours(std::move(contours));
}

KesPathPtr KesPath::applyingRoundedCorners() const
{
    KesPathContourArray contours;
    contours.reserve(m_contours.size());
    // Puts the rounding into the points themselves, while drawing rounds a temporary copy and
    // leaves the radii in the model.
    for (const KesPathContourPtr &c : m_contours) contours.push_back(c->applyingRoundedCorners());
    return replacingContours(std::move(contours));
}

cg::PathRef KesPath::buildCGPathOfContours(const KesPathContourArray &contours)
{
    cg::MutablePath path;
    // A path without elements has no bounding box at a real place; the lone move gives it the
    // finite origin that the cache asserts.
    if (contours.empty()) path.moveTo(cg::Point(0, 0));
    for (const KesPathContourPtr &original : contours) {
        const KesPathContourPtr contour = original->applyingRoundedCorners();
        const KesPathPointArray &points = contour->points();
        path.moveTo(points.empty() ? cg::Point(0, 0) : CGPointFromKesPoint2D(points.front()->position()));
        // A segment is shaped by the exiting handle of the point it leaves and the entering handle
        // of the point it reaches. Three points without rounding give two segments when open and a
        // third, back to the start, when closed.
        for (std::size_t i = 1; i < points.size(); ++i)
            KesCGPathAddCurveOrLineToPoint(path, points[i - 1]->exitingHandle(), points[i]->enteringHandle(), points[i]->position());
        if (contour->isClosed()) {
            // closeSubpath alone would draw a straight line and lose the handles at the seam, so
            // the last segment is added before it.
            if (!points.empty())
                KesCGPathAddCurveOrLineToPoint(path, points.back()->exitingHandle(), points.front()->enteringHandle(), points.front()->position());
            path.closeSubpath();
        }
    }
    return path.copy();
}

KesPathPtr KesPath::pathFromCGPath(const cg::PathRef &cgPath)
{
    // A point that is not a finite number would give the path bounds of no real place.
    if (!cgPath || !hasOnlyFiniteCoordinates(cgPath)) return nullptr;
    KesPathContourArray contours;
    KesPathPointArray points;
    // Ends a subpath that was not closed; without pending points it does nothing, as at the first
    // move.
    const auto finishOpen = [&] {
        if (!points.empty()) contours.push_back(KesPathContour::contourWithPoints(std::move(points), false));
        points.clear();
    };
    const auto addCubic = [&](KesPoint2D c1, KesPoint2D c2, KesPoint2D end) {
        // The first control point belongs to the point before, whose exiting handle is filled in
        // now; the second becomes the entering handle of the new point. From (0, 0) with controls
        // (1, 2) and (4, 2) to (5, 0) the handles are (1, 2) and (-1, 2).
        if (!points.empty()) points.back() = points.back()->replacingExitingHandle(KesVector2DFromPoints(c1, points.back()->position()));
        points.push_back(KesPathPoint::pointWithPosition(end, KesVector2DFromPoints(c2, end), {0, 0}, 0.0, 0));
    };
    KesCGPathApplyBlock(cgPath, [&](const cg::PathElement *e) {
        const KesPoint2D p0 = KesPoint2DFromCGPoint(e->points[0]);
        switch (e->type) {
        case cg::PathElementType::MoveToPoint:
            finishOpen();
            points.push_back(KesPathPoint::pointWithPosition(p0));
            break;
        case cg::PathElementType::AddLineToPoint: points.push_back(KesPathPoint::pointWithPosition(p0)); break;
        case cg::PathElementType::AddQuadCurveToPoint: {
            const KesPoint2D s = points.empty() ? KesPoint2DMake(0, 0) : points.back()->position();
            const KesPoint2D end = KesPoint2DFromCGPoint(e->points[1]);
            // Writes the quadratic as the same curve in cubic form, with each control point two
            // thirds of the way from an end to the quadratic's control. From (0, 0) by (3, 3) to
            // (6, 0) the controls are (2, 2) and (4, 2).
            addCubic({(s.x + 2 * p0.x) / 3, (s.y + 2 * p0.y) / 3}, {(end.x + 2 * p0.x) / 3, (end.y + 2 * p0.y) / 3}, end);
            break;
        }
        case cg::PathElementType::AddCurveToPoint:
            addCubic(p0, KesPoint2DFromCGPoint(e->points[1]), KesPoint2DFromCGPoint(e->points[2]));
            break;
        case cg::PathElementType::CloseSubpath:
            if (points.empty()) break;
            // A subpath drawn back to its start ends with a second point at the first one's place.
            // The two are merged, the first taking over the entering handle, so a square drawn
            // with five points keeps four. The test for two points keeps a lone point from being
            // removed as its own copy.
            if (points.size() >= 2 && KesPoint2DEqual(points.front()->position(), points.back()->position())) {
                points.front() = points.front()->replacingEnteringHandle(points.back()->enteringHandle());
                points.pop_back();
            }
            contours.push_back(KesPathContour::contourWithPoints(std::move(points), true));
            points.clear();
            break;
        }
    });
    finishOpen();
    // Coordinates near the limits of a double can still make control points or extrema overflow.
    const cg::PathRef built = buildCGPathOfContours(contours);
    if (!hasRealOrigin(KesCGPathGetPathBoundingBox(built))) return nullptr;
    // The checked path is passed on, so the constructor does not build it a second time.
    return std::make_shared<const KesPath>(std::move(contours), KesPathContourSet(), false, false, built);
}

void KesPath::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeObject(ns::Array::arrayWithObjects(ns::Array::Storage(m_contours.begin(), m_contours.end())), ContoursKey);
    coder.encodeObject(ns::Set::setWithObjects(std::vector<KesObjectPtr>(m_selectedContours.begin(), m_selectedContours.end())), SelectedContoursKey);
    coder.encodeBool(m_isEdited, IsEditedKey);
    coder.encodeBool(m_isBeingExtended, IsBeingExtendedKey);
}

KesObjectPtr KesPath::initWithCoder(KesDecoder &decoder)
{
    const auto contours = decoder.decodeObjectOfClass<ns::Array>(ContoursKey, QStringLiteral("NSArray"));
    const auto selected = decoder.decodeObjectOfClass<ns::Set>(SelectedContoursKey, QStringLiteral("NSSet"));
    const bool isEdited = decoder.decodeBoolForKey(IsEditedKey);
    const bool isBeingExtended = decoder.decodeBoolForKey(IsBeingExtendedKey);
    // One test after the four reads covers them together. A list that is absent without a failure
    // leaves its part of the path empty.
    if (decoder.failed()) return nullptr;
    const auto contourOf = [&](const KesObjectPtr &object, const char *key) -> KesPathContourPtr {
        // An entry of another class fails the decoder with its key and description, and the whole
        // path is given up rather than read in part.
        auto contour = kes_cast<KesPathContour>(object);
        if (!contour)
            decoder.fail(KesCodingError_Malformed,
                         KesFormat("The \"%@\" of a path holds a %@ instead of a KesPathContour.", QString::fromLatin1(key), KesDescribe(object)));
        return contour;
    };
    KesPathContourArray contourArray;
    if (contours)
        for (const KesObjectPtr &object : *contours) {
            KesPathContourPtr contour = contourOf(object, "contours");
            if (!contour) return nullptr;
            contourArray.push_back(std::move(contour));
        }
    KesPathContourSet selectedSet;
    if (selected)
        for (const KesObjectPtr &object : selected->allObjects()) {
            KesPathContourPtr contour = contourOf(object, "selectedContours");
            if (!contour) return nullptr;
            selectedSet.insert(contour);
        }
    const cg::PathRef built = buildCGPathOfContours(contourArray);
    const cg::Rect bounds = KesCGPathGetPathBoundingBox(built);
    if (!hasRealOrigin(bounds)) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("The points of a path lie beyond the range of finite numbers."));
        return nullptr;
    }
    // The flags are read as stored, without the creation check.
    return KesPathPtr(new KesPath(Cached{}, std::move(contourArray), std::move(selectedSet), isEdited, isBeingExtended, built, bounds));
}

QString KesPath::description() const
{
    QString text;
    if (m_isEdited) text += QStringLiteral(">");
    text += KesFormat("PATH (edited=%d, being_extended=%d)\n", m_isEdited, m_isBeingExtended);
    for (std::size_t c = 0; c < m_contours.size(); ++c) {
        const KesPathContour &contour = *m_contours[c];
        // A star marks a selected contour or point, and the leading > an edited path.
        text += KesFormat("   %@contour %lu:\n", m_selectedContours.contains(m_contours[c]) ? QStringLiteral("*") : QString(), c);
        for (std::size_t i = 0; i < contour.points().size(); ++i) {
            const KesPathPoint &point = *contour.points()[i];
            text += KesFormat("      %@point %ld: %@, radius: %g", contour.selectedPoints().contains(&point) ? QStringLiteral("*") : QString(), long(i),
                              KesFormat("[%g, %g]", point.position().x, point.position().y), point.radius());
            if (point.selection() != 0) text += KesFormat(" (selection: %@)", point.selectionDescription());
            text += QStringLiteral("\n");
        }
    }
    return text + QStringLiteral("\n");
}
