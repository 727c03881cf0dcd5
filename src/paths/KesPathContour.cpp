/*
 * Builds, copies and stores contours, keeping the point array, the selected set and the closed
 * flag together. Contours made from a bare point array derive the set from the points' selection
 * bits, while cloning, closing and decoding carry over the set they are given. The replacing
 * methods return the receiver when nothing changes, so a caller can detect a change by comparing
 * pointers.
 */
#include "paths/KesPathContour.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"

namespace {

const QString PointsKey = QStringLiteral("points");
const QString SelectedPointsKey = QStringLiteral("selectedPoints");
const QString IsClosedKey = QStringLiteral("isClosed");

// Compares the point objects, not their values: an equal clone in the same place counts as a
// different point.
bool samePoints(const KesPathPointArray &a, const KesPathPointArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].get() != b[i].get()) return false;
    return true;
}

} // namespace

KesPathContour::KesPathContour(KesPathPointArray points, KesPathPointSet selectedPoints, bool isClosed)
    : m_points(std::move(points)), m_selectedPoints(std::move(selectedPoints)), m_isClosed(isClosed)
{
}

KesPathContourPtr KesPathContour::contourWithPoints(KesPathPointArray points, bool isClosed)
{
    // Derived before the next line moves the array away.
    KesPathPointSet selected = selectedPointsOf(points);
    return std::make_shared<const KesPathContour>(std::move(points), std::move(selected), isClosed);
}

KesPathPointSet KesPathContour::selectedPointsOf(const KesPathPointArray &points)
{
    KesPathPointSet selected;
    // One bit is enough, so a point with only a handle selected belongs to the set too. The points
    // must not be null.
    for (const KesPathPointPtr &p : points)
        if (p->selection() != 0) selected.insert(p);
    return selected;
}

// A new contour that shares the point objects; duplicate also clones the points.
KesPathContourPtr KesPathContour::clone() const { return std::make_shared<const KesPathContour>(m_points, m_selectedPoints, m_isClosed); }

KesObjectPtr KesPathContour::duplicate() const
{
    KesPathPointArray points;
    points.reserve(m_points.size());
    KesPathPointSet selected;
    for (const KesPathPointPtr &p : m_points) {
        KesPathPointPtr d = p->clone();
        // Membership is looked up with the old point and not read from its bits, so a set that was
        // taken as given survives the copy unchanged.
        if (m_selectedPoints.contains(p)) selected.insert(d);
        points.push_back(std::move(d));
    }
    return std::make_shared<const KesPathContour>(std::move(points), std::move(selected), m_isClosed);
}

KesPathContourPtr KesPathContour::replacingPoints(KesPathPointArray points) const
{
    KesPathPointSet selected = selectedPointsOf(points);
    // The set is compared as well because a stored or given one may disagree with the bits; the
    // same points then still produce a contour with the derived set.
    if (samePoints(points, m_points) && selected == m_selectedPoints) return selfContour();
    return std::make_shared<const KesPathContour>(std::move(points), std::move(selected), m_isClosed);
}

KesPathContourPtr KesPathContour::replacingIsClosed(bool isClosed) const
{
    if (isClosed == m_isClosed) return selfContour();
    return std::make_shared<const KesPathContour>(m_points, m_selectedPoints, isClosed);
}

void KesPathContour::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeObject(ns::Array::arrayWithObjects(ns::Array::Storage(m_points.begin(), m_points.end())), PointsKey);
    coder.encodeObject(ns::Set::setWithObjects(std::vector<KesObjectPtr>(m_selectedPoints.begin(), m_selectedPoints.end())), SelectedPointsKey);
    coder.encodeBool(m_isClosed, IsClosedKey);
}

KesObjectPtr KesPathContour::initWithCoder(KesDecoder &decoder)
{
    const auto points = decoder.decodeObjectOfClass<ns::Array>(PointsKey, QStringLiteral("NSArray"));
    const auto selected = decoder.decodeObjectOfClass<ns::Set>(SelectedPointsKey, QStringLiteral("NSSet"));
    const bool isClosed = decoder.decodeBoolForKey(IsClosedKey);
    if (decoder.failed()) return nullptr;
    // Reports a member of another class as malformed and returns null, on which the caller gives
    // up the whole contour.
    const auto pointOf = [&](const KesObjectPtr &object, const char *key) -> KesPathPointPtr {
        auto point = kes_cast<KesPathPoint>(object);
        if (!point)
            decoder.fail(KesCodingError_Malformed,
                         KesFormat("The \"%@\" of a path contour holds a %@ instead of a KesPathPoint.", QString::fromLatin1(key), KesDescribe(object)));
        return point;
    };
    KesPathPointArray pointArray;
    // An array that is absent without a decoding failure leaves the contour without points; the
    // selected set below is treated alike.
    if (points)
        for (const KesObjectPtr &object : *points) {
            KesPathPointPtr point = pointOf(object, "points");
            if (!point) return nullptr;
            pointArray.push_back(std::move(point));
        }
    KesPathPointSet selectedSet;
    if (selected)
        for (const KesObjectPtr &object : selected->allObjects()) {
            KesPathPointPtr point = pointOf(object, "selectedPoints");
            if (!point) return nullptr;
            selectedSet.insert(point);
        }
    // The selected set is read as stored, like the initializer takes it.
    return std::make_shared<const KesPathContour>(std::move(pointArray), std::move(selectedSet), isClosed);
}

QString KesPathContour::description() const
{
    return KesDescription::descriptionOfObject(this, std::vector<KesObjectPtr>(m_points.begin(), m_points.end()), true);
}
